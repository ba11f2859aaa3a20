// Two kora runs on one line, through two spellings of it: one waits for the
// other, and the line carries one session after the other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include <thread>

#include "port/port_lock.h"
#include "port/port_name.h"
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
  EXPECT_NE(::access(PortLockPath(LineKey(sim.Device())).c_str(), F_OK), 0);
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

// Ctrl+C while kora deploy waits for a line that another user holds ends the
// wait at once; nothing goes out on the line.
TEST(PortLockE2e, AnInterruptEndsDeploysWaitForTheLine) {
  test::SimProcess sim;
  ASSERT_FALSE(sim.Device().empty());
  test::WriteProject(sim.Dir(), Frames(), "plant.kor");
  const std::string plan = sim.Dir() + "/plan.json";
  std::ofstream(plan) << "{\"targets\": [{\"port\": \"" << sim.Device()
                      << "\", \"slot\": 0, \"project\": \"plant.kor\"}]}\n";
  PortLock held;
  std::string error;
  ASSERT_TRUE(held.Acquire(sim.Device(), WaitMode::Blocking, std::chrono::milliseconds(0), error))
      << error;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t kora = ::fork();
  ASSERT_GE(kora, 0);
  if (kora == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    const std::string program = test::BinDir() + "/kora";
    ::execl(program.c_str(), program.c_str(), "deploy", plan.c_str(), "--lock-timeout", "600",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // "started" comes once the handlers are in place, just before the line is opened.
  std::string text;
  char c = 0;
  while (text.find("started\n") == std::string::npos && ::read(out[0], &c, 1) == 1) text += c;
  const auto interrupted = std::chrono::steady_clock::now();
  ::kill(kora, SIGINT);
  while (::read(out[0], &c, 1) == 1) text += c;
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(kora, &status, 0), kora);
  EXPECT_LT(std::chrono::steady_clock::now() - interrupted, std::chrono::seconds(60));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("the line is in use by process " + std::to_string(::getpid())),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("waiting for it was cancelled"), std::string::npos) << text;
  EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace
}  // namespace kora
