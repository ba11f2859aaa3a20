/*
 * Pairs a line's port with its lock. Open drops the previous line, picks the port kind, takes the
 * lock and only then opens the device; Close goes the other way round. Other calls reach the held
 * port through PortProxy.
 */
#include "port/locking_port.h"

#include "port/network_port.h"
#include "port/port_lock.h"
#include "port/port_proxy.h"
#include "port/serial_port.h"

namespace kora {
namespace {

// What LockingPort hands its calls to, made before the proxy that uses it.
struct HeldPort {
  std::unique_ptr<Port> held;
};

class LockingPort : private HeldPort, public PortProxy {
 public:
  explicit LockingPort(WaitMode mode)
      : HeldPort{MakeLocalSerialPort(mode)}, PortProxy(*held), mode_(mode) {}
  // The line closes before its lock goes.
  ~LockingPort() override { held->Close(); }
  PortError Open(const std::string& device, const LineSettings& settings) override {
    held->Close();
    lock_.Release();
    const bool network = IsNetworkDevice(device);
    if (network != network_) {
      // The old port is destroyed here, so Rebind must follow before any proxied call.
      held = network ? MakeNetworkPort(mode_) : MakeLocalSerialPort(mode_);
      Rebind(*held);
      network_ = network;
    }
    std::string reason;
    if (!lock_.Acquire(device, mode_, settings.lockTimeout.value_or(PortLockTimeout()), reason))
      return {PortError::Kind::Held, reason};
    PortError error = held->Open(device, settings);
    // A failed open must not keep other users off the line.
    if (error.Failed()) lock_.Release();
    return error;
  }
  bool Close() override {
    // While the port reports it has not closed, the lock stays held.
    if (!held->Close()) return false;
    lock_.Release();
    return true;
  }

 private:
  WaitMode mode_;
  // Must match the local port the constructor makes.
  bool network_ = false;
  PortLock lock_;
};

}  // namespace

std::unique_ptr<Port> MakeLockingPort(WaitMode mode) {
  return std::make_unique<LockingPort>(mode);
}

}  // namespace kora
