// Connect, CPU selection and disconnect.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "link/cpu_connection.h"
#include "link/link_fault.h"
#include "model/message.h"
#include "port/port.h"

namespace kora {

// Runs the Select CPU dialog over the mode: true for OK (mode set), false for Cancel.
using SelectCpu = std::function<bool(CpuMode& mode)>;

// Connects: no fault when connected, else the failed step's fault, told. A
// failed connect never leaves the port open.
LinkFault ConnectCpu(CpuConnection& cpu, LinkEvents& events, const SelectCpu& selectCpu);
// The CPU's acknowledgement of the choice of CPU-A or CPU-B.
LinkFault SelectCpuExchange(CpuConnection& cpu, CpuMode mode);

// How a disconnect ended. The port is closed whenever it lets itself be
// closed; every fault was told on the way.
struct [[nodiscard]] Disconnection {
  LinkFault fault;   // the first fault told; none when it went as it should
  bool done = true;  // false: the port stays open after an unanswered disconnect
};
Disconnection DisconnectCpu(CpuConnection& cpu, LinkEvents& events);

// What the COM Port dialog shows and returns.
struct PortChoice {
  int portIndex = 0;
  bool redundancy = false;
  std::string device;  // the device bound to the chosen entry
  // The devices typed for every entry, the chosen one's too.
  std::array<std::string, kComPortCount> devices{};
};
PortChoice PortChoiceOf(const CpuConnection& cpu);
// OK in the COM Port dialog: "Redundancy" always starts again at CPU-A. An empty
// device keeps the entry's binding.
void ApplyPortChoice(CpuConnection& cpu, const PortChoice& choice);

// The COM Port dialog's Test: opens the device with the CPU link's line
// settings and closes it again. "The port opens." or why it does not.
Message TestPortOpens(Port& port, const std::string& device, const CpuConnection& cpu);

}  // namespace kora
