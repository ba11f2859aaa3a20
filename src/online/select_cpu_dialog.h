// The Select CPU dialog: which CPU of a redundant pair to talk to.
#pragma once

#include <QDialog>
#include <memory>

#include "link/cpu_connection.h"

namespace Ui {
class SelectCpuDialog;
}

namespace kora {

class SelectCpuDialog : public QDialog {
  Q_OBJECT
 public:
  SelectCpuDialog(QWidget* owner, CpuMode mode);
  ~SelectCpuDialog() override;
  CpuMode Mode() const;

 private:
  std::unique_ptr<Ui::SelectCpuDialog> ui_;
};

// Runs the dialog over the mode: true for OK (mode set), false for Cancel.
bool RunSelectCpu(QWidget* owner, CpuMode& mode);

}  // namespace kora
