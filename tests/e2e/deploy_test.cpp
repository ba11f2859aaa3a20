// kora deploy against several kora-sim at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "devices.h"
#include "image/file_io.h"
#include "image/project_file.h"
#include "project_builder.h"
#include "project_files.h"
#include "sim_process.h"

namespace kora {
namespace {

using test::ReadBytes;
using test::WriteProject;

using namespace std::chrono_literals;

std::string Target(const std::string& port, int slot, const std::string& extra = "") {
  return "{\"port\": \"" + port + "\", \"slot\": " + std::to_string(slot) +
         ", \"what\": \"all\", \"project\": \"plant.kor\"" + extra + "}";
}

std::string WritePlan(const std::string& dir, const std::vector<std::string>& targets) {
  std::string text = "{\"targets\": [";
  for (size_t i = 0; i < targets.size(); ++i) text += (i ? ",\n" : "\n") + targets[i];
  text += "]}\n";
  const std::string path = dir + "/plan.json";
  std::ofstream(path) << text;
  return path;
}

// Two slots behind one port, one on another port, one port that is not there:
// the three are written, the fourth fails with its message, and kora says so.
TEST(Deploy, WritesEveryTargetAndReportsEach) {
  test::SimProcess first;
  test::SimProcess second;
  const std::string dir = first.Dir();
  const std::string project = WriteProject(dir, test::LargestProject(LinkType::Kora), "plant.kor");
  const std::string plan = WritePlan(dir, {Target(first.Device(), 2), Target(first.Device(), 5),
                                           Target(second.Device(), 2, ", \"name\": \"press 2\""),
                                           Target(test::MissingDevice(), 0)});
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "table");
    std::vector<std::string> arguments = {"deploy", plan};
    if (json) arguments.push_back("--json");
    const auto result = test::RunKora(arguments);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string failure = "Communication Error: Can't open port";
    if (json) {
      EXPECT_NE(result.out.find("\"result\": \"" + failure + "\\n" + test::MissingDevice() +
                                ": no such device\""),
                std::string::npos)
          << result.out;
      EXPECT_NE(result.out.find("\"target\": \"press 2\""), std::string::npos) << result.out;
    } else {
      // The events on stderr, the table on stdout.
      EXPECT_NE(result.err.find("press 2: written\n"), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(test::MissingDevice() + " slot 0: " + failure), std::string::npos);
      EXPECT_NE(result.out.find("\nTARGET"), std::string::npos) << result.out;
    }
  }
  for (const auto& [sim, slot] : {std::pair{&first, "2"}, {&first, "5"}, {&second, "2"}}) {
    const std::string out = dir + "/back.kor";
    const auto read = test::RunKora(
        {"read", "--port", sim->Device(), "--slot", slot, "--what", "all", "-o", out});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(ReadBytes(out), ReadBytes(project));
  }
}

// One simulator ends in the middle: its target fails with the device named
// gone, and the others are written all the same.
TEST(Deploy, ASimulatorThatEndsFailsOnlyItsTarget) {
  std::vector<std::unique_ptr<test::SimProcess>> sims;
  for (int i = 0; i < 3; ++i)
    sims.push_back(
        std::make_unique<test::SimProcess>(std::vector<std::string>{"--baud", "115200"}));
  const std::string dir = sims[0]->Dir();
  WriteProject(dir, test::LargerThan4KiB(), "plant.kor");
  const std::string plan = WritePlan(
      dir,
      {Target(sims[0]->Device(), 0), Target(sims[1]->Device(), 0), Target(sims[2]->Device(), 0)});
  test::RunResult result;
  std::thread kora([&] { result = test::RunKora({"deploy", plan}); });
  sims[1]->WaitForRequests(6, 20000);
  sims[1]->Stop();
  kora.join();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find(sims[0]->Device() + " slot 0: written\n"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find(sims[2]->Device() + " slot 0: written\n"), std::string::npos);
  EXPECT_NE(result.err.find(sims[1]->Device() +
                            " slot 0: No Response: Time Out Error. DEVICE: the device is no "
                            "longer available\n"),
            std::string::npos)
      << result.err;
}

// A module that refuses the disconnect after taking the write: that target
// fails with the refusal, as kora write does, verified or not, and the one on
// the other line is written.
TEST(Deploy, ARefusedDisconnectFailsItsTarget) {
  for (const bool verify : {false, true}) {
    test::SimProcess refusing({"--fault", "disconnect:nak=01@1"});
    test::SimProcess plain;
    const std::string dir = refusing.Dir();
    WriteProject(dir, test::ProjectBuilder().group("G").build(), "plant.kor");
    const std::string plan =
        WritePlan(dir, {Target(refusing.Device(), 0), Target(plain.Device(), 0)});
    std::vector<std::string> args = {"deploy", plan};
    if (verify) args.push_back("--verify");
    const auto result = test::RunKora(args);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(
        result.err.find(plain.Device() + (verify ? " slot 0: verified\n" : " slot 0: written\n")),
        std::string::npos)
        << result.err;
    EXPECT_NE(
        result.err.find(refusing.Device() + " slot 0: Response NAK: Error Message 0x01 occured \n"),
        std::string::npos)
        << result.err;
  }
}

