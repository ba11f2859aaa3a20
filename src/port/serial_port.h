// The Port over QSerialPort.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "port/port.h"

namespace kora {

// A local device alone, neither locked nor able to reach a device server:
// every real open goes through MakeLockingPort (port/locking_port.h).
std::unique_ptr<Port> MakeLocalSerialPort(WaitMode mode);

struct SerialDevice {
  std::string path;
  std::string about;  // the adapter's description and serial number, when known
};
// Serial devices found on this machine for binding COM1..COM4: their stable
// /dev/serial/by-id names first, then /dev/ttyUSB0, /dev/ttyACM0, ...
std::vector<SerialDevice> DetectedSerialDevices();

}  // namespace kora
