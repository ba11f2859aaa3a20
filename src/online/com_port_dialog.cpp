#include "online/com_port_dialog.h"

#include <QCompleter>

#include "port/locking_port.h"
#include "ui_com_port.h"

namespace kora {

ComPortDialog::ComPortDialog(QWidget* owner, const CpuConnection& cpu,
                             const std::vector<SerialDevice>& detected, Prompter& prompter,
                             std::function<std::unique_ptr<Port>()> makePort)
    : QDialog(owner),
      ui_(std::make_unique<Ui::ComPortDialog>()),
      cpu_(cpu),
      prompter_(prompter),
      makePort_(std::move(makePort)),
      devices_(cpu.devices) {
  ui_->setupUi(this);
  for (int i = 0; i < kComPortCount; ++i)
    ui_->portList->addItem(QString::fromStdString(ComPortName(i)));
  for (const SerialDevice& device : detected) {
    const QString path = QString::fromStdString(device.path);
    ui_->deviceList->addItem(
        device.about.empty() ? path : path + "  (" + QString::fromStdString(device.about) + ")",
        path);
  }
  // Enter takes the field as typed (the list gains no entry without a path),
  // and device names differ by case: neither Enter nor the completion puts an
  // offered name in place of one typed in another case.
  ui_->deviceList->completer()->setCaseSensitivity(Qt::CaseSensitive);
  ui_->deviceList->setToolTip(
      tr("A serial device such as /dev/ttyUSB0, or a port of a serial device server: "
         "rfc2217://HOST:PORT, or tcp://HOST:PORT with the line set on the server"));
  const PortChoice choice = PortChoiceOf(cpu);
  ui_->portList->setCurrentIndex(choice.portIndex);
  ShowBinding(choice.portIndex);
  (choice.redundancy ? ui_->redundancy : ui_->single)->setChecked(true);
  connect(ui_->portList, &QComboBox::currentIndexChanged, this,
          [this](int index) { ShowBinding(index); });
  // A chosen entry puts its path in the field, without its description.
  connect(ui_->deviceList, &QComboBox::activated, this, [this](int index) {
    ui_->deviceList->setEditText(ui_->deviceList->itemData(index).toString());
  });
  connect(ui_->testButton, &QPushButton::clicked, this, &ComPortDialog::Test);
  connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ComPortDialog::~ComPortDialog() = default;

std::string ComPortDialog::TypedDevice() const {
  const QString text = ui_->deviceList->currentText();
  const int offered = ui_->deviceList->findText(text);
  if (offered >= 0) return ui_->deviceList->itemData(offered).toString().toStdString();
  return text.trimmed().toStdString();
}

void ComPortDialog::ShowBinding(int index) {
  if (index < 0 || index >= kComPortCount) return;
  // What was typed for the entry left is kept for it.
  if (shown_ >= 0) devices_[static_cast<size_t>(shown_)] = TypedDevice();
  shown_ = index;
  ui_->deviceList->setEditText(QString::fromStdString(devices_[static_cast<size_t>(index)]));
}

PortChoice ComPortDialog::Choice() const {
  PortChoice choice;
  choice.portIndex = ui_->portList->currentIndex();
  choice.redundancy = ui_->redundancy->isChecked();
  choice.device = TypedDevice();
  choice.devices = devices_;
  if (shown_ >= 0) choice.devices[static_cast<size_t>(shown_)] = choice.device;
  return choice;
}

void ComPortDialog::Test() {
  // Before the first Connect the link has no port maker yet; the window keeps
  // painting while a device server is reached all the same.
  std::unique_ptr<Port> port = makePort_ ? makePort_() : MakeLockingPort(WaitMode::EventLoop);
  prompter_.Show(TestPortOpens(*port, TypedDevice(), cpu_));
}

}  // namespace kora
