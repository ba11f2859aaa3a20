// What kora write, read, verify and remote leave behind when they end early:
// a signal, a failed step; and their --json results.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <fstream>
#include <thread>

#include "image/project_json.h"
#include "project_builder.h"
#include "project_files.h"
#include "sim_process.h"

namespace kora {
namespace {

using namespace std::chrono_literals;

QJsonObject Json(const std::string& text) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// kora started in the background, stderr to a file; waited for by its PID.
class Background {
 public:
  Background(const std::vector<std::string>& arguments, const std::string& errPath) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      ::dup2(::open("/dev/null", O_WRONLY), 1);
      std::vector<std::string> argv = {test::BinDir() + "/kora"};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~Background() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // Ended by a signal rather than by exit (valid after Wait).
  bool Killed() const { return WIFSIGNALED(status_); }
  int Wait() {
    int status = 0;
    if (::waitpid(pid_, &status, 0) == pid_) status_ = status;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Waits, within a bounded time, until the simulator has had n requests.
bool SawRequests(const test::SimProcess& sim, size_t n) {
  return sim.WaitForRequests(n, 20000);
}

struct SignalCase {
  const char* name;
  const char* command;
  int signal;
  int exitCode;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SignalDuringTransfer : public ::testing::TestWithParam<SignalCase> {};

// A signal mid-transfer: the abort request at the next block, the
// disconnect, "cancelled", 128 + the signal; the old file untouched and the
// trace whole.
TEST_P(SignalDuringTransfer, AbortsDisconnectsAndExits) {
  const SignalCase& c = GetParam();
  // Paced, so that the signal comes while blocks are still on their way.
  test::SimProcess sim({"--baud", "38400"});
  test::ProjectBuilder builder;
  for (int g = 0; g < 16; ++g) {
    builder.group("G" + std::to_string(g));
    builder.send("S1", true).constHex("0102030405").array(8);
    builder.receive("R1").immediateResponse("S1").constAscii("HELLO").skip(2);
  }
  const std::string in = test::WriteProject(sim.Dir(), builder.build(), "in.kor");
  const std::string out = sim.Dir() + "/out.kor";
  const std::string trace = sim.Dir() + "/trace";
  {
    std::ofstream old(out);
    old << "old content";
  }
  // read and verify need a module that holds the frames.
  if (std::string(c.command) != "write") {
    ASSERT_EQ(
        test::RunKora({"write", "--port", sim.Device(), "--slot", "2", "--what", "frames", in})
            .exitCode,
        0);
  }
  const size_t before = sim.Requests().size();
  std::vector<std::string> arguments = {c.command, "--quiet", "--port", sim.Device(), "--slot",
                                        "2",       "--what",  "frames", "--trace",    trace};
  if (std::string(c.command) == "read") {
    arguments.insert(arguments.end(), {"-o", out});
  } else {
    arguments.push_back(in);
  }
  Background kora(arguments, sim.Dir() + "/err");
  ASSERT_TRUE(SawRequests(sim, before + 4));
  kora.Signal(c.signal);
  EXPECT_EQ(kora.Wait(), c.exitCode);
  // The module's answer to the abort request may still be on the line when
  // the disconnect asks: the exchange's own matter, not the command's.
  const std::string err = Slurp(sim.Dir() + "/err");
  EXPECT_TRUE(err.ends_with("cancelled\n")) << err;
  EXPECT_EQ(Slurp(out), "old content");
  const std::vector<std::string> requests = sim.Requests();
  ASSERT_GT(requests.size(), before + 4);
  // The abort sub-command of frame data, then
  // the disconnect.
  const std::string abort = requests[requests.size() - 2];
  EXPECT_TRUE(abort.starts_with("<STX>z*")) << abort;
  EXPECT_EQ(requests.back(), "<STX>yDFF49<ETX>");
  const std::string lines = Slurp(trace);
  EXPECT_TRUE(lines.ends_with(" -- close " + sim.Device() + "\n"))
      << lines.substr(lines.size() - 200);
  EXPECT_EQ(sim.Stop(), 0);
}

const SignalCase kSignals[] = {
    {"WriteInterrupted", "write", SIGINT, 130},
    {"ReadTerminated", "read", SIGTERM, 143},
    {"VerifyInterrupted", "verify", SIGINT, 130},
};

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringTransfer, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });

// The remote setting is one request and its answer: a signal ends the
// command once the exchange is over, the port closed.
TEST(LinkCliResults, SignalDuringRemoteRead) {
  test::SimProcess sim({"--remote-fault", "silent"});
  Background kora({"remote", "read", "--port", sim.Device()}, sim.Dir() + "/err");
  ASSERT_TRUE(SawRequests(sim, 1));
  kora.Signal(SIGTERM);
  EXPECT_EQ(kora.Wait(), 143);
  const std::string err = Slurp(sim.Dir() + "/err");
  EXPECT_TRUE(err.ends_with("\ncancelled\n")) << err;
  EXPECT_EQ(sim.Stop(), 0);
}

// A second signal ends kora at once, as it would without the first; a
// SIGINT and then a SIGTERM, since two of a kind pending at once are one.
TEST(LinkCliResults, ASecondSignalEndsAtOnce) {
  test::SimProcess sim({"--remote-fault", "silent"});
  Background kora({"remote", "read", "--port", sim.Device()}, sim.Dir() + "/err");
  ASSERT_TRUE(SawRequests(sim, 1));
  const auto sent = std::chrono::steady_clock::now();
  kora.Signal(SIGINT);
  kora.Signal(SIGTERM);
  // Which of the two is taken first is the kernel's choice; the other kills.
  const int status = kora.Wait();
  EXPECT_TRUE(kora.Killed());
  EXPECT_TRUE(status == 128 + SIGINT || status == 128 + SIGTERM) << status;
  // Long before the remote setting's 3 s time limit.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s);
  EXPECT_EQ(sim.Stop(), 0);
}

// A step that fails after the data came: the read project is not saved, the
// comparison gives no verdict of its own.
TEST(LinkCliResults, AFailedDisconnectKeepsTheOldFileAndNamesTheStep) {
  // The write disconnects cleanly; the read and the verify do not.
  test::SimProcess sim({"--fault", "disconnect:nak=01@2", "--fault", "disconnect:nak=01@3"});
  const std::string in = test::WriteProject(sim.Dir(), test::ProjectBuilder().group("G").build());
  ASSERT_EQ(
      test::RunKora({"write", "--port", sim.Device(), "--slot", "0", "--what", "all", in}).exitCode,
      0);
  const std::string out = sim.Dir() + "/old.kor";
  {
    std::ofstream old(out);
    old << "old content";
  }
  const auto read = test::RunKora(
      {"read", "--quiet", "--port", sim.Device(), "--slot", "0", "--what", "all", "-o", out});
  EXPECT_EQ(read.exitCode, 1);
  EXPECT_NE(read.err.find("kora read: read in full, but the disconnect failed; " + out +
                          " was not written\n"),
            std::string::npos)
      << read.err;
  EXPECT_EQ(Slurp(out), "old content");

  const auto verify = test::RunKora(
      {"verify", "--json", "--port", sim.Device(), "--slot", "0", "--what", "all", in});
  EXPECT_EQ(verify.exitCode, 2);
  EXPECT_NE(verify.err.find("kora verify: compared (the same), but the disconnect failed\n"),
            std::string::npos)
      << verify.err;
  const QJsonObject result = Json(verify.out);
  EXPECT_EQ(result["version"].toInt(), 1);
  EXPECT_EQ(result["step"].toString(), "disconnect");
  EXPECT_TRUE(result["error"].toString().startsWith("Response NAK: ")) << verify.out;
  EXPECT_FALSE(result.contains("same"));
}

TEST(LinkCliResults, JsonShapes) {
  test::SimProcess sim;
  const Project project = test::ProjectBuilder()
                              .linkType(LinkType::Korax)
                              .group("G1")
                              .send("S1")
                              .constHex("0102")
                              .build();
  const std::string in = test::WriteProject(sim.Dir(), project);
  const auto line = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = {"--json", "--port", sim.Device(), "--slot",
                                          "4",      "--what", "all"};
    more.insert(more.begin() + 1, arguments.begin(), arguments.end());
    return test::RunKora(more);
  };

