/*
 * Gives a null Port whichever wait mode is asked for.
 */
#include "link/serial_port.h"

namespace kora {

std::unique_ptr<Port> MakeSerialPort(WaitMode) {
  return nullptr;
}

}  // namespace kora
