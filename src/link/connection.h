// Connect, CPU selection and disconnect.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "link/cpu_connection.h"
#include "model/prompter.h"
#include "port/port.h"

namespace kora {

extern const char kConnectedText[];  // "Connection is completed."

// Runs the Select CPU dialog over the mode: true for OK (mode set), false for Cancel.
using SelectCpu = std::function<bool(CpuMode& mode)>;

// True when connected; a failed connect never leaves the port open.
[[nodiscard]] bool ConnectCpu(CpuConnection& cpu, Prompter& prompter, const SelectCpu& selectCpu);
// True when the CPU acknowledged the choice of CPU-A or CPU-B, else false after a message.
[[nodiscard]] bool SelectCpuExchange(CpuConnection& cpu, Prompter& prompter, CpuMode mode);
// False when the port stays open after an unanswered disconnect; the port is
// closed whenever it lets itself be closed. Every failure has had its message.
bool DisconnectCpu(CpuConnection& cpu, Prompter& prompter);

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
