#include "online/transfer_progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>

#include "ui_transfer_progress.h"
#include "widgets/window_title_view.h"

namespace kora {

TransferProgressDialog::TransferProgressDialog(QWidget* owner, TransferSession& session)
    : QDialog(owner), ui_(std::make_unique<Ui::TransferProgressDialog>()), session_(session) {
  ui_->setupUi(this);
  setModal(false);
  connect(ui_->cancelButton, &QPushButton::clicked, this, [this] {
    session_.RequestCancel();
    hide();
  });
  session_.AddObserver(this);
  if (owner) owner->installEventFilter(this);
}

TransferProgressDialog::~TransferProgressDialog() {
  session_.RemoveObserver(this);
}

void TransferProgressDialog::StateChanged(LineState state, LineWork) {
  // A cancel closes the dialog at once, whoever asked for it.
  if (state == LineState::Cancelling) hide();
}

void TransferProgressDialog::BlocksBegin(bool receiving) {
  setWindowTitle(receiving ? tr("Receiving") : tr("Sending"));
  FitWidthToTitle(*this);
  ui_->stateText->setText(receiving ? tr("Receiving Data......") : tr("Sending Data......"));
  ui_->rateValue->setText("0");
  show();
}

void TransferProgressDialog::BetweenBlocks() {
  // The windows refuse every command while the line is busy, so this delivers
  // nothing that starts work: only Cancel, or a question to cancel and close.
  QApplication::processEvents();
}

void TransferProgressDialog::BlocksProgress(int percent) {
  ui_->rateValue->setText(QString::number(percent));
}

void TransferProgressDialog::BlocksEnd() {
  hide();
}

QString TransferProgressDialog::RateText() const {
  return ui_->rateValue->text();
}

bool TransferProgressDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::WindowActivate && isVisible()) {
    raise();
    activateWindow();
  }
  return QDialog::eventFilter(watched, event);
}

void TransferProgressDialog::reject() {
  QApplication::beep();
}

void TransferProgressDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  QApplication::beep();
}

}  // namespace kora
