#include "link/cpu_connection.h"

namespace kora {

std::array<std::string, kComPortCount> DefaultComDevices() {
#ifdef _WIN32
  return {"COM1", "COM2", "COM3", "COM4"};
#else
  return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
#endif
}

std::string ComPortName(int index) {
  return "COM" + std::to_string(index + 1);
}

}  // namespace kora
