#include "link/connection.h"

#include "link/exchange.h"
#include "link/framing.h"

namespace kora {

const char kConnectedText[] = "Connection is completed.";

int SelectCpuExchange(CpuConnection& cpu, Prompter& prompter, CpuMode mode) {
  SendRequest(cpu, SelectCpuBody(mode == CpuMode::RedundancyB));
  const Response response = CollectResponse(cpu, 5, kExchangeLimitMs);
  if (response.timedOut) {
    ShowTimeOut(prompter, response.gone);
    return 0;
  }
  // The CPU's choice is acknowledged by ACK "v"; nothing after it is examined.
  if (response.At(0) == kAck && response.At(1) == 'v') return 1;
  return ReportNegative(response, prompter);
}

int ConnectCpu(CpuConnection& cpu, Prompter& prompter, const SelectCpu& selectCpu) {
  if (OpenCpuPort(cpu, prompter) != 0) {
    DropCpuPort(cpu);
    return -1;
  }
  if (cpu.mode != CpuMode::Single) {
    if (!selectCpu || !selectCpu(cpu.mode)) {
      DropCpuPort(cpu);
      return -1;
    }
    if (!SelectCpuExchange(cpu, prompter, cpu.mode)) {
      DropCpuPort(cpu);
      return -1;
    }
  }
  if (!AckExchange(cpu, prompter, ConnectBody(), 'y', kExchangeLimitMs, kTimeOutText)) {
    DropCpuPort(cpu);
    return -1;
  }
  prompter.Show({MessageIcon::Information, "Connect", kConnectedText});
  cpu.connectedMode = cpu.mode;
  return 0;
}

int DisconnectCpu(CpuConnection& cpu, Prompter& prompter) {
  // A dead line takes no disconnect request. A device found gone during an
  // exchange was reported then; one found gone now is reported here.
  if (cpu.port && !cpu.port->IsOpen()) {
    DropCpuPort(cpu);
    return 0;
  }
  if (cpu.port && cpu.port->Gone()) {
    ShowTimeOut(prompter, true);
    DropCpuPort(cpu);
    return 0;
  }
  const bool acknowledged =
      AckExchange(cpu, prompter, DisconnectBody(), 'y', kExchangeLimitMs, kTimeOutText,
                  /*clearErrors=*/true) == 1;
  if (CloseCpuPort(cpu) == 0) return 0;
  if (acknowledged) {
    prompter.Show({MessageIcon::Information, "Disconnect", "Disconnection is completed."});
    return 0;
  }
  prompter.Show({MessageIcon::Warning, "Disconnct", "Disconnection is not completed."});
  return -1;
}

PortChoice PortChoiceOf(const CpuConnection& cpu) {
  return {cpu.portIndex >= 0 && cpu.portIndex < kComPortCount ? cpu.portIndex : 0,
          cpu.mode != CpuMode::Single, cpu.Device()};
}

void ApplyPortChoice(CpuConnection& cpu, const PortChoice& choice) {
  if (choice.portIndex < 0 || choice.portIndex >= kComPortCount) return;
  cpu.portIndex = choice.portIndex;
  cpu.mode = choice.redundancy ? CpuMode::RedundancyA : CpuMode::Single;
  if (!choice.device.empty()) cpu.devices[static_cast<size_t>(choice.portIndex)] = choice.device;
}

}  // namespace kora
