// One name for each line, however it is spelt: two spellings of one line must
// never be taken for two lines, or two users would share it.
#pragma once

#include <string>

namespace kora {

// A local device by its real path (a /dev/serial/by-id link and the device it
// points to agree); a device-server port by resolved address and port,
// "ADDRESS:PORT" for rfc2217:// and tcp:// alike, since both reach the one
// line behind that server port (localhost and 127.0.0.1 agree). COM1..COM4
// are resolved to their bound device by the caller first.
std::string CanonicalPortName(const std::string& port);

// What the line's lock is named after: a character device by its device
// number ("char-188:0"), since a bind mount of it (a container's device
// mapping) or a second device node is the same line under a name no path
// resolves to; anything else by its canonical name.
std::string LineKey(const std::string& port);

}  // namespace kora
