// The port that every real open of a line goes through: a local serial device
// or one behind a device server, chosen by the device text at each open, and
// locked from before it opens until it is closed, so that no other user's
// requests come between.
#pragma once

#include <memory>

#include "port/port.h"

namespace kora {

std::unique_ptr<Port> MakeLockingPort(WaitMode mode);

}  // namespace kora
