// The real serial adapter against kora-sim over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>

#include "link/connection.h"
#include "link/exchange.h"
#include "link/transfer.h"
#include "online/line_messages.h"
#include "port/locking_port.h"
#include "project_builder.h"
#include "sim_process.h"

namespace kora {
namespace {

// The set-up shared by most tests here: a connection aimed at the simulator's device, with
// messages recorded instead of shown. Members are built in declaration order, so prompter has to
// stay above events, which is constructed from it.
struct Line {
  explicit Line(const test::SimProcess& sim) {
    cpu.devices[0] = sim.Device();
    // A test that needs another wait mode replaces this factory before it calls ConnectCpu.
    cpu.makePort = [] { return MakeLockingPort(WaitMode::Blocking); };
  }
  CpuConnection cpu;
  RecordingPrompter prompter;
  PromptedLine events{prompter};
};

// Flattens each recorded message to "title: text", so one vector comparison checks wording, order
// and count, and an unexpected extra message fails the test too.
std::vector<std::string> Texts(const RecordingPrompter& prompter) {
  std::vector<std::string> texts;
  for (const auto& m : prompter.shown) texts.push_back(m.title + ": " + m.text);
  return texts;
}

// QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these are
// globals defined ahead of app. Within one source file globals are initialised from top to bottom,
// so app exists before a test runs.
int argc = 1;
char name[] = "link_line_test";
char* argv[] = {name, nullptr};
QCoreApplication app(argc, argv);

TEST(LinkLine, ConnectAndDisconnect) {
  test::SimProcess sim;
  Line line(sim);
  ASSERT_TRUE(!ConnectCpu(line.cpu, line.events, nullptr).Failed())
      << ::testing::PrintToString(Texts(line.prompter));
  EXPECT_TRUE(DisconnectCpu(line.cpu, line.events).done);
  EXPECT_FALSE(line.cpu.IsOpen());
  EXPECT_EQ(Texts(line.prompter), std::vector<std::string>{"Connect: Connection is completed."});
  EXPECT_EQ(sim.Requests(), (std::vector<std::string>{"<STX>yCFF48<ETX>", "<STX>yDFF49<ETX>"}));
}

TEST(LinkLine, RedundantCpuIsSelectedFirst) {
  test::SimProcess sim;
  Line line(sim);
  line.cpu.mode = CpuMode::RedundancyA;
  // The callback changes the mode from A to B, so the check of connectedMode below can tell the
  // mode chosen here from the one set beforehand.
  ASSERT_TRUE(!ConnectCpu(line.cpu, line.events, [](CpuMode& mode) {
                 mode = CpuMode::RedundancyB;
                 return true;
               }).Failed());
  EXPECT_EQ(line.cpu.connectedMode, CpuMode::RedundancyB);
  (void)DisconnectCpu(line.cpu, line.events);
  EXPECT_EQ(sim.Requests(),
            (std::vector<std::string>{"<STX>v1A7<ETX>", "<STX>yCFF48<ETX>", "<STX>yDFF49<ETX>"}));
}

// Asks to cancel at the n-th point between blocks.
struct CancelAt : TransferWatcher {
  explicit CancelAt(int n) : n(n) {}
  // Equality makes this true once only: with n = 3 the calls answer false, false, true, and false
  // again from then on.
  bool CancelRequested() override { return ++asked == n; }
  int n;
  int asked = 0;
};

TEST(LinkLine, CancelSendsTheAbortAndTheNextExchangeIsClean) {
  test::SimProcess sim;
  Line line(sim);
  ASSERT_TRUE(!ConnectCpu(line.cpu, line.events, nullptr).Failed());
  std::vector<uint8_t> image(200, 0x11);
  CancelAt watcher(3);
  // A cancelled transfer counts as failed, yet it adds no message: the list checked below still
  // holds the connect text alone.
  EXPECT_EQ(!SendImage(line.cpu, line.events, watcher, 4, DataKind::FrameData, image).Failed(), 0);
  // As when the user disconnects a moment later: the abort's answer waits in
  // the receive queue and must not be taken for the answer to the disconnect.
  ASSERT_TRUE(line.cpu.port->WaitForBytes(3000));
  EXPECT_TRUE(DisconnectCpu(line.cpu, line.events).done);
  EXPECT_EQ(Texts(line.prompter), std::vector<std::string>{"Connect: Connection is completed."});
  const auto requests = sim.Requests();
  // Stops the test here on a wrong count, since the lines below index up to requests[4]. The five
  // are the connect, two blocks, the abort and the disconnect.
  ASSERT_EQ(requests.size(), 5u);
  // Only the first 17 characters are compared, which leaves out the image data. The counter before
  // 3C runs 00, 01, 02, and the third request carries * where the blocks have 2: the third cancel
  // point comes before the third block is sent.
  EXPECT_EQ(requests[1].substr(0, 17), "<STX>z2044411003C");
  EXPECT_EQ(requests[2].substr(0, 17), "<STX>z2044411013C");
  EXPECT_EQ(requests[3].substr(0, 17), "<STX>z*044411023C");
  EXPECT_EQ(requests[4], "<STX>yDFF49<ETX>");
}

TEST(LinkLine, EventLoopWaitsAnswerToo) {
  test::SimProcess sim({"--baud", "38400"});
  Line line(sim);
  line.cpu.makePort = [] { return MakeLockingPort(WaitMode::EventLoop); };
  ASSERT_TRUE(!ConnectCpu(line.cpu, line.events, nullptr).Failed());
  std::vector<uint8_t> image(130, 0x22);
  TransferWatcher watcher;
  EXPECT_EQ(
      !SendImage(line.cpu, line.events, watcher, 0, DataKind::BasicParameters, image).Failed(), 1);
  EXPECT_TRUE(DisconnectCpu(line.cpu, line.events).done);
  EXPECT_EQ(Texts(line.prompter), std::vector<std::string>{"Connect: Connection is completed."});
}

TEST(LinkLine, ALineThatGoesAwayEndsTheExchange) {
  test::SimProcess sim;
  Line line(sim);
  ASSERT_TRUE(!ConnectCpu(line.cpu, line.events, nullptr).Failed());
  sim.Stop();
  const auto start = std::chrono::steady_clock::now();
  // Disconnecting reports done even though nobody is left to answer; the loss shows up as a
  // message, and the port is closed all the same.
  EXPECT_TRUE(DisconnectCpu(line.cpu, line.events).done);
  // Ends at once rather than polling the dead line until the limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_FALSE(line.cpu.IsOpen());
  EXPECT_EQ(Texts(line.prompter).back(),
            "No Response: Time Out Error.\nDEVICE: the device is no longer available");
}

// Ends the simulator at the n-th point between blocks, as when the cable is
// pulled or the far end hangs up in the middle of a transfer.
struct EndSimulatorAt : TransferWatcher {
  // Keeps a reference, so the simulator must outlive the watcher.
  EndSimulatorAt(test::SimProcess& sim, int n) : sim(sim), n(n) {}
  bool CancelRequested() override {
    // Stops the simulator once, then lets the transfer go on. Returning true would end it as a
    // cancel, and the dead line would not be what ends it.
    if (++asked == n) sim.Stop();
    return false;
  }
  test::SimProcess& sim;
  int n;
  int asked = 0;
};

// One combination of wait mode and direction; reading selects ReceiveImage, otherwise SendImage is
// tested.
struct GoneCase {
  WaitMode mode;
  bool reading;
};

class DeviceGone : public ::testing::TestWithParam<GoneCase> {};

// The transfer ends at once with the device named gone; the line then counts
// as disconnected and takes no disconnect request.
TEST_P(DeviceGone, DuringATransferTheLineIsDisconnected) {
  test::SimProcess sim;
  Line line(sim);
  const GoneCase c = GetParam();
  // Captures c by copy because the factory is stored in line, which is declared earlier and so
  // outlives c.
  line.cpu.makePort = [c] { return MakeLockingPort(c.mode); };
  ASSERT_TRUE(!ConnectCpu(line.cpu, line.events, nullptr).Failed());
  test::ProjectBuilder builder;
  builder.group("G1");
  // The image must span enough blocks to reach the fourth point between them. With fewer, the
  // simulator would keep running and the transfer would succeed.
  for (int f = 0; f < 8; ++f) builder.send("S" + std::to_string(f)).constHex("0102030405060708");
  Project project = builder.build();
  const Block image = BuildFrameBlock(project, ImageTarget::File, FrameArea::Primary).value();
  // Used for the preparing write of the reading case, so that the points counted by watcher all
  // belong to the read.
  TransferWatcher plain;
  EndSimulatorAt watcher(sim, 4);
  const auto start = std::chrono::steady_clock::now();
  if (c.reading) {
    // Gives the simulator an image to read back. This write falls inside the measured time as
    // well.
    ASSERT_TRUE(!SendImage(line.cpu, line.events, plain, 1, DataKind::FrameData, image).Failed());
    Selection selection;
    EXPECT_FALSE(
        ReceiveImage(line.cpu, line.events, watcher, project, selection, 1, DataKind::FrameData)
            .ok);
  } else {
    EXPECT_FALSE(
        !SendImage(line.cpu, line.events, watcher, 1, DataKind::FrameData, image).Failed());
  }
  // Well before the 3 s an answer is waited for, however loaded the machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(kExchangeLimitMs / 2));
  EXPECT_FALSE(line.cpu.IsOpen());
  EXPECT_EQ(CpuLabelText(line.cpu), "") << "the status shows no CPU";
  // Called on a line that is already closed: it still reports done and, as the exact list below
  // shows, adds no second message.
  EXPECT_TRUE(DisconnectCpu(line.cpu, line.events).done);
  EXPECT_EQ(Texts(line.prompter),
            (std::vector<std::string>{
                "Connect: Connection is completed.",
                "No Response: Time Out Error.\nDEVICE: the device is no longer available"}));
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, DeviceGone,
    ::testing::Values(GoneCase{WaitMode::Blocking, false}, GoneCase{WaitMode::EventLoop, false},
                      GoneCase{WaitMode::Blocking, true}, GoneCase{WaitMode::EventLoop, true}),
    [](const auto& info) {
      // Builds the test name suffixes, such as WriteBlocking or ReadEventLoop. GoogleTest needs
      // them unique and made of letters, digits or underscores.
      return std::string(info.param.reading ? "Read" : "Write") +
             (info.param.mode == WaitMode::Blocking ? "Blocking" : "EventLoop");
    });

// Needs no simulator: the open itself fails, and makePort is left as CpuConnection sets it up.
TEST(LinkLine, MissingDeviceIsReported) {
  CpuConnection cpu;
  cpu.devices[0] = "/dev/kora-no-such-device";
  RecordingPrompter prompter;
  PromptedLine events(prompter);
  EXPECT_FALSE(!ConnectCpu(cpu, events, nullptr).Failed());
  EXPECT_EQ(Texts(prompter), std::vector<std::string>{"Communication Error: Can't open port\n"
                                                      "/dev/kora-no-such-device: no such device"});
}

}  // namespace
}  // namespace kora
