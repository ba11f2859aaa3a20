#include "remote/remote_setting_dialog.h"

#include <QCoreApplication>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <optional>

#include "link/trace.h"
#include "link/transfer_session.h"
#include "model/model.h"
#include "port/locking_port.h"
#include "ui_remote_setting.h"

namespace kora {

RemoteSettingDialog::RemoteSettingDialog(QWidget* owner, const CpuConnection& cpu,
                                         Prompter& prompter, LinkEvents& events,
                                         RemotePortFactory makePort, Clock& clock,
                                         TransferSession* line)
    : QDialog(owner),
      ui_(std::make_unique<Ui::RemoteSettingDialog>()),
      cpu_(cpu),
      prompter_(prompter),
      events_(events),
      makePort_(std::move(makePort)),
      clock_(clock),
      line_(line) {
  ui_->setupUi(this);
  // Each entry carries its code: the list position, or a code the module gave.
  for (const auto& name : EmergencyNames())
    ui_->emergency->addItem(QCoreApplication::translate("Remote", name.c_str()),
                            ui_->emergency->count());
  for (const auto& name : RemoteMediaNames())
    ui_->media->addItem(QString::fromStdString(name), ui_->media->count());
  // The settings are not kept between openings: every dialog starts from these.
  ShowSettings(RemoteSettings{});
  connect(ui_->readButton, &QPushButton::clicked, this, &RemoteSettingDialog::Read);
  connect(ui_->writeButton, &QPushButton::clicked, this, &RemoteSettingDialog::Write);
  connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

RemoteSettingDialog::~RemoteSettingDialog() = default;

RemoteFields RemoteSettingDialog::Fields() const {
  RemoteFields fields;
  fields.selfStation = ui_->selfStation->text().toStdString();
  fields.motherStation = ui_->motherStation->text().toStdString();
  fields.txInterval = ui_->txInterval->text().toStdString();
  // Each entry holds its code, a "code N" one included.
  fields.emergency = ui_->emergency->currentData().toInt();
  fields.media = ui_->media->currentData().toInt();
  return fields;
}

namespace {

// Selects the entry of a code; one outside the names is shown as "code N", an
// entry of its own until the next value is shown.
void SelectCode(QComboBox* list, size_t names, uint16_t code) {
  while (static_cast<size_t>(list->count()) > names) list->removeItem(list->count() - 1);
  if (code >= names)
    list->addItem(QCoreApplication::translate("Remote", "code %1").arg(code), code);
  list->setCurrentIndex(list->findData(code));
}

}  // namespace

void RemoteSettingDialog::ShowSettings(const RemoteSettings& settings) {
  ui_->selfStation->setText(QString::number(settings.selfStation));
  ui_->motherStation->setText(QString::number(settings.motherStation));
  ui_->txInterval->setText(QString::number(settings.txInterval));
  SelectCode(ui_->emergency, EmergencyNames().size(), settings.emergency);
  SelectCode(ui_->media, RemoteMediaNames().size(), settings.media);
}

namespace {

// The line for one exchange; refused, with a beep, while another operation holds it.
std::optional<TransferSession::Claim> ClaimLine(TransferSession* line) {
  if (line == nullptr) return std::nullopt;
  TransferSession::Claim claim = line->Start(LineWork::RemoteSetting);
  if (!claim) QApplication::beep();
  return claim;
}

bool Refused(const std::optional<TransferSession::Claim>& claim) {
  return claim.has_value() && !*claim;
}

}  // namespace

void RemoteSettingDialog::Read() {
  const auto claim = ClaimLine(line_);
  if (Refused(claim)) return;
  std::unique_ptr<Port> port = makePort_ ? makePort_() : nullptr;
  if (!port) {
    events_.Faulted(RemoteOpenFailure());
    return;
  }
  RemoteLink link{*port, clock_, RemoteDevice(cpu_), cpu_, events_};
  (void)RemoteRead(link, [this](const RemoteSettings& settings) { ShowSettings(settings); });
}

void RemoteSettingDialog::Write() {
  // A busy line refuses at once, before a field is checked.
  if (line_ != nullptr && line_->Busy()) {
    QApplication::beep();
    return;
  }
  const RemoteFieldCheck check = CheckRemoteFields(Fields());
  if (check.refused != RemoteField::None) {
    prompter_.Show(check.message);
    QLineEdit* field = check.refused == RemoteField::SelfStation     ? ui_->selfStation
                       : check.refused == RemoteField::MotherStation ? ui_->motherStation
                                                                     : ui_->txInterval;
    field->setFocus();
    field->selectAll();
    return;
  }
  // The line is held, under the busy cursor, only while the exchange waits on it.
  const auto claim = ClaimLine(line_);
  if (Refused(claim)) return;
  std::unique_ptr<Port> port = makePort_ ? makePort_() : nullptr;
  if (!port) {
    events_.Faulted(RemoteOpenFailure());
    return;
  }
  RemoteLink link{*port, clock_, RemoteDevice(cpu_), cpu_, events_};
  (void)RemoteWrite(link, check.settings);
}

void RunRemoteSetting(QWidget* owner, CpuConnection& cpu, Prompter& prompter, LinkEvents& events,
                      TransferSession& line) {
  // The exchanges go to the trace as the CPU link's do.
  if (!cpu.trace) cpu.trace = EnvironmentTrace();
  SteadyClock clock;
  RemoteSettingDialog dialog(
      owner, cpu, prompter, events, [] { return MakeLockingPort(WaitMode::EventLoop); }, clock,
      &line);
  dialog.exec();
  if (const std::optional<Message> problem = EnvironmentTraceProblem()) prompter.Show(*problem);
}

}  // namespace kora
