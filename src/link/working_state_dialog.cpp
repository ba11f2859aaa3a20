/*
 * Shows the progress of a transfer and passes on a press of Cancel. Begin shows the window,
 * Progress updates the number, and CancelRequested processes pending events before it reads the
 * flag that the button sets, so a click takes effect in the same call.
 */
#include "link/working_state_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "ui_working_state.h"

namespace kora {

WorkingStateDialog::WorkingStateDialog(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::WorkingStateDialog>()) {
  ui_->setupUi(this);
  setModal(false);
  connect(ui_->cancelButton, &QPushButton::clicked, this, [this] {
    cancelled_ = true;
    hide();
  });
}

WorkingStateDialog::~WorkingStateDialog() = default;

void WorkingStateDialog::Begin(bool receiving) {
  // The dialog serves again after a cancel, and the old answer must not stop the new transfer.
  cancelled_ = false;
  setWindowTitle(receiving ? "Receiving" : "Sending");
  ui_->stateText->setText(receiving ? "Receiving Data......" : "Sending Data......");
  ui_->rateValue->setText("0");
  show();
}

bool WorkingStateDialog::CancelRequested() {
  // The one point of a transfer where clicks and keys are acted on.
  QCoreApplication::processEvents();
  return cancelled_;
}

void WorkingStateDialog::Progress(int percent) {
  ui_->rateValue->setText(QString::number(percent));
}

void WorkingStateDialog::End() {
  hide();
}

QString WorkingStateDialog::RateText() const {
  return ui_->rateValue->text();
}

void WorkingStateDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
}

}  // namespace kora
