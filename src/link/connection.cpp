/*
 * Takes the CPU link through its life: open the port, choose CPU-A or CPU-B when redundant,
 * exchange the connect request, and later disconnect and close. ConnectCpu and DisconnectCpu work
 * on one shared CpuConnection and tell faults through LinkEvents as well as returning them. The
 * port choice functions carry the dialog's settings out of and into that connection, and
 * TestPortOpens tries a device on the Port it is given.
 */
#include "link/connection.h"

#include <QtGlobal>

#include "link/exchange.h"
#include "link/framing.h"
#include "model/i18n.h"
#include "port/port_lock.h"
#include "port/port_name.h"

namespace kora {

LinkFault SelectCpuExchange(CpuConnection& cpu, CpuMode mode) {
  SendRequest(cpu, SelectCpuBody(mode == CpuMode::RedundancyB));
  // A late "y" or "z" answer is not the CPU's choice.
  const Response response = CollectResponse(cpu, 5, kExchangeLimitMs, false, [](const Response& r) {
    return r.At(0) != kAck ||
           (r.At(1) != 'y' && r.At(1) != 'Y' && r.At(1) != 'z' && r.At(1) != 'Z');
  });
  if (response.timedOut) return NoResponseFault(response, LinkStep::SelectCpu);
  // The CPU's choice is acknowledged by ACK "v"; nothing after it is examined.
  if (response.At(0) == kAck && response.At(1) == 'v') return NoFault();
  return NegativeFault(response, LinkStep::SelectCpu);
}

LinkFault ConnectCpu(CpuConnection& cpu, LinkEvents& events, const SelectCpu& selectCpu) {
  // Each failure below returns through here, so the port is closed and released before the fault
  // is told.
  const auto failed = [&](LinkFault fault) {
    DropCpuPort(cpu);
    return Told(events, std::move(fault));
  };
  if (LinkFault fault = OpenCpuPort(cpu); fault.Failed()) return failed(std::move(fault));
  if (cpu.mode != CpuMode::Single) {
    // The dialog may change cpu.mode through the reference, so the exchange must read it
    // afterwards. An empty selectCpu counts as Cancel.
    if (!selectCpu || !selectCpu(cpu.mode))
      return failed(Fault(FaultKind::Cancelled, LinkStep::SelectCpu));
    if (LinkFault fault = SelectCpuExchange(cpu, cpu.mode); fault.Failed())
      return failed(std::move(fault));
  }
  if (LinkFault fault = AckExchange(cpu, ConnectBody(), 'y', kExchangeLimitMs, LinkStep::Connect);
      fault.Failed())
    return failed(std::move(fault));
  events.Noticed(LinkNotice::Connected);
  // Set only once the CPU has acknowledged: ApplyPortChoice may change mode later, while the
  // status text still needs the mode that was connected.
  cpu.connectedMode = cpu.mode;
  return NoFault();
}

Disconnection DisconnectCpu(CpuConnection& cpu, LinkEvents& events) {
  // A dead line takes no disconnect request. A device found gone during an
  // exchange was reported then; one found gone now is reported here.
  if (cpu.port && !cpu.port->IsOpen()) {
    DropCpuPort(cpu);
    return {};
  }
  if (cpu.port && cpu.port->Gone()) {
    Disconnection gone{Told(
        events, Fault(FaultKind::NoResponse, LinkStep::Disconnect, NoAnswerLine(*cpu.port, true)))};
    DropCpuPort(cpu);
    return gone;
  }
  Disconnection result{Told(events, AckExchange(cpu, DisconnectBody(), 'y', kExchangeLimitMs,
                                                LinkStep::Disconnect, /*clearErrors=*/true))};
  if (CloseCpuPort(cpu)) return result;
  // The port refused to close. An acknowledged disconnect still counts as done, an unanswered one
  // does not. The result keeps the first fault, so this one is returned only when the exchange
  // itself went well.
  LinkFault open = Fault(FaultKind::NotClosed, LinkStep::Disconnect);
  open.acknowledged = !result.fault.Failed();
  events.Faulted(open);
  result.done = open.acknowledged;
  if (!result.fault.Failed()) result.fault = std::move(open);
  return result;
}

PortChoice PortChoiceOf(const CpuConnection& cpu) {
  // An index outside 0..3 becomes 0, as in Device(). The devices array stays empty, which
  // ApplyPortChoice takes as no change.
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
  // Applied after the loop, so device wins over devices[portIndex] when both are given.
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
  // With an empty device nothing is opened, and the error preset above supplies the message.
  if (!device.empty())
    error = port.Open(device, LineSettings{kCpuBaudRate, std::chrono::milliseconds(0)});
  port.Close();
  if (!error.Failed())
    return {MessageIcon::Information, title, Translate("Link", "The port opens.")};
  // This kind has a fixed text without its reason; other failures append theirs when there is one.
  if (error.kind == PortError::Kind::SettingsRefused)
    return {MessageIcon::Warning, title, Translate("Link", "SET COMM STATE Error")};
  std::string text = Translate("Link", "Can't open port");
  const std::string& reason = error.reason;
  if (!reason.empty()) text += "\n" + reason;
  return {MessageIcon::Warning, title, text};
}

}  // namespace kora