  const auto written = line({"write", in});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(written.err, "");  // --json leaves out the status lines
  EXPECT_EQ(Json(written.out), (QJsonObject{{"version", 1},
                                            {"written", true},
                                            {"verified", false},
                                            {"same", QJsonValue::Null},
                                            {"differences", QJsonArray()},
                                            {"changes", QJsonArray()}}));
  const auto verified = line({"write", "--verify", in});
  EXPECT_EQ(verified.exitCode, 0) << verified.err;
  EXPECT_EQ(Json(verified.out)["verified"].toBool(), true);
  EXPECT_EQ(Json(verified.out)["same"].toBool(), true);

  const auto same = line({"verify", in});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(Json(same.out), (QJsonObject{{"version", 1},
                                         {"same", true},
                                         {"differences", QJsonArray()},
                                         {"changes", QJsonArray()},
                                         {"moduleLinkType", "KORAX"}}));

  const auto read = line({"read"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  const QJsonObject readJson = Json(read.out);
  EXPECT_EQ(readJson["slot"].toInt(), 4);
  EXPECT_EQ(readJson["what"].toString(), "all");
  EXPECT_EQ(readJson["linkType"].toString(), "KORAX");
  EXPECT_EQ(readJson["project"].toObject()["groups"].toArray().size(), 1);

  // Trouble: the message on stderr and in the object, with its step.
  const auto none = test::RunKora(
      {"verify", "--json", "--port", sim.Dir() + "/none", "--slot", "0", "--what", "all", in});
  EXPECT_EQ(none.exitCode, 2);
  const QJsonObject error = Json(none.out);
  EXPECT_EQ(error["step"].toString(), "open");
  EXPECT_TRUE(error["error"].toString().startsWith("Communication Error: Can't open port"))
      << none.out;
  EXPECT_NE(none.err.find("Can't open port"), std::string::npos);
  const auto unwritten = test::RunKora(
      {"write", "--json", "--port", sim.Dir() + "/none", "--slot", "0", "--what", "all", in});
  EXPECT_EQ(unwritten.exitCode, 1);
  const QJsonObject notWritten = Json(unwritten.out);
  EXPECT_EQ(notWritten["written"], QJsonValue(false)) << unwritten.out;
  EXPECT_EQ(notWritten["step"].toString(), "open");
  EXPECT_EQ(notWritten["version"].toInt(), 1);
  EXPECT_EQ(sim.Stop(), 0);

  test::SimProcess faulty({"--fault", "read:bcc@2"});
  ASSERT_EQ(test::RunKora({"write", "--port", faulty.Device(), "--slot", "1", "--what", "all", in})
                .exitCode,
            0);
  const auto failedRead =
      test::RunKora({"read", "--json", "--port", faulty.Device(), "--slot", "1", "--what", "all"});
  EXPECT_EQ(failedRead.exitCode, 1);
  EXPECT_EQ(Json(failedRead.out), (QJsonObject{{"version", 1},
                                               {"error", "Communication Error: BCC is incorrect. "},
                                               {"step", "read"}}));
  // A slot never written answers, but holds nothing that loads: a step of its own.
  const auto nothing =
      test::RunKora({"read", "--json", "--port", faulty.Device(), "--slot", "6", "--what", "all"});
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_EQ(Json(nothing.out)["step"].toString(), "load") << nothing.out;
  EXPECT_TRUE(Json(nothing.out)["error"].toString().startsWith("Kora Editor: The module holds no"))
      << nothing.out;
}

}  // namespace
}  // namespace kora
