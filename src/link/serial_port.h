// The Port over QSerialPort.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/port.h"

namespace kora {

enum class WaitMode {
  Blocking,   // waitForReadyRead: the command line and the simulator
  EventLoop,  // the editor: paints and timers go on, user input waits
};

std::unique_ptr<Port> MakeSerialPort(WaitMode mode);

// Serial devices found on this machine (/dev/ttyUSB0, /dev/ttyACM0, ...) and
// their stable /dev/serial/by-id names, for binding COM1..COM4.
std::vector<std::string> DetectedSerialDevices();

}  // namespace kora
