// The Port over QSerialPort.
#pragma once

#include <memory>

#include "link/port.h"

namespace kora {

enum class WaitMode {
  Blocking,   // waitForReadyRead: the command line and the simulator
  EventLoop,  // the editor: paints and timers go on, user input waits
};

std::unique_ptr<Port> MakeSerialPort(WaitMode mode);

}  // namespace kora