// With verify, what was written is read back and compared: a module that
// holds it is "verified", one whose read-back fails says why.
TEST(Deploy, VerifyReadsBackEachTarget) {
  test::SimProcess good;
  test::SimProcess faulty({"--fault", "read:bcc@1"});
  const std::string dir = good.Dir();
  WriteProject(dir, test::LargerThan4KiB(), "plant.kor");
  const std::string plan =
      WritePlan(dir, {Target(good.Device(), 0, ", \"verify\": true"), Target(faulty.Device(), 0)});
  const auto result = test::RunKora({"deploy", plan, "--verify"});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find(good.Device() + " slot 0: verified\n"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find(faulty.Device() + " slot 0: Communication Error: BCC is incorrect."),
            std::string::npos)
      << result.err;
}

// A plan is checked whole before any port is opened.
TEST(Deploy, ABadPlanOpensNoPort) {
  test::SimProcess sim;
  const std::string dir = sim.Dir();
  WriteProject(dir, test::ProjectBuilder().build(), "plant.kor");
  const std::string link = dir + "/by-id-line";
  ASSERT_EQ(::symlink(sim.Device().c_str(), link.c_str()), 0);
  struct Case {
    std::vector<std::string> targets;
    std::string err;
  } cases[] = {
      {{Target(sim.Device(), 1), Target(sim.Device(), 1)},
       "target 2: slot 1 behind " + sim.Device() + " is written twice (also by target 1, as " +
           sim.Device() + ")"},
      // One line in two spellings is one line.
      {{Target(sim.Device(), 1), Target(sim.Device(), 2), Target(link, 1)},
       "target 3: slot 1 behind " + link + " is written twice (also by target 1, as " +
           sim.Device() + ")"},
      {{Target("tcp://127.0.0.1:4001", 0), Target("rfc2217://localhost:4001", 0)},
       "target 2: slot 0 behind rfc2217://localhost:4001 is written twice (also by target 1, as "
       "tcp://127.0.0.1:4001)"},
      {{Target(sim.Device(), 1, ", \"cpu\": \"A\""), Target(sim.Device(), 1, ", \"cpu\": \"a\"")},
       "target 2: slot 1 behind " + sim.Device() + " is written twice"},
      {{Target(sim.Device(), 1),
        "{\"port\": \"" + sim.Device() + "\", \"slot\": 2, \"project\": \"missing.kor\"}"},
       "target 2: cannot read"},
      {{Target(sim.Device(), 8)}, "target 1: \"slot\" takes a number from 0 to 7"},
      {{Target(sim.Device(), 1, ", \"verify\": \"yes\"")},
       "target 1: \"verify\" takes true or false"},
      {{Target(sim.Device(), 1, ", \"check\": true")}, "target 1: unknown key \"check\""},
  };
  for (const Case& c : cases) {
    const auto result = test::RunKora({"deploy", WritePlan(dir, c.targets)});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
  }
  // A key named twice is not taken as its last value, and a plan that is no
  // regular file is not waited on.
  const std::string twice =
      "{\"port\": \"" + sim.Device() + "\", \"slot\": 1, \"slot\": 2, \"project\": \"plant.kor\"}";
  const auto duplicate = test::RunKora({"deploy", WritePlan(dir, {twice})});
  EXPECT_EQ(duplicate.exitCode, 2);
  EXPECT_NE(duplicate.err.find("targets[0].slot: duplicate key"), std::string::npos)
      << duplicate.err;
  const std::string fifo = dir + "/plan.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto notFile = test::RunKora({"deploy", fifo});
  EXPECT_EQ(notFile.exitCode, 2);
  EXPECT_NE(notFile.err.find("cannot read " + fifo), std::string::npos) << notFile.err;
  EXPECT_TRUE(sim.Requests().empty());
}

// Ctrl+C in the middle of paced writes: each transfer ends with the abort
// request at its next block and its port is closed with the disconnect; a
// target not yet begun is not begun.
TEST(Deploy, InterruptAbortsEveryTransfer) {
  test::SimProcess first({"--baud", "38400"});
  test::SimProcess second({"--baud", "38400"});
  const std::string dir = first.Dir();
  WriteProject(dir, test::LargestProject(LinkType::Kora), "plant.kor");
  const std::string plan = WritePlan(
      dir, {Target(first.Device(), 0), Target(first.Device(), 1), Target(second.Device(), 0)});
  const std::string outPath = dir + "/out";
  const pid_t kora = ::fork();
  if (kora == 0) {
    // The table on stdout and the events on stderr, both into one file.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    const std::string program = test::BinDir() + "/kora";
    ::execl(program.c_str(), program.c_str(), "deploy", plan.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(kora, 0);
  // Both lines busy: the interrupt meets two transfers under way.
  EXPECT_TRUE(first.WaitForRequests(6, 20000) && second.WaitForRequests(6, 20000));
  ::kill(kora, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(kora, &status, 0), kora);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  for (const test::SimProcess* sim : {&first, &second}) {
    const auto requests = sim->Requests();
    ASSERT_GE(requests.size(), 2u);
    // The abort sub-command: ")" for basic parameters, "*" for frame data.
    const std::string abort = requests[requests.size() - 2];
    EXPECT_TRUE(abort.rfind("<STX>z)", 0) == 0 || abort.rfind("<STX>z*", 0) == 0) << abort;
    EXPECT_EQ(requests.back(), "<STX>yDFF49<ETX>");
  }
  std::ifstream out(outPath);
  const std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(first.Device() + " slot 1: not started: cancelled\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace kora
