/*
 * Asks which CPU of a redundant pair to use and hands the choice back through the caller's mode.
 */
#include "online/select_cpu_dialog.h"

#include "ui_select_cpu.h"
#include "widgets/user_turn.h"

namespace kora {

// Every mode other than RedundancyA, a non-redundant one included, preselects CPU B.
SelectCpuDialog::SelectCpuDialog(QWidget* owner, CpuMode mode)
    : QDialog(owner), ui_(std::make_unique<Ui::SelectCpuDialog>()) {
  ui_->setupUi(this);
  (mode == CpuMode::RedundancyA ? ui_->cpuA : ui_->cpuB)->setChecked(true);
  connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

SelectCpuDialog::~SelectCpuDialog() = default;

CpuMode SelectCpuDialog::Mode() const {
  return ui_->cpuA->isChecked() ? CpuMode::RedundancyA : CpuMode::RedundancyB;
}

bool RunSelectCpu(QWidget* owner, CpuMode& mode) {
  SelectCpuDialog dialog(owner, mode);
  // Asked during Connect, which holds the line.
  const UserTurn turn(owner);
  // On Cancel the caller's mode stays untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  mode = dialog.Mode();
  return true;
}

}  // namespace kora
