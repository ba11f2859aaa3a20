// The remote exchange through a real pseudo-terminal, with kora-sim on the
// far side: the serial port adapter, the exchange and kora remote.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <optional>
#include <thread>

#include "online/line_messages.h"
#include "port/locking_port.h"
#include "remote/remote_exchange.h"
#include "sim_process.h"

namespace kora {
namespace {

using test::RunKora;
using test::SimProcess;

// The first read checks that the start codes come through as raw numbers. They differ from the
// settings written next, so the second read can match only if the write reached the module.
TEST(RemoteEndToEnd, WriteThenReadBack) {
  // The module starts with codes outside the editor's lists.
  SimProcess sim({"--remote-values", "9,8,700,7,265"});
  ASSERT_FALSE(sim.Device().empty());
  auto port = MakeLockingPort(WaitMode::Blocking);
  ASSERT_NE(port, nullptr);
  SteadyClock clock;
  CpuConnection cpu;
  RecordingPrompter prompter;
  PromptedLine events{prompter};
  RemoteLink link{*port, clock, sim.Device(), cpu, events};
  EXPECT_EQ(RemoteRead(link).settings, (RemoteSettings{9, 8, 700, 7, 265}));
  // Drops whatever the first read told, so the two messages counted below belong to the write and
  // the second read.
  prompter.shown.clear();
  const RemoteSettings written{21, 5, 750, 0, 3};
  ASSERT_TRUE(!RemoteWrite(link, written).Failed());
  const auto read = RemoteRead(link).settings;
  // Stops the test before the optional is dereferenced if the read gave no settings.
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, written);
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[0].title, "쓰기 완료");
  EXPECT_EQ(prompter.shown[1].title, "읽기 완료");
  // The test itself neither opens nor closes the port, so this shows that the exchange gives the
  // device back when it is done.
  EXPECT_FALSE(port->IsOpen());
}

// Each row runs a fresh simulator with one fault; the read must give no settings and exactly one
// message. An answer cut short is told like no answer at all, and error=3 comes out as two hex
// digits, 0x03.
TEST(RemoteEndToEnd, EachFaultMeetsItsMessage) {
  struct Case {
    const char* name;
    const char* fault;
    const char* title;
    const char* text;
  } cases[] = {
      {"no answer", "silent", "No Response", "시간내 응답이 없습니다."},
      {"wrong start", "bad-start", "통신 에러", "손상된 데이타입니다!"},
      {"wrong block check", "bad-bcc", "통신 에러", "BCC is incorrect. "},
      {"error code", "error=3", "Response NAK", "Error Code 0x03가 수신 되었습니다."},
      {"short answer", "short", "No Response", "시간내 응답이 없습니다."},
  };
  for (const auto& c : cases) {
    SimProcess sim({"--remote-fault", c.fault});
    ASSERT_FALSE(sim.Device().empty()) << c.name;
    auto port = MakeLockingPort(WaitMode::Blocking);
    SteadyClock clock;
    CpuConnection cpu;
    RecordingPrompter prompter;
    PromptedLine events{prompter};
    RemoteLink link{*port, clock, sim.Device(), cpu, events};
    EXPECT_FALSE(RemoteRead(link).settings) << c.name;
    // With nothing shown, shown[0] below would be out of range. A failure here also ends the
    // remaining rows.
    ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter.shown[0].title, c.title) << c.name;
    EXPECT_EQ(prompter.shown[0].text, c.text) << c.name;
  }
}

// The event loop wait needs an application object, so one is built at file scope before the tests
// run. It keeps referring to argc and argv, which must therefore live as long as it does and be
// defined before it: within a file, such objects are initialised in order of definition.
int argc = 1;
char name[] = "remote_e2e_test";
char* argv[] = {name, nullptr};
QCoreApplication app(argc, argv);

// The simulator ends while the exchange waits for its answer: the wait ends at
// once, long before the time limit, and says the device is gone.
TEST(RemoteEndToEnd, ADeviceGoneEndsTheWaitAtOnce) {
  for (const WaitMode mode : {WaitMode::Blocking, WaitMode::EventLoop}) {
    SCOPED_TRACE(mode == WaitMode::Blocking ? "blocking" : "event loop");
    test::SimProcess sim({"--remote-fault", "silent"});
    auto port = MakeLockingPort(mode);
    SteadyClock clock;
    CpuConnection cpu;
    RecordingPrompter prompter;
    PromptedLine events{prompter};
    RemoteLink link{*port, clock, sim.Device(), cpu, events};
    std::chrono::steady_clock::time_point ended;
    // RemoteRead keeps this thread busy until it returns, so the simulator has to be ended from
    // another one.
    std::thread ender([&sim, &ended] {
      sim.WaitForRequests(1, 2000);
      sim.Stop();
      // Taken once Stop has waited for the process to end. RemoteRead may return before this
      // moment; the difference below is then negative and still under the limit.
      ended = std::chrono::steady_clock::now();
    });
    EXPECT_FALSE(RemoteRead(link).settings);
    const auto returned = std::chrono::steady_clock::now();
    // The join comes before ended is read, as the other thread writes it, and before an ASSERT can
    // leave the test, as destroying a thread that is still joinable ends the program.
    ender.join();
    // Well before the 3 s the exchange would wait for its answer, however
    // loaded the machine.
    EXPECT_LT(returned - ended, std::chrono::milliseconds(kRemoteTimeoutMs / 2));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "No Response");
    EXPECT_EQ(prompter.shown[0].text,
              "시간내 응답이 없습니다.\nDEVICE: the device is no longer available");
    EXPECT_FALSE(port->IsOpen());
  }
}

