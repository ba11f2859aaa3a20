// A CPU connection over the scripted peer and a fake clock.
#pragma once

#include <memory>
#include <string>

#include "link/cpu_connection.h"
#include "link/scripted_port.h"
#include "model/prompter.h"

namespace kora::test {

inline const std::string kAckY = "\x06y79\x04";
inline const std::string kAckZ = "\x06z7A\x04";

// The connection owns its port; the peer outlives it, so that a test can look
// at the line after a disconnect.
class BorrowedPort : public Port {
 public:
  explicit BorrowedPort(ScriptedPort& peer) : p_(peer) {}
  bool Open(const std::string& d, const LineSettings& s, std::string& e) override {
    return p_.Open(d, s, e);
  }
  bool SettingsRefused() const override { return p_.SettingsRefused(); }
  bool IsOpen() const override { return p_.IsOpen(); }
  std::string Device() const override { return p_.Device(); }
  void Write(const uint8_t* b, size_t n) override { p_.Write(b, n); }
  size_t Read(uint8_t* b, size_t n) override { return p_.Read(b, n); }
  size_t BytesWaiting() override { return p_.BytesWaiting(); }
  bool WaitForBytes(int t) override { return p_.WaitForBytes(t); }
  bool DiscardInput() override { return p_.DiscardInput(); }
  bool DiscardOutput() override { return p_.DiscardOutput(); }
  void ClearError() override { p_.ClearError(); }
  bool Close() override { return p_.Close(); }

 private:
  ScriptedPort& p_;
};

struct LinkFixture {
  LinkFixture() {
    cpu.clock = &clock;
    cpu.makePort = [this] {
      ++portsMade;
      return std::make_unique<BorrowedPort>(peer);
    };
  }
  // Opens the port without any exchange.
  void OpenPort() {
    std::string error;
    cpu.port = cpu.makePort();
    cpu.port->Open(cpu.Device(), {}, error);
  }

  FakeClock clock;
  ScriptedPort peer{clock};
  int portsMade = 0;
  CpuConnection cpu;
  RecordingPrompter prompter;
};

}  // namespace kora::test
