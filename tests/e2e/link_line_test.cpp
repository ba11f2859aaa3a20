// The real serial adapter against kora-sim over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "link/connection.h"
#include "link/exchange.h"
#include "link/serial_port.h"
#include "link/transfer.h"
#include "sim_process.h"

namespace kora {
namespace {

struct Line {
  explicit Line(const test::SimProcess& sim) {
    cpu.devices[0] = sim.Device();
    cpu.makePort = [] { return MakeSerialPort(WaitMode::Blocking); };
  }
  CpuConnection cpu;
  RecordingPrompter prompter;
};

std::vector<std::string> Texts(const RecordingPrompter& prompter) {
  std::vector<std::string> texts;
  for (const auto& m : prompter.shown) texts.push_back(m.title + ": " + m.text);
  return texts;
}

int argc = 1;
char name[] = "link_line_test";
char* argv[] = {name, nullptr};
QCoreApplication app(argc, argv);

TEST(LinkLine, ConnectAndDisconnect) {
  test::SimProcess sim;
  Line line(sim);
  ASSERT_EQ(ConnectCpu(line.cpu, line.prompter, nullptr), 0)
      << ::testing::PrintToString(Texts(line.prompter));
  EXPECT_EQ(DisconnectCpu(line.cpu, line.prompter), 0);
  EXPECT_FALSE(line.cpu.IsOpen());
  EXPECT_EQ(Texts(line.prompter), std::vector<std::string>{"Connect: Connection is completed."});
  EXPECT_EQ(sim.Requests(), (std::vector<std::string>{"<STX>yCFF48<ETX>", "<STX>yDFF49<ETX>"}));
}

TEST(LinkLine, RedundantCpuIsSelectedFirst) {
  test::SimProcess sim;
  Line line(sim);
  line.cpu.mode = CpuMode::RedundancyA;
  ASSERT_EQ(ConnectCpu(line.cpu, line.prompter,
                       [](CpuMode& mode) {
                         mode = CpuMode::RedundancyB;
                         return true;
                       }),
            0);
  EXPECT_EQ(CpuStatusText(line.cpu), "CPU : Redundancy-B");
  DisconnectCpu(line.cpu, line.prompter);
  EXPECT_EQ(sim.Requests(),
            (std::vector<std::string>{"<STX>v1A7<ETX>", "<STX>yCFF48<ETX>", "<STX>yDFF49<ETX>"}));
}

TEST(LinkLine, MissingDeviceIsReported) {
  CpuConnection cpu;
  cpu.devices[0] = "/dev/kora-no-such-device";
  RecordingPrompter prompter;
  EXPECT_EQ(ConnectCpu(cpu, prompter, nullptr), -1);
  EXPECT_EQ(Texts(prompter), std::vector<std::string>{"Communication Error: Can't open port\n"
                                                      "/dev/kora-no-such-device: no such device"});
}

}  // namespace
}  // namespace kora