// The CPU link opens the device first; the exchange then gets a second port object for the same
// device and has to refuse.
TEST(RemoteEndToEnd, RefusedWhileCpuLinkHoldsTheDevice) {
  SimProcess sim;
  CpuConnection cpu;
  cpu.port = MakeLockingPort(WaitMode::Blocking);
  const PortError error = cpu.port->Open(sim.Device(), LineSettings{});
  ASSERT_FALSE(error.Failed()) << error.reason;
  auto port = MakeLockingPort(WaitMode::Blocking);
  SteadyClock clock;
  RecordingPrompter prompter;
  PromptedLine events{prompter};
  RemoteLink link{*port, clock, sim.Device(), cpu, events};
  const uint32_t start = clock.NowMs();
  // Reads as: the write must have failed.
  EXPECT_FALSE(!RemoteWrite(link, RemoteSettings{}).Failed());
  EXPECT_LT(clock.NowMs() - start, 1000u) << "refused at once";
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "통신 포트 열기 실패\n" + sim.Device() +
                                        ": the CPU link holds it open; disconnect first "
                                        "(Online / Disconnect)");
  EXPECT_TRUE(prompter.shown[0].ownerless);
}

// Each RunKora is a process of its own, so what one run writes can reach the next only through the
// simulator, which stays up for the whole test.
TEST(RemoteEndToEnd, KoraRemoteCommand) {
  SimProcess sim;
  const std::string device = sim.Device();
  const auto written = RunKora({"remote", "write", "--port", device, "--self", "9", "--mother", "2",
                                "--interval", "1000", "--emergency", "user", "--media", "6"});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  // The command line's lines are English, the status on stderr.
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(written.err, "Write Completed: The remote settings were written.\n");
  const auto read = RunKora({"remote", "read", "--port", device});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out,
            "Self Station: 9\nMother Station: 2\nTx Interval (msec): 1000\n"
            "Emergency Data: User Define\nMedia: FX/100M/FULL\n");
  EXPECT_EQ(read.err, "Read Completed: The remote settings were read.\n");
  const auto quiet = RunKora({"remote", "read", "--quiet", "--port", device});
  EXPECT_EQ(quiet.err, "");
  const auto json = RunKora({"remote", "read", "--json", "--port", device});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  // Compared as text, so the order of the keys and the final newline count too. The media stays a
  // code here, 6, where the plain output names it FX/100M/FULL.
  EXPECT_EQ(json.out,
            "{\"emergency\":\"user\",\"interval\":1000,\"media\":6,\"mother\":2,\"self\":9,"
            "\"version\":1}\n");
  EXPECT_EQ(json.err, "");

  // The station is typed as "5 " with a trailing blank and is not taken as 5. Refused input exits
  // with 2, a failed exchange with 1, as the next test shows.
  const auto refused = RunKora({"remote", "write", "--port", device, "--self", "5 ", "--mother",
                                "0", "--interval", "200", "--emergency", "clear", "--media", "0"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "Editing Error: Editing Error : the self station takes 0 to 63.\n");
}

// kora words each failure in English, and --json gives the same words.
TEST(RemoteEndToEnd, KoraRemoteFailureExitsWithOne) {
  struct Case {
    const char* fault;  // none: no such device
    std::string told;
  } const cases[] = {
      {"error=0x11", "Response NAK: Error Code 0x11 was received."},
      {"bad-start", "Communication Error: The data is damaged!"},
      {"bad-bcc", "Communication Error: BCC is incorrect. "},
      {"silent", "No Response: No response in time."},
      {nullptr, "Communication Error: Can't open port\n/dev/kora-no-such-device: no such device"},
  };
  for (const Case& c : cases) {
    // Optional because the last row runs without a simulator. It is built in place, since a
    // SimProcess cannot be copied.
    std::optional<SimProcess> sim;
    if (c.fault) sim.emplace(std::vector<std::string>{"--remote-fault", c.fault});
    const std::string device = sim ? sim->Device() : "/dev/kora-no-such-device";
    const auto read = RunKora({"remote", "read", "--port", device});
    EXPECT_EQ(read.exitCode, 1) << c.told;
    EXPECT_EQ(read.err, c.told + "\n");
    EXPECT_TRUE(read.out.empty()) << c.told;
    // The null check has to come first: a std::string must not be made from a null pointer.
    if (c.fault && std::string(c.fault) == "silent") continue;
    const auto json = RunKora({"remote", "read", "--json", "--port", device});
    EXPECT_EQ(json.err, c.told + "\n");
    // Output that is not valid JSON gives an empty object, so both checks below fail and print the
    // raw text.
    const QJsonObject answer =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(answer["error"].toString().toStdString(), c.told) << json.out;
    EXPECT_EQ(answer["step"].toString(), "read") << json.out;
  }
}

}  // namespace
}  // namespace kora
