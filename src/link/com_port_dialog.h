// The COM Port dialog: which COM entry, the device it is bound to, and whether
// the PLC is single or redundant.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "link/connection.h"

namespace Ui {
class ComPortDialog;
}

namespace kora {

class ComPortDialog : public QDialog {
  Q_OBJECT
 public:
  // detected: devices offered for binding besides the current one.
  ComPortDialog(QWidget* owner, const CpuConnection& cpu, const std::vector<std::string>& detected);
  ~ComPortDialog() override;
  PortChoice Choice() const;

 private:
  void ShowBinding(int index);
  std::unique_ptr<Ui::ComPortDialog> ui_;
  std::array<std::string, kComPortCount> devices_;
};

}  // namespace kora
