// The serial port's wait for the rest of an answer, on a pseudo-terminal.
#include "link/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace kora {
namespace {

using SteadyTime = std::chrono::steady_clock;

// The far end of a pseudo-terminal whose near end the port opens.
struct Line {
  Line() : master(::posix_openpt(O_RDWR | O_NOCTTY)) {
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    std::string error;
    EXPECT_TRUE(port->Open(::ptsname(master), LineSettings{}, error)) << error;
  }
  ~Line() {
    port->Close();
    ::close(master);
  }
  void Send(const std::string& bytes) const {
    EXPECT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int master;
  std::unique_ptr<Port> port = MakeSerialPort(WaitMode::Blocking);
};

// Waiting for the rest of an answer gives all that came; an answer shorter
// than waited for (a negative answer, a line that dropped characters) is
// not held up to the time limit, and nothing at all is waited for to it.
TEST(SerialPort, AWaitForTheRestOfAnAnswerEndsWithWhatCame) {
  struct Case {
    const char* name;
    std::string sent;
    size_t waitedFor;
    bool comes;
  } const cases[] = {
      {"the whole rest", std::string(123, 'A'), 123, true},
      {"fewer than waited for",
       "\x15"
       "01\x04",
       123, true},
      {"nothing", "", 123, false},
  };
  for (const Case& c : cases) {
    Line line;
    line.Send(c.sent);
    const auto started = SteadyTime::now();
    EXPECT_EQ(line.port->WaitForCount(c.waitedFor, 3000), c.comes) << c.name;
    const auto took = SteadyTime::now() - started;
    if (c.comes) {
      // Well before the limit: the time of the characters at 38400 baud.
      EXPECT_LT(took, std::chrono::milliseconds(2500)) << c.name;
    } else {
      EXPECT_GE(took, std::chrono::milliseconds(3000)) << c.name;
    }
    EXPECT_EQ(line.port->BytesWaiting(), c.sent.size()) << c.name;
  }
}

}  // namespace
}  // namespace kora
