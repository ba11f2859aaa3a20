// A CPU connection over the scripted peer and a fake clock.
#pragma once

#include <memory>
#include <string>

#include "link/cpu_connection.h"
#include "model/prompter.h"
#include "online/line_messages.h"
#include "port/port_proxy.h"
#include "port/scripted_port.h"

namespace kora::test {

inline const std::string kAckY = "\x06y79\x04";
inline const std::string kAckZ = "\x06z7A\x04";

struct LinkFixture {
  LinkFixture() {
    cpu.clock = &clock;
    cpu.makePort = [this] {
      ++portsMade;
      return std::make_unique<PortProxy>(peer);
    };
  }
  // Opens the port without any exchange.
  void OpenPort() {
    cpu.port = cpu.makePort();
    cpu.port->Open(cpu.Device(), {});
  }

  FakeClock clock;
  ScriptedPort peer{clock};
  int portsMade = 0;
  CpuConnection cpu;
  RecordingPrompter prompter;
  PromptedLine events{prompter};
};

inline bool Ok(const LinkFault& fault) {
  return !fault.Failed();
}

// Tells a fault as the windows do: true when there was none.
inline bool Passed(LinkEvents& events, LinkFault fault) {
  return !Told(events, std::move(fault)).Failed();
}

}  // namespace kora::test
