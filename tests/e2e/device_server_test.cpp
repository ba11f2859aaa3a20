// kora through a real serial device server: ser2net in front of kora-sim on a
// pseudo-terminal, with an RFC 2217 accepter and a raw TCP accepter.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <QCoreApplication>
#include <QTimer>

#include "image/file_io.h"
#include "image/project_file.h"
#include "link/connection.h"
#include "link/transfer.h"
#include "missing_tool.h"
#include "online/line_messages.h"
#include "port/locking_port.h"
#include "project_builder.h"
#include "project_files.h"
#include "remote/remote_exchange.h"
#include "ser2net_process.h"
#include "sim_process.h"

namespace kora {
namespace {

using test::ReadBytes;
using test::WriteProject;

using namespace std::chrono_literals;

using test::FreePort;
using test::kSer2net;
using test::Ser2net;

class DeviceServer : public ::testing::Test {
 protected:
  void SetUp() override {
    KORA_SKIP_WITHOUT_TOOL(::access(kSer2net, X_OK) == 0, "ser2net is not installed");
  }
};

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Over both accepters, in both layouts: more than a thousand blocks each way,
// whose data holds every byte value, 0xFF included.
TEST_F(DeviceServer, LargestProjectGoesThereAndBack) {
  for (const LinkType layout : {LinkType::Kora, LinkType::Korax}) {
    test::SimProcess sim;
    Ser2net server(sim.Dir(), sim.Device());
    ASSERT_TRUE(server.Ready()) << server.Problem();
    const std::string in = WriteProject(sim.Dir(), test::LargestProject(layout));
    for (const std::string& device : {server.Rfc2217(), server.Raw()}) {
      SCOPED_TRACE(device + (layout == LinkType::Kora ? " KORA" : " KORAX"));
      const auto written =
          test::RunKora({"write", "--port", device, "--slot", "4", "--what", "all", in});
      ASSERT_EQ(written.exitCode, 0) << written.err;
      const std::string out = sim.Dir() + "/out.kor";
      const auto read =
          test::RunKora({"read", "--port", device, "--slot", "4", "--what", "all", "-o", out});
      ASSERT_EQ(read.exitCode, 0) << read.err;
      EXPECT_EQ(ReadBytes(out), ReadBytes(in));
    }
  }
}

int argc = 1;
char name[] = "device_server_test";
char* argv[] = {name, nullptr};
QCoreApplication app(argc, argv);

// In the editor's wait mode, timers keep running while the link waits on the
// server, and the remote setting's 0xFF bytes come through.
TEST_F(DeviceServer, EventLoopWaitsLetTimersRun) {
  test::SimProcess sim({"--baud", "38400"});
  Ser2net server(sim.Dir(), sim.Device());
  ASSERT_TRUE(server.Ready()) << server.Problem();
  CpuConnection cpu;
  cpu.devices[0] = server.Rfc2217();
  cpu.makePort = [] { return MakeLockingPort(WaitMode::EventLoop); };
  RecordingPrompter prompter;
  PromptedLine events(prompter);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(5);
  ASSERT_FALSE(ConnectCpu(cpu, events, nullptr).Failed());
  std::vector<uint8_t> image(600, 0xFF);
  TransferWatcher watcher;
  EXPECT_FALSE(SendImage(cpu, events, watcher, 0, DataKind::BasicParameters, image).Failed());
  EXPECT_TRUE(DisconnectCpu(cpu, events).done);
  EXPECT_GT(ticks, 10);

  auto port = MakeLockingPort(WaitMode::EventLoop);
  SteadyClock clock;
  RemoteLink link{*port, clock, server.Rfc2217(), cpu, events};
  const RemoteSettings written{63, 0, 0xFFFF, 2, 6};
  ASSERT_TRUE(!RemoteWrite(link, written).Failed()) << prompter.shown.back().text;
  EXPECT_EQ(RemoteRead(link).settings, written) << prompter.shown.back().text;
}

// The remote setting asks the server for 56000 baud, and the line runs at it;
// over raw TCP a silent answer says what the server must be set to.
TEST_F(DeviceServer, RemoteSettingRunsAt56000) {
  const std::string speeds = test::TempDir() + "/speeds";
  {
    test::SimProcess sim({"--speed-log", speeds});
    Ser2net server(sim.Dir(), sim.Device());
    ASSERT_TRUE(server.Ready()) << server.Problem();
    ASSERT_EQ(test::RunKora({"read", "--port", server.Rfc2217(), "--slot", "0", "--what", "basic",
                             "-o", sim.Dir() + "/basic.kor"})
                  .exitCode,
              1);  // an empty module: the point is the line speed of the CPU link
    const auto written =
        test::RunKora({"remote", "write", "--port", server.Rfc2217(), "--self", "12", "--mother",
                       "3", "--interval", "65535", "--emergency", "user", "--media", "2"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const auto read = test::RunKora({"remote", "read", "--port", server.Rfc2217()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.out.find("Self Station: 12\n"), std::string::npos) << read.out;
    // 65535 travels as two bytes of 0xFF, doubled on the telnet connection both ways.
    EXPECT_NE(read.out.find("Tx Interval (msec): 65535\n"), std::string::npos) << read.out;
  }
  EXPECT_EQ(Lines(speeds), (std::vector<std::string>{"38400", "56000"}));

  test::SimProcess silent({"--remote-fault", "silent"});
  Ser2net server(silent.Dir(), silent.Device());
  ASSERT_TRUE(server.Ready()) << server.Problem();
  const auto read = test::RunKora({"remote", "read", "--port", server.Raw()});
  EXPECT_EQ(read.exitCode, 1);
  EXPECT_NE(read.err.find("\n" + server.Raw() +
                          ": nothing came back; over raw TCP the server sets the line, and it "
                          "must be set to 56000 baud"),
            std::string::npos)
      << read.err;
}

// Each way of not reaching the module says so, naming host and port.
TEST_F(DeviceServer, EachFailureHasItsOwnSecondLine) {
  const int closed = FreePort();
  // Takes connections (the kernel completes them) and never says a word.
  const int mute = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(mute, 4), 0);
  socklen_t size = sizeof address;
  ::getsockname(mute, reinterpret_cast<sockaddr*>(&address), &size);
  const std::string silent = "rfc2217://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  const std::string refused = "rfc2217://127.0.0.1:" + std::to_string(closed);
  test::SimProcess sim;
  Ser2net server(sim.Dir(), sim.Device());
  ASSERT_TRUE(server.Ready()) << server.Problem();
  struct Case {
    std::string device;
    std::string err;
  } cases[] = {
      {refused, "Communication Error: Can't open port\n" + refused + ": 127.0.0.1:" +
                    std::to_string(closed) + " refused the connection (no server listens there)\n"},
      {"tcp://no-such-host.invalid:2001",
       "Communication Error: Can't open port\ntcp://no-such-host.invalid:2001: the name "
       "no-such-host.invalid does not resolve\n"},
      {"tcp://127.0.0.1",
       "Communication Error: Can't open port\ntcp://127.0.0.1: a network port "
       "is written rfc2217://HOST:PORT or tcp://HOST:PORT\n"},
      {silent, "No Response: Time Out Error.\n" + silent +
                   ": the server has sent nothing since the connection opened\n"},
      {server.PlainTelnet(), "Communication Error: SET COMM STATE Error\n" + server.PlainTelnet() +
                                 ": the server does not take line settings (no RFC 2217); use "
                                 "tcp:// with the server set to 38400 baud\n"},
  };
  const std::string in = WriteProject(test::TempDir(), test::ProjectBuilder().build());
  for (const Case& c : cases) {
    const auto result =
        test::RunKora({"write", "--port", c.device, "--slot", "0", "--what", "basic", in});
    EXPECT_EQ(result.exitCode, 1) << c.device;
    EXPECT_EQ(result.err, c.err);
  }
  // The remote setting's own message gets the same second line.
  const auto remote = test::RunKora({"remote", "read", "--port", refused});
  EXPECT_EQ(remote.exitCode, 1);
  EXPECT_EQ(remote.err, cases[0].err);
  ::close(mute);
}

// The server goes away in the middle of a paced write: kora ends at once with
// the dropped connection named, long before the block's time limit.
TEST_F(DeviceServer, ServerStoppedMidTransfer) {
  test::SimProcess sim({"--baud", "38400"});
  Ser2net server(sim.Dir(), sim.Device());
  ASSERT_TRUE(server.Ready()) << server.Problem();
  const std::string in = WriteProject(sim.Dir(), test::LargestProject(LinkType::Kora));
  test::RunResult result;
  std::chrono::steady_clock::time_point ended;
  std::thread kora([&] {
    result = test::RunKora(
        {"write", "--quiet", "--port", server.Rfc2217(), "--slot", "2", "--what", "frames", in});
    ended = std::chrono::steady_clock::now();
  });
  EXPECT_TRUE(sim.WaitForRequests(6, 20000));
  const auto stopped = std::chrono::steady_clock::now();
  server.Stop();
  kora.join();
  const std::chrono::duration<double> took = ended - stopped;
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "No Response: Time Out Error.\n" + server.Rfc2217() +
                            ": the server closed the connection\nWrite failed after 3 of 1092 "
                            "blocks; the module's frame area may be incomplete.\n");
  EXPECT_LT(took.count(), 2.0);
}

// A server killed mid-write leaves the module's last answer on the line; the
// next run, through the server started again, must not take it for its own.
TEST_F(DeviceServer, ServerKilledMidWriteLeavesNothingForTheNextRun) {
  test::SimProcess sim({"--baud", "38400"});
  Ser2net server(sim.Dir(), sim.Device());
  ASSERT_TRUE(server.Ready()) << server.Problem();
  const std::string large = WriteProject(sim.Dir(), test::LargestProject(LinkType::Kora));
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const size_t before = sim.Requests().size();
    test::RunResult result;
    std::thread kora([&] {
      result = test::RunKora(
          {"write", "--port", server.Rfc2217(), "--slot", "2", "--what", "frames", large});
    });
    const bool midWrite = sim.WaitForRequests(before + 6, 20000);
    server.Kill();
    kora.join();
    ASSERT_TRUE(midWrite) << "the write ended early: " << result.err;
    EXPECT_EQ(result.exitCode, 1) << result.err;
    ASSERT_TRUE(server.Restart());
  }
  const std::string in = WriteProject(
      test::TempDir(), test::ProjectBuilder().group("G1").receive("R1").constHex("0102").build());
  const auto written =
      test::RunKora({"write", "--port", server.Rfc2217(), "--slot", "2", "--what", "all", in});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const std::string out = sim.Dir() + "/back.kor";
  const auto read = test::RunKora(
      {"read", "--port", server.Rfc2217(), "--slot", "2", "--what", "all", "-o", out});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(ReadBytes(out), ReadBytes(in));
}

}  // namespace
}  // namespace kora
