/*
 * Supplies the platform's default device for each COM entry and the texts that name an entry and
 * the connected CPU.
 */
#include "link/cpu_connection.h"

#include "model/i18n.h"

namespace kora {

std::array<std::string, kComPortCount> DefaultComDevices() {
#ifdef _WIN32
  return {"COM1", "COM2", "COM3", "COM4"};
#else
  return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
#endif
}

// Counts from one: index 0 gives "COM1", whatever device is bound to it.
std::string ComPortName(int index) {
  return "COM" + std::to_string(index + 1);
}

std::string CpuLabelText(const CpuConnection& cpu) {
  // connectedMode starts as Single even before a connect, so the port must be checked first.
  if (!cpu.IsOpen()) return "";
  switch (cpu.connectedMode) {
    case CpuMode::Single:
      return Translate("Link", "CPU : Single");
    case CpuMode::RedundancyA:
      return Translate("Link", "CPU : Redundancy-A");
    case CpuMode::RedundancyB:
      return Translate("Link", "CPU : Redundancy-B");
  }
  return "";
}

}  // namespace kora
