// A serial line reached through a serial device server on the network:
// rfc2217://HOST:PORT (telnet with COM-port control, so that the line settings
// go to the server) or tcp://HOST:PORT (plain bytes, the line set on the server).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "port/port.h"

namespace kora {

// True when the device names a port on a device server rather than a local device.
bool IsNetworkDevice(const std::string& device);

struct NetworkAddress {
  bool telnet = false;  // rfc2217://, else tcp://
  std::string host;     // without the brackets of an IPv6 address
  uint16_t port = 0;
};
// HOST:PORT after the scheme; false when the device is not written so.
bool ParseNetworkAddress(const std::string& device, NetworkAddress& address);

std::unique_ptr<Port> MakeNetworkPort(WaitMode mode);

}  // namespace kora
