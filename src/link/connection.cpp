#include "link/connection.h"

#include <QtGlobal>

#include "link/exchange.h"
#include "link/framing.h"
#include "model/i18n.h"
#include "port/port_lock.h"
#include "port/port_name.h"

namespace kora {

const char kConnectedText[] = QT_TRANSLATE_NOOP("Link", "Connection is completed.");

bool SelectCpuExchange(CpuConnection& cpu, Prompter& prompter, CpuMode mode) {
  SendRequest(cpu, SelectCpuBody(mode == CpuMode::RedundancyB));
  // A late "y" or "z" answer is not the CPU's choice.
  const Response response = CollectResponse(cpu, 5, kExchangeLimitMs, false, [](const Response& r) {
    return r.At(0) != kAck ||
           (r.At(1) != 'y' && r.At(1) != 'Y' && r.At(1) != 'z' && r.At(1) != 'Z');
  });
  if (response.timedOut) {
    ShowTimeOut(prompter, response.note);
    return false;
  }
  // The CPU's choice is acknowledged by ACK "v"; nothing after it is examined.
  if (response.At(0) == kAck && response.At(1) == 'v') return true;
  ReportNegative(response, prompter);
  return false;
}

bool ConnectCpu(CpuConnection& cpu, Prompter& prompter, const SelectCpu& selectCpu) {
  if (!OpenCpuPort(cpu, prompter)) {
    DropCpuPort(cpu);
    return false;
  }
  if (cpu.mode != CpuMode::Single) {
    if (!selectCpu || !selectCpu(cpu.mode)) {
      DropCpuPort(cpu);
      return false;
    }
    if (!SelectCpuExchange(cpu, prompter, cpu.mode)) {
      DropCpuPort(cpu);
      return false;
    }
  }
  if (!AckExchange(cpu, prompter, ConnectBody(), 'y', kExchangeLimitMs, kTimeOutText)) {
    DropCpuPort(cpu);
    return false;
  }
  prompter.Show(
      {MessageIcon::Information, Translate("Link", "Connect"), Translate("Link", kConnectedText)});
  cpu.connectedMode = cpu.mode;
  return true;
}

bool DisconnectCpu(CpuConnection& cpu, Prompter& prompter) {
  // A dead line takes no disconnect request. A device found gone during an
  // exchange was reported then; one found gone now is reported here.
  if (cpu.port && !cpu.port->IsOpen()) {
    DropCpuPort(cpu);
    return true;
  }
  if (cpu.port && cpu.port->Gone()) {
    ShowTimeOut(prompter, NoAnswerLine(*cpu.port, true));
    DropCpuPort(cpu);
    return true;
  }
  const bool acknowledged =
      AckExchange(cpu, prompter, DisconnectBody(), 'y', kExchangeLimitMs, kTimeOutText,
                  /*clearErrors=*/true);
  if (CloseCpuPort(cpu)) return true;
  if (acknowledged) {
    prompter.Show({MessageIcon::Information, Translate("Link", "Disconnect"),
                   Translate("Link", "Disconnection is completed.")});
    return true;
  }
  // "Disconnct" is the title's own spelling: kept on purpose.
  prompter.Show({MessageIcon::Warning, Translate("Link", "Disconnct"),
                 Translate("Link", "Disconnection is not completed.")});
  return false;
}

PortChoice PortChoiceOf(const CpuConnection& cpu) {
  return {cpu.portIndex >= 0 && cpu.portIndex < kComPortCount ? cpu.portIndex : 0,
          cpu.mode != CpuMode::Single, cpu.Device()};
}

void ApplyPortChoice(CpuConnection& cpu, const PortChoice& choice) {
  if (choice.portIndex < 0 || choice.portIndex >= kComPortCount) return;
  cpu.portIndex = choice.portIndex;
  cpu.mode = choice.redundancy ? CpuMode::RedundancyA : CpuMode::Single;
  for (size_t i = 0; i < cpu.devices.size(); ++i) {
    if (!choice.devices[i].empty()) cpu.devices[i] = choice.devices[i];
  }
  if (!choice.device.empty()) cpu.devices[static_cast<size_t>(choice.portIndex)] = choice.device;
}

Message TestPortOpens(Port& port, const std::string& device, const CpuConnection& cpu) {
  const std::string title = Translate("Link", "COM Port");
  if (cpu.IsOpen() && CanonicalPortName(cpu.port->Device()) == CanonicalPortName(device))
    return {MessageIcon::Information, title,
            Translate("Link", "The port is open: the CPU link holds it.")};
  // A line that another user holds is said so at once rather than waited for.
  if (const std::string holder = device.empty() ? "" : PortLockHolder(device); !holder.empty())
    return {MessageIcon::Warning, title,
            Translate("Link", "Can't open port") + "\n" +
                Fill(Translate("Port", "%1: the line is in use by %2"), {device, holder})};
  // A line taken by another user since the look above is not waited for either.
  PortError error{PortError::Kind::Unavailable,
                  Translate("Link", "no device is bound to this entry")};
  if (!device.empty())
    error = port.Open(device, LineSettings{kCpuBaudRate, std::chrono::milliseconds(0)});
  port.Close();
  if (!error.Failed())
    return {MessageIcon::Information, title, Translate("Link", "The port opens.")};
  if (error.kind == PortError::Kind::SettingsRefused)
    return {MessageIcon::Warning, title, Translate("Link", "SET COMM STATE Error")};
  std::string text = Translate("Link", "Can't open port");
  const std::string& reason = error.reason;
  if (!reason.empty()) text += "\n" + reason;
  return {MessageIcon::Warning, title, text};
}

}  // namespace kora
