/*
 * Lets the user pick a COM entry, the device bound to it and single or redundant operation. The
 * constructor copies the connection's bindings and fills the widgets from PortChoiceOf; Choice
 * reads the widgets back, and the connection itself is not touched here.
 */
#include "link/com_port_dialog.h"

#include "ui_com_port.h"

namespace kora {

ComPortDialog::ComPortDialog(QWidget* owner, const CpuConnection& cpu,
                             const std::vector<std::string>& detected)
    : QDialog(owner), ui_(std::make_unique<Ui::ComPortDialog>()), devices_(cpu.devices) {
  ui_->setupUi(this);
  for (int i = 0; i < kComPortCount; ++i)
    ui_->portList->addItem(QString::fromStdString(ComPortName(i)));
  for (const std::string& device : detected)
    ui_->deviceList->addItem(QString::fromStdString(device));
  ui_->deviceList->setToolTip(
      tr("A serial device such as /dev/ttyUSB0, or a port of a serial device server: "
         "rfc2217://HOST:PORT, or tcp://HOST:PORT with the line set on the server"));
  const PortChoice choice = PortChoiceOf(cpu);
  ui_->portList->setCurrentIndex(choice.portIndex);
  // The signal is connected only further down, so the first binding is shown by hand;
  // setCurrentIndex would also emit nothing for an index that is already current.
  ShowBinding(choice.portIndex);
  (choice.redundancy ? ui_->redundancy : ui_->single)->setChecked(true);
  connect(ui_->portList, &QComboBox::currentIndexChanged, this,
          [this](int index) { ShowBinding(index); });
  connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ComPortDialog::~ComPortDialog() = default;

void ComPortDialog::ShowBinding(int index) {
  // A combo box reports index -1 when nothing is selected; the device text then stays as it is.
  if (index < 0 || index >= kComPortCount) return;
  ui_->deviceList->setEditText(QString::fromStdString(devices_[static_cast<size_t>(index)]));
}

PortChoice ComPortDialog::Choice() const {
  PortChoice choice;
  choice.portIndex = ui_->portList->currentIndex();
  choice.redundancy = ui_->redundancy->isChecked();
  choice.device = ui_->deviceList->currentText().trimmed().toStdString();
  return choice;
}

}  // namespace kora
