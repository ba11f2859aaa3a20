// A serial line reached through a serial device server on the network:
// rfc2217://HOST:PORT (telnet with COM-port control, so that the line settings
// go to the server) or tcp://HOST:PORT (plain bytes, the line set on the server).
#pragma once

#include <memory>
#include <string>

#include "link/serial_port.h"

namespace kora {

// True when the device names a port on a device server rather than a local device.
bool IsNetworkDevice(const std::string& device);

std::unique_ptr<Port> MakeNetworkPort(WaitMode mode);

}  // namespace kora
