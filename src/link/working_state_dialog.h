// The progress dialog of a transfer: watches it, and asks it to stop.
#pragma once

#include <QDialog>
#include <memory>

#include "link/transfer.h"

namespace Ui {
class WorkingStateDialog;
}

namespace kora {

class WorkingStateDialog : public QDialog, public TransferWatcher {
  Q_OBJECT
 public:
  explicit WorkingStateDialog(QWidget* owner);
  ~WorkingStateDialog() override;

  void Begin(bool receiving) override;
  bool CancelRequested() override;
  void Progress(int percent) override;
  void End() override;

  QString RateText() const;

 protected:
  // Escape and the window's close command are ignored: only Cancel stops a transfer.
  void reject() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::WorkingStateDialog> ui_;
  bool cancelled_ = false;
};

}  // namespace kora
