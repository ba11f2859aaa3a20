// The Port over QSerialPort.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "port/port.h"

namespace kora {

enum class WaitMode {
  Blocking,   // waitForReadyRead: the command line and the simulator
  EventLoop,  // the editor: paints and timers go on, user input waits
};

std::unique_ptr<Port> MakeSerialPort(WaitMode mode);

struct SerialDevice {
  std::string path;
  std::string about;  // the adapter's description and serial number, when known
};
// Serial devices found on this machine for binding COM1..COM4: their stable
// /dev/serial/by-id names first, then /dev/ttyUSB0, /dev/ttyACM0, ...
std::vector<SerialDevice> DetectedSerialDevices();

}  // namespace kora
