// The COM Port dialog: which COM entry, the device it is bound to, and whether
// the PLC is single or redundant.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "link/connection.h"
#include "port/serial_port.h"

namespace Ui {
class ComPortDialog;
}

namespace kora {

class ComPortDialog : public QDialog {
  Q_OBJECT
 public:
  // detected: devices offered for binding besides the current one. Test opens
  // a port of makePort (the serial adapter when empty) and tells the prompter.
  ComPortDialog(QWidget* owner, const CpuConnection& cpu, const std::vector<SerialDevice>& detected,
                Prompter& prompter, std::function<std::unique_ptr<Port>()> makePort = {});
  ~ComPortDialog() override;
  PortChoice Choice() const;

 private:
  void ShowBinding(int index);
  // The device the edit field names: an offered entry stands for its path.
  std::string TypedDevice() const;
  void Test();
  std::unique_ptr<Ui::ComPortDialog> ui_;
  const CpuConnection& cpu_;
  Prompter& prompter_;
  std::function<std::unique_ptr<Port>()> makePort_;
  // Each entry's device as last shown or typed.
  std::array<std::string, kComPortCount> devices_;
  int shown_ = -1;
};

}  // namespace kora
