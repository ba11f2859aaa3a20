// Two kora runs on one line, through two spellings of it: one waits for the
// other, and the line carries one session after the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "link/port_lock.h"
#include "link/port_name.h"
#include "project_builder.h"
#include "project_files.h"
#include "sim_process.h"

namespace kora {
namespace {

Project Frames() {
  test::ProjectBuilder builder;
  for (int g = 0; g < 4; ++g) {
    builder.group("G" + std::to_string(g));
    builder.send("S1", true).constHex("0102030405060708").array(16);
    builder.receive("R1").immediateResponse("S1").constAscii("HELLO").skip(2);
  }
  return builder.build();
}

TEST(PortLockE2e, TwoWritesOnOneLineGoOneAfterTheOther) {
  test::SimProcess sim;
  ASSERT_FALSE(sim.Device().empty());
  const std::string link = sim.Dir() + "/by-id-line";
  ASSERT_EQ(::symlink(sim.Device().c_str(), link.c_str()), 0);
  const std::string in = test::WriteProject(sim.Dir(), Frames());

  test::RunResult first;
  test::RunResult second;
  std::thread a([&] {
    first = test::RunKora({"write", "--port", sim.Device(), "--slot", "1", "--what", "all", in});
  });
  std::thread b([&] {
    second = test::RunKora({"write", "--port", link, "--slot", "2", "--what", "all", in});
  });
  a.join();
  b.join();
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(second.exitCode, 0) << second.err;

  // Each session runs from its connect to its disconnect before the next begins.
  int open = 0;
  int sessions = 0;
  for (const std::string& request : sim.Requests()) {
    if (request.rfind("<STX>yCFF", 0) == 0) {
      EXPECT_EQ(open, 0) << "a second connect inside a session";
      ++open;
      ++sessions;
    } else if (request.rfind("<STX>yDFF", 0) == 0) {
      --open;
    } else {
      EXPECT_EQ(open, 1) << "a request outside a session: " << request;
    }
  }
  EXPECT_EQ(sessions, 2);
  // Each run let go of the line: no lock file is left.
  EXPECT_NE(::access(PortLockPath(CanonicalPortName(sim.Device())).c_str(), F_OK), 0);
}

// A line held longer than kora waits: it gives up, naming the line and who
// holds it, and sends nothing.
TEST(PortLockE2e, AHeldLineIsGivenUpAfterTheLockTimeout) {
  test::SimProcess sim;
  ASSERT_FALSE(sim.Device().empty());
  const std::string in = test::WriteProject(sim.Dir(), Frames());
  PortLock held;
  std::string error;
  ASSERT_TRUE(held.Acquire(sim.Device(), WaitMode::Blocking, std::chrono::milliseconds(0), error))
      << error;
  const auto result = test::RunKora({"write", "--port", sim.Device(), "--slot", "1", "--what",
                                     "all", "--lock-timeout", "0.3", in});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(
      result.err.find("Communication Error: Can't open port\n" + sim.Device() +
                      ": the line is in use by process " + std::to_string(::getpid()) + " (" +
                      program_invocation_short_name + "); gave up after waiting 0.3 s for it"),
      std::string::npos)
      << result.err;
  EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
}  // namespace kora
