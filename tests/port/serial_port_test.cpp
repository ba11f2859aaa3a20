// The serial port's wait for the rest of an answer, on a pseudo-terminal.
#include "port/locking_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "devices.h"
#include "port/port_lock.h"

namespace kora {
namespace {

using SteadyTime = std::chrono::steady_clock;

// The far end of a pseudo-terminal whose near end the port opens.
struct Line {
  Line() : master(::posix_openpt(O_RDWR | O_NOCTTY)) {
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    const PortError error = port->Open(::ptsname(master), LineSettings{});
    EXPECT_FALSE(error.Failed()) << error.reason;
  }
  ~Line() {
    port->Close();
    ::close(master);
  }
  void Send(const std::string& bytes) const {
    EXPECT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int master;
  std::unique_ptr<Port> port = MakeLockingPort(WaitMode::Blocking);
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
    // What comes ends the wait long before the limit: within about the time
    // of the characters waited for at 38400 baud.
    const auto limit = c.comes ? std::chrono::seconds(60) : std::chrono::seconds(1);
    EXPECT_EQ(line.port->WaitForCount(c.waitedFor, static_cast<int>(limit.count() * 1000)), c.comes)
        << c.name;
    if (c.comes) EXPECT_LT(SteadyTime::now() - started, limit / 2) << c.name;
    EXPECT_EQ(line.port->BytesWaiting(), c.sent.size()) << c.name;
  }
}

// A failed open says what failed, so that no caller reads it from the text.
TEST(SerialPort, AFailedOpenSaysWhichKind) {
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Line held;
  const std::string heldDevice = held.port->Device();
  held.port->Close();
  PortLock otherUser;
  std::string lockError;
  ASSERT_TRUE(
      otherUser.Acquire(heldDevice, WaitMode::Blocking, std::chrono::milliseconds(0), lockError))
      << lockError;
  struct Case {
    const char* name;
    std::string device;
    PortError::Kind kind;
    std::string reasonHas;
  } const cases[] = {
      {"no such device", test::MissingDevice(), PortError::Kind::Unavailable, "no such device"},
      {"no serial line", test::NoSerialLine(dir), PortError::Kind::SettingsRefused, ": "},
      {"held by another user", heldDevice, PortError::Kind::Held, heldDevice},
      {"a network port written wrong", "rfc2217://nowhere", PortError::Kind::Unavailable,
       "rfc2217://HOST:PORT"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.device.empty()) << c.name;
    std::unique_ptr<Port> port = MakeLockingPort(WaitMode::Blocking);
    const PortError error = port->Open(c.device, LineSettings{38400, std::chrono::milliseconds(0)});
    EXPECT_EQ(error.kind, c.kind) << c.name << ": " << error.reason;
    EXPECT_NE(error.reason.find(c.reasonHas), std::string::npos) << c.name << ": " << error.reason;
    EXPECT_FALSE(port->IsOpen()) << c.name;
  }
}

}  // namespace
}  // namespace kora
