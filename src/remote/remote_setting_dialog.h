#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "link/clock.h"
#include "port/port.h"
#include "remote/remote_exchange.h"

class QWidget;

namespace Ui {
class RemoteSettingDialog;
}

namespace kora {

class Prompter;
class TransferSession;

// Command 421, the Remote Setting dialog; its exchanges hold the line and
// tell their outcome through events.
void RunRemoteSetting(QWidget* owner, CpuConnection& cpu, Prompter& prompter, LinkEvents& events,
                      TransferSession& line);

// A fresh, closed port for each Read or Write.
using RemotePortFactory = std::function<std::unique_ptr<Port>()>;

class RemoteSettingDialog : public QDialog {
  Q_OBJECT

 public:
  // With a line, a Read or Write is refused while another operation holds it.
  RemoteSettingDialog(QWidget* owner, const CpuConnection& cpu, Prompter& prompter,
                      LinkEvents& events, RemotePortFactory makePort, Clock& clock,
                      TransferSession* line = nullptr);
  ~RemoteSettingDialog() override;

  RemoteFields Fields() const;
  void ShowSettings(const RemoteSettings& settings);
  void Read();
  void Write();

 private:
  std::unique_ptr<Ui::RemoteSettingDialog> ui_;
  const CpuConnection& cpu_;
  Prompter& prompter_;
  LinkEvents& events_;
  RemotePortFactory makePort_;
  Clock& clock_;
  TransferSession* line_;
};

}  // namespace kora
