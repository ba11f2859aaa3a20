/*
 * Shows one dialog for both directions of transfer, differing only in its title and button text.
 * It starts from the remembered target, and Target rebuilds one from the widgets whenever asked.
 * Pressing the action button hands that to onAction without closing the dialog.
 */
#include "link/comm_read_dialog.h"

#include "ui_comm_read.h"

namespace kora {

CommReadDialog::CommReadDialog(QWidget* owner, bool write, const TransferTarget& remembered)
    : QDialog(owner), ui_(std::make_unique<Ui::CommReadDialog>()) {
  ui_->setupUi(this);
  const QString action = write ? "Write" : "Read";
  setWindowTitle(action);
  ui_->actionButton->setText(action);
  for (int slot = 0; slot < kSlotCount; ++slot)
    ui_->slotList->addItem(QString("SLOT %1").arg(slot));
  // A remembered slot outside 0..7 falls back to slot 0.
  ui_->slotList->setCurrentIndex(
      remembered.slot >= 0 && remembered.slot < kSlotCount ? remembered.slot : 0);
  // The module's port is always RS-232C; the choice is shown but not offered.
  ui_->typeGroup->setEnabled(false);
  switch (remembered.option) {
    case TransferOption::Basic:
      ui_->optionBasic->setChecked(true);
      break;
    case TransferOption::Frames:
      ui_->optionFrames->setChecked(true);
      break;
    // Covers All and a value outside the enumeration, so one option is checked in every case.
    default:
      ui_->optionAll->setChecked(true);
      break;
  }
  ui_->slotList->setFocus();
  connect(ui_->actionButton, &QPushButton::clicked, this, [this] {
    // Read at the press, so changes made since the last transfer count. Without a handler the
    // press does nothing.
    if (onAction) onAction(Target());
  });
  connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CommReadDialog::~CommReadDialog() = default;

TransferTarget CommReadDialog::Target() const {
  // The verify, quick and area fields keep their defaults, as the dialog has no say in them.
  TransferTarget target;
  target.slot = ui_->slotList->currentIndex();
  target.portType = kRs232PortType;
  target.option = ui_->optionBasic->isChecked()    ? TransferOption::Basic
                  : ui_->optionFrames->isChecked() ? TransferOption::Frames
                                                   : TransferOption::All;
  return target;
}

}  // namespace kora
