// The Read/Write dialog (resource COMMREAD): the slot of the module and what to
// transfer; it serves the compare with the module too. The action button runs the transfer and the
// dialog stays open. While the transfer runs the dialog only watches it: its buttons are off,
// Escape is refused, and its close box asks whether to cancel the transfer.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "image/module_image.h"
#include "link/cpu_connection.h"
#include "link/transfer_session.h"

namespace Ui {
class TransferDialog;
}

class QLabel;

namespace kora {

class Prompter;

// What the action button does; only a Write offers to verify.
enum class TransferAction { Write, Read, Compare };

class TransferDialog : public QDialog, public LineObserver {
  Q_OBJECT
 public:
  TransferDialog(QWidget* owner, TransferAction action, const TransferTarget& remembered,
                 TransferSession& session, Prompter& prompter);
  ~TransferDialog() override;
  TransferTarget Target() const;
  // Write only: which frame area of the module the frames go to.
  void OfferFrameArea(FrameArea initial);
  FrameArea Area() const;
  // Write only: says in words what the chosen option writes, and that the
  // frames stay unwritten when they changed since they were last written.
  // It is asked again after each press.
  void OfferScope(std::function<bool()> framesChanged);
  // What a write that ended part way left in the module, in full; empty: nothing.
  void ShowLeftBehind(const std::string& text);
  // Called at each press of the action button with what the dialog shows.
  std::function<void(const TransferTarget&)> onAction;

  void StateChanged(LineState state, LineWork work) override;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Act();

  std::unique_ptr<Ui::TransferDialog> ui_;
  TransferSession& session_;
  Prompter& prompter_;
  QLabel* scopeLabel_ = nullptr;
  QLabel* resultLabel_ = nullptr;
  std::function<void()> sayScope_;
  // Set when the close box was answered with Yes during a transfer.
  bool closeWhenDone_ = false;
};

// Asks whether to cancel the running Write or Read and close; true for Yes.
bool AskCancelAndClose(Prompter& prompter);

}  // namespace kora
