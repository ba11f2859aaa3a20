/*
 * Runs the connect and disconnect sequences against a scripted port and compares the exact bytes
 * sent, the messages shown and the state left behind. A request is 0x02, a letter with its data,
 * two check digits and 0x03; the digits are the low byte of the sum of the characters between 0x02
 * and the digits, in hex. Answers are scripted before the call and used in order, one for each
 * request. The last tests need no port.
 */
#include "link/connection.h"

#include <gtest/gtest.h>

#include "link/exchange.h"
#include "link_fixture.h"

namespace kora {
namespace {

using test::kAckY;

TEST(Connect, SingleSendsTheConnectRequestFirst) {
  test::LinkFixture f;
  f.peer.Answer(kAckY);
  bool asked = false;
  // The callback would choose a CPU. It returns true, so an unwanted call shows in asked and not
  // as a cancelled connect.
  EXPECT_TRUE(test::Ok(ConnectCpu(f.cpu, f.events, [&](CpuMode&) { return asked = true; })));
  EXPECT_FALSE(asked);
  // In hex, y, C, F and F add up to 79 + 43 + 46 + 46 = 148, of which 48 is sent.
  EXPECT_EQ(f.peer.written, "\x02yCFF48\x03");
  EXPECT_EQ(f.peer.openedDevice, "/dev/ttyS0");
  ASSERT_EQ(f.prompter.shown.size(), 1u);
  EXPECT_EQ(f.prompter.shown[0],
            (Message{MessageIcon::Information, "Connect", "Connection is completed."}));
  EXPECT_TRUE(f.cpu.IsOpen());
  EXPECT_EQ(f.cpu.connectedMode, CpuMode::Single);
}

TEST(Connect, RedundantSelectsTheCpuFirst) {
  struct Case {
    const char* name;
    CpuMode chosen;
    // Both requests in one string, because written collects them: v0 selects CPU A and v1 CPU B,
    // each ahead of the connect request.
    const char* line;
  } const cases[] = {
      {"cpuA", CpuMode::RedundancyA, "\x02v0A6\x03\x02yCFF48\x03"},
      {"cpuB", CpuMode::RedundancyB, "\x02v1A7\x03\x02yCFF48\x03"},
  };
  for (const auto& c : cases) {
    test::LinkFixture f;
    f.cpu.mode = CpuMode::RedundancyA;
    f.peer.Answer("\x06v76\x04");
    f.peer.Answer(kAckY);
    CpuMode offered = CpuMode::Single;
    // The callback is given the current mode and changes it in place; the changed mode decides
    // which select request goes out.
    EXPECT_TRUE(test::Ok(ConnectCpu(f.cpu, f.events, [&](CpuMode& mode) {
      offered = mode;
      mode = c.chosen;
      return true;
    }))) << c.name;
    EXPECT_EQ(offered, CpuMode::RedundancyA) << c.name;
    EXPECT_EQ(f.peer.written, c.line) << c.name;
    EXPECT_EQ(f.cpu.connectedMode, c.chosen) << c.name;
    EXPECT_EQ(f.cpu.mode, c.chosen) << c.name;
  }
}

TEST(Connect, FailuresLeaveThePortClosed) {
  struct Case {
    const char* name;
    CpuMode mode;
    bool cancelSelect;
    std::string selectAnswer;
    std::string connectAnswer;
    // The 0x15 below is a literal of its own because a hex escape takes in every hex digit after
    // it, and would swallow the 02.
    std::vector<std::string> texts;
  } const cases[] = {
      {"selectCancelled", CpuMode::RedundancyB, true, "", "", {}},
      {"selectUpperV", CpuMode::RedundancyA, false, "\x06V56\x04", "", {"Unknown Response !!"}},
      {"selectSilent", CpuMode::RedundancyA, false, "", "", {"Time Out Error."}},
      {"connectNak",
       CpuMode::Single,
       false,
       "",
       "\x15"
       "02xx\x04",
       {"Error Message 0x02 occured "}},
      {"connectSilent", CpuMode::Single, false, "", "", {"Time Out Error."}},
  };
  for (const auto& c : cases) {
    test::LinkFixture f;
    f.cpu.mode = c.mode;
    // Single mode sends no select request, so an answer scripted for one would be taken for the
    // connect answer.
    if (c.mode != CpuMode::Single) {
      if (c.selectAnswer.empty())
        f.peer.Silent();
      else
        f.peer.Answer(c.selectAnswer);
    }
    if (c.connectAnswer.empty())
      f.peer.Silent();
    else
      f.peer.Answer(c.connectAnswer);
    EXPECT_FALSE(test::Ok(ConnectCpu(f.cpu, f.events, [&](CpuMode&) { return !c.cancelSelect; })))
        << c.name;
    EXPECT_FALSE(f.cpu.IsOpen()) << c.name;
    EXPECT_FALSE(f.peer.IsOpen()) << c.name;
    std::vector<std::string> texts;
    for (const auto& m : f.prompter.shown) texts.push_back(m.text);
    // A failed select shows one message, so no connect was tried after it; a cancelled one shows
    // none.
    EXPECT_EQ(texts, c.texts) << c.name;
    if (c.cancelSelect) {
      EXPECT_EQ(f.peer.written, "") << c.name;
    }
  }
}

TEST(Disconnect, ClosesThePortWhateverTheAnswer) {
  struct Case {
    const char* name;
    bool answered;
    bool closeFails;
    bool disconnected;
    std::vector<Message> shown;
  } const cases[] = {
      {"acknowledged", true, false, true, {}},
      {"cpuOff",
       false,
       false,
       true,
       {{MessageIcon::Information, "No Response", "Time Out Error."}}},
      {"closeFailsAfterAck",
       true,
       true,
       true,
       {{MessageIcon::Information, "Disconnect", "Disconnection is completed."}}},
      {"closeFailsAfterTimeOut",
       false,
       true,
       false,
       {{MessageIcon::Information, "No Response", "Time Out Error."},
        {MessageIcon::Warning, "Disconnct", "Disconnection is not completed."}}},
  };
  for (const auto& c : cases) {
    test::LinkFixture f;
    f.OpenPort();
    f.peer.failClose = c.closeFails;
    if (c.answered)
      f.peer.Answer(kAckY);
    else
      f.peer.Silent();
    // Input that was waiting before the request must not be taken for its answer.
    f.peer.Inject("stale");
    // The result is true if the CPU acknowledged or the port closed, and false only when both
    // failed.
    EXPECT_EQ(DisconnectCpu(f.cpu, f.events).done, c.disconnected) << c.name;
    EXPECT_EQ(f.peer.written, "\x02yDFF49\x03") << c.name;
    EXPECT_EQ(f.prompter.shown, c.shown) << c.name;
    EXPECT_EQ(f.cpu.IsOpen(), c.closeFails) << c.name;
    // At least one clearing of line errors after an answer, at least two after a time-out.
    EXPECT_GT(f.peer.clearErrorCount, c.answered ? 0 : 1) << c.name;
  }
}

TEST(PortChoice, RedundancyStartsAgainAtCpuA) {
  CpuConnection cpu;
  cpu.mode = CpuMode::RedundancyB;
  PortChoice choice = PortChoiceOf(cpu);
  EXPECT_TRUE(choice.redundancy);
  choice.portIndex = 2;
  choice.device = "/dev/ttyUSB0";
  // Applying a redundant choice sets CPU A even though the connection stood at B.
  ApplyPortChoice(cpu, choice);
  EXPECT_EQ(cpu.mode, CpuMode::RedundancyA);
  EXPECT_EQ(cpu.portIndex, 2);
  EXPECT_EQ(cpu.Device(), "/dev/ttyUSB0");
  EXPECT_EQ(cpu.devices[0], "/dev/ttyS0");
  choice.redundancy = false;
  // An empty device keeps the path already stored for the port.
  choice.device.clear();
  ApplyPortChoice(cpu, choice);
  EXPECT_EQ(cpu.mode, CpuMode::Single);
  EXPECT_EQ(cpu.Device(), "/dev/ttyUSB0");
}

TEST(CpuLabelTest, CpuLabelIsEmptyWhileNotConnected) {
  CpuConnection cpu;
  // The mode alone must not produce a label; the port was never opened.
  cpu.connectedMode = CpuMode::RedundancyB;
  EXPECT_EQ(CpuLabelText(cpu), "");
}

}  // namespace
}  // namespace kora
