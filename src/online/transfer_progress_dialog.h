// The progress dialog of a Write or Read (resource WORKINGSTATE): it watches
// the transfer and can only ask it to stop.
#pragma once

#include <QDialog>
#include <memory>

#include "link/transfer_session.h"

namespace Ui {
class TransferProgressDialog;
}

namespace kora {

class TransferProgressDialog : public QDialog, public LineObserver {
  Q_OBJECT
 public:
  TransferProgressDialog(QWidget* owner, TransferSession& session);
  ~TransferProgressDialog() override;

  void StateChanged(LineState state, LineWork work) override;
  void BlocksBegin(bool receiving) override;
  void BlocksProgress(int percent) override;
  void BlocksEnd() override;
  // The one point of a transfer where clicks and keys are acted on.
  void BetweenBlocks() override;

  QString RateText() const;

 protected:
  // A click on the owner raises the owner; the dialog then comes back on top,
  // so that its Cancel stays in sight.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape and the window's close command are refused with a beep: only
  // Cancel stops a transfer.
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::TransferProgressDialog> ui_;
  TransferSession& session_;
};

}  // namespace kora
