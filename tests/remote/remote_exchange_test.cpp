/*
 * Tests the exchange that writes settings to a remote station and reads them back. The first tests
 * call the pure steps directly: building requests, checking typed fields and checking answers. The
 * fixture tests then run RemoteWrite and RemoteRead over a ScriptedPort driven by a FakeClock,
 * with messages recorded by a prompter instead of shown. An answer has to be queued on the port
 * before the call, because the call sends its request and waits for the reply before it returns.
 */
#include "remote/remote_exchange.h"

#include <gtest/gtest.h>

#include "online/line_messages.h"
#include "port/scripted_port.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ToHex;

const char kDevice[] = "/dev/ttyS1";

// The first n bytes, used to cut an answer short. n must not exceed the size of bytes, or the end
// iterator runs past the vector.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t n) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::vector<uint8_t> Bytes(const uint8_t* data, size_t n) {
  return {data, data + n};
}

TEST(RemoteFrameTest, WriteRequestIsByteForByte) {
  RemoteSettings settings;
  settings.selfStation = 1;
  settings.motherStation = 0;
  settings.txInterval = 200;
  settings.emergency = 2;  // Clear
  settings.media = 0;      // AUTO
  const auto request = BuildRemoteWriteRequest(settings);
  // 003C is the full length, 60 bytes, and 00C8 is the interval of 200. The last byte is the low
  // byte of the sum of those before it: 05 + 90 + 3C + 01 + C8 + 02 + FF + FF = 39A, which leaves
  // 9A.
  EXPECT_EQ(ToHex(Bytes(request.data(), request.size())),
            "0590003C0001000000C800020000FFFF" + std::string(80, '0') + "0000009A");
}

TEST(RemoteFrameTest, WriteRequestCarriesEveryValueBigEndian) {
  // Every value differs, so two fields swapped in the frame would show: 63 is 003F, 17 is 0011,
  // and ABCD would reveal a wrong byte order.
  const RemoteSettings settings{63, 17, 0xABCD, 1, 6};
  const auto request = BuildRemoteWriteRequest(settings);
  EXPECT_EQ(ToHex(Bytes(request.data(), 16)), "0590003C003F0011ABCD00010006FFFF");
  // The block check covers bytes 0 to 58 and is stored in byte 59, the last one.
  EXPECT_EQ(request[59], ByteSum({request.data(), 59}));
}

TEST(RemoteFrameTest, ReadRequestNeverVaries) {
  const auto request = BuildRemoteReadRequest();
  // The length is 8, and 05 + 91 + 08 = 9E is the block check.
  EXPECT_EQ(ToHex(Bytes(request.data(), request.size())), "059100080000009E");
}

TEST(RemoteFieldTest, ChecksInOrder) {
  // Fields arrive as typed text. Leading blanks and a sign are accepted, but trailing characters,
  // even a blank, are refused, and so is a field of blanks alone. An empty field passes. Stations
  // run from 0 to 63 and the interval from 0 to 65535. With several bad fields only the first is
  // named, in the order self, mother, interval.
  struct Case {
    const char* name;
    RemoteFields fields;
    RemoteField refused;
  } cases[] = {
      {"defaults pass", {}, RemoteField::None},
      {"self 63 passes", {"63", "0", "200"}, RemoteField::None},
      {"self 64 fails", {"64", "0", "200"}, RemoteField::SelfStation},
      {"self -1 fails", {"-1", "0", "200"}, RemoteField::SelfStation},
      {"self 1a fails", {"1a", "0", "200"}, RemoteField::SelfStation},
      {"self trailing blank fails", {"5 ", "0", "200"}, RemoteField::SelfStation},
      {"self only blanks fails", {"  ", "0", "200"}, RemoteField::SelfStation},
      {"self empty passes", {"", "0", "200"}, RemoteField::None},
      {"self leading blanks and sign pass", {"  +7", "0", "200"}, RemoteField::None},
      {"self huge fails", {"99999999999999999999999", "0", "200"}, RemoteField::SelfStation},
      {"mother 64 fails", {"0", "64", "200"}, RemoteField::MotherStation},
      {"self checked before mother", {"64", "64", "abc"}, RemoteField::SelfStation},
      {"mother checked before interval", {"0", "x", "abc"}, RemoteField::MotherStation},
      {"interval abc fails", {"0", "0", "abc"}, RemoteField::TxInterval},
      {"interval 0 passes", {"0", "0", "0"}, RemoteField::None},
      {"interval 65535 passes", {"0", "0", "65535"}, RemoteField::None},
      {"interval 65536 fails", {"0", "0", "65536"}, RemoteField::TxInterval},
      {"interval -1 fails", {"0", "0", "-1"}, RemoteField::TxInterval},
      {"interval empty passes", {"0", "0", ""}, RemoteField::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckRemoteFields(c.fields).refused, c.refused) << c.name;
  }
}

TEST(RemoteFieldTest, MessagesAndValues) {
  const auto self = CheckRemoteFields({"64", "0", "200"});
  EXPECT_EQ(self.message, (Message{MessageIcon::Warning, "편집오류",
                                   "편집오류 : 자국번은 0에서 63까지 설정할 수 있습니다.", false}));
  EXPECT_EQ(CheckRemoteFields({"0", "64", "200"}).message.text,
            "편집오류 : 모국번은 0에서 63까지 설정할 수 있습니다.");
  EXPECT_EQ(CheckRemoteFields({"0", "0", "70000"}).message.text,
            "편집오류 : 송신주기 설정이 유효하지 않습니다.");
  // Shows what the lenient inputs turn into: an empty field becomes 0, " 12" becomes 12 and "-0"
  // becomes 0. The last two values pass through unchanged.
  const auto good = CheckRemoteFields({"", " 12", "-0", 1, 5});
  EXPECT_EQ(good.settings, (RemoteSettings{0, 12, 0, 1, 5}));
}

TEST(RemoteAnswerTest, ChecksInOrder) {
  auto damagedFirst = RemoteAnswer(8, 3);
  // The answer now has two faults, and the message expected for it is the one about the start
  // byte, which shows which check runs first.
  damagedFirst[0] = 0x15;  // the block check is now wrong as well
  auto wrongBcc = RemoteAnswer(8, 3);
  // Byte 7 is the block check of an 8-byte answer. This answer also carries error code 3, which
  // must not be reported while the sum is wrong.
  wrongBcc[7] ^= 0x01;
  struct Case {
    const char* name;
    std::vector<uint8_t> answer;
    std::optional<Message> message;
  } cases[] = {
      {"start byte before block check", damagedFirst,
       Message{MessageIcon::Information, "통신 에러", "손상된 데이타입니다!", false}},
      {"block check before error code", wrongBcc,
       Message{MessageIcon::Information, "통신 에러", "BCC is incorrect. ", false}},
      {"error code", RemoteAnswer(64, 3),
       Message{MessageIcon::Information, "Response NAK", "Error Code 0x03가 수신 되었습니다.",
               false}},
      {"error code in two digits", RemoteAnswer(8, 0xAB),
       Message{MessageIcon::Information, "Response NAK", "Error Code 0xAB가 수신 되었습니다.",
               false}},
      {"good", RemoteAnswer(8), std::nullopt},
  };
  // A good answer gives no message at all, hence the empty optional in the last case.
  for (const auto& c : cases) {
    EXPECT_EQ(LinkFaultMessage(CheckRemoteAnswer(c.answer.data(), c.answer.size())), c.message)
        << c.name;
  }
}

// Members are built in the order they are declared, and port and events are initialised from clock
// and prompter, so those two must stay ahead of them.
class RemoteExchangeTest : public ::testing::Test {
 protected:
  RemoteExchangeTest() {
    // RemoteDevice looks up devices[portIndex], so these two lines make Link() use kDevice.
    cpu.devices[1] = kDevice;
    cpu.portIndex = 1;
  }
  // The device is looked up at the time of the call, so changes to cpu must come before it. cpu is
  // also handed over itself, which lets the exchange see whether the CPU link holds the same
  // device.
  RemoteLink Link() { return RemoteLink{port, clock, RemoteDevice(cpu), cpu, events}; }

  FakeClock clock;
  ScriptedPort port{clock, ScriptedPort::Framing::EachWrite};
  CpuConnection cpu;
  RecordingPrompter prompter;
  PromptedLine events{prompter};
};

TEST_F(RemoteExchangeTest, WriteSendsRequestAndReportsCompletion) {
  port.Answer(RemoteAnswer(8));
  auto link = Link();
  // RemoteWrite opens the port itself, sends one request, and closes the port again before it
  // returns.
  EXPECT_TRUE(!RemoteWrite(link, RemoteSettings{1, 0, 200, 2, 0}).Failed());
  EXPECT_EQ(port.openedDevice, kDevice);
  EXPECT_EQ(port.openedBaud, 56000);
  ASSERT_EQ(port.requests.size(), 1u);
  EXPECT_EQ(port.Request(0).size(), 60u);
  // The settings are those of the byte-for-byte test above, so the block check is 9A here too.
  EXPECT_EQ(port.Request(0)[59], 0x9A);
  EXPECT_FALSE(port.IsOpen());
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0], (Message{MessageIcon::Information, "쓰기 완료",
                                        "리모트 설정 쓰기를 완료하였습니다.", false}));
}

TEST_F(RemoteExchangeTest, ReadShowsValuesThenCompletion) {
  // Five big-endian words in the order of the settings: 0005 is 5, 003F is 63, 1388 is 5000, then
  // 0 and 4.
  port.Answer(RemoteAnswer(64, 0, Hex("0005 003F 1388 0000 0004")));
  // This local vector hides the fixture's events member. Link() is a member function and still
  // uses the fixture's.
  std::vector<std::string> events;
  auto link = Link();
  const auto settings = RemoteRead(link, [&](const RemoteSettings&) {
                          events.push_back("fields");
                          // No message may have been shown yet when the callback runs: the values
                          // come first, the completion message after them.
                          EXPECT_TRUE(prompter.shown.empty());
                        }).settings;
  ASSERT_TRUE(settings);
  EXPECT_EQ(*settings, (RemoteSettings{5, 63, 5000, 0, 4}));
  EXPECT_EQ(ToHex(port.Request(0)), "059100080000009E");
  EXPECT_EQ(events.size(), 1u);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0], (Message{MessageIcon::Information, "읽기 완료",
                                        "리모트 설정 읽기를 완료하였습니다.", false}));
  EXPECT_FALSE(port.IsOpen());
}

// On failure the callback must not run, so fields already on screen keep their values. The port is
// closed and exactly one message appears.
TEST_F(RemoteExchangeTest, FailedReadChangesNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> answer;
    std::string title;
    std::string text;
  } cases[] = {
      {"error code", RemoteAnswer(64, 3, Hex("0005")), "Response NAK",
       "Error Code 0x03가 수신 되었습니다."},
      // fewer than 64 bytes: the error code in them is never looked at
      {"short answer", Prefix(RemoteAnswer(64, 3), 20), "No Response", "시간내 응답이 없습니다."},
  };
  for (const auto& c : cases) {
    // The prompter belongs to the fixture and keeps its messages from case to case. Without
    // clearing it, the count of one below would fail in the second case.
    prompter.shown.clear();
    port.Answer(c.answer);
    auto link = Link();
    bool shownFields = false;
    EXPECT_FALSE(RemoteRead(link, [&](const RemoteSettings&) { shownFields = true; }).settings)
        << c.name;
    EXPECT_FALSE(shownFields) << c.name;
    EXPECT_FALSE(port.IsOpen()) << c.name;
    ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter.shown[0].title, c.title) << c.name;
    EXPECT_EQ(prompter.shown[0].text, c.text) << c.name;
    EXPECT_EQ(prompter.shown[0].icon, MessageIcon::Information) << c.name;
  }
}

TEST_F(RemoteExchangeTest, TimeLimitIsThreeSecondsToTheMillisecond) {
  struct Case {
    const char* name;
    uint32_t delayMs;
    bool answered;
  } cases[] = {
      {"answer at 3000 ms is taken", 3000, true},
      {"answer at 3002 ms is too late", 3002, false},
  };
  for (const auto& c : cases) {
    // The clock runs on from one case to the next, so elapsed time is measured from here and not
    // from zero.
    const uint32_t start = clock.now;
    port.Answer(RemoteAnswer(8));
    port.answerDelayMs = c.delayMs;
    port.waitCount = 0;
    auto link = Link();
    EXPECT_EQ(!RemoteWrite(link, RemoteSettings{}).Failed(), c.answered) << c.name;
    if (!c.answered) {
      // The wait gives up in the first millisecond past the limit, at 3001, so an answer due at
      // 3002 is never seen.
      EXPECT_EQ(clock.now - start, 3001u) << c.name;
    }
    // The fake clock would hide a busy loop, since no real time passes. Counting the waits exposes
    // it.
    EXPECT_LE(port.waitCount, 2) << c.name << ": the wait must block, not spin";
  }
}

TEST_F(RemoteExchangeTest, TrickledAnswerIsCollected) {
  // Bytes arrive in pieces; each wait blocks for the next piece.
  class TricklePort : public ScriptedPort {
   public:
    using ScriptedPort::ScriptedPort;
    // At most three bytes come back per read, so the 8-byte answer takes at least three reads,
    // such as 3 + 3 + 2. A reader that stopped after one would report no answer.
    size_t Read(uint8_t* bytes, size_t max) override {
      return ScriptedPort::Read(bytes, std::min<size_t>(max, 3));
    }
  } trickle(clock, ScriptedPort::Framing::EachWrite);
  trickle.Answer(RemoteAnswer(8));
  // Built by hand because Link() would bind the fixture's port instead of this one.
  RemoteLink link{trickle, clock, kDevice, cpu, events};
  EXPECT_TRUE(!RemoteWrite(link, RemoteSettings{}).Failed());
}

TEST_F(RemoteExchangeTest, PortFailuresAreOwnerless) {
  // Each case brings in a single obstacle, and the exchange has to stop before sending anything.
  struct Case {
    const char* name;
    bool cpuHoldsDevice;
    bool openFails;
    bool settingsFail;
    bool discardFails;
    std::string device;
    std::string text;
  } cases[] = {
      {"cpu link holds the device", true, false, false, false, kDevice,
       std::string("통신 포트 열기 실패\n") + kDevice +
           ": the CPU link holds it open; disconnect first (Online / Disconnect)"},
      {"open fails", false, true, false, false, kDevice,
       std::string("통신 포트 열기 실패\n") + kDevice + ": permission denied"},
      {"line settings refused", false, false, true, false, kDevice, "SET COMM STATE 실패"},
      {"no device", false, false, false, false, "",
       "통신 포트 열기 실패\nno device is bound to this COM port"},
      {"queues cannot be emptied", false, false, false, true, kDevice, "통신 버퍼 비우기 실패"},
  };
  for (const auto& c : cases) {
    FakeClock cpuClock;
    // The device is bound in every case, but it counts as held only when an open port is attached
    // below. Being bound alone doesn't block the exchange.
    CpuConnection held;
    held.devices[1] = kDevice;
    held.portIndex = 1;
    if (c.cpuHoldsDevice) {
      auto cpuPort = std::make_unique<ScriptedPort>(cpuClock);
      cpuPort->Open(kDevice, LineSettings{});
      held.port = std::move(cpuPort);
    }
    ScriptedPort remote(clock, ScriptedPort::Framing::EachWrite);
    remote.failOpen = c.openFails;
    remote.failSettings = c.settingsFail;
    remote.failDiscard = c.discardFails;
    // An answer is queued in every case, so a failure can't come from a silent line.
    remote.Answer(RemoteAnswer(64));
    RecordingPrompter shown;
    PromptedLine shownEvents(shown);
    RemoteLink link{remote, clock, c.device, held, shownEvents};
    EXPECT_FALSE(RemoteRead(link).settings) << c.name;
    EXPECT_TRUE(remote.written.empty()) << c.name << ": nothing may be sent";
    EXPECT_FALSE(remote.IsOpen()) << c.name;
    if (c.cpuHoldsDevice) {
      // A device held by the CPU link is refused before the port is even tried.
      EXPECT_EQ(remote.openCount, 0) << c.name;
    }
    ASSERT_EQ(shown.shown.size(), 1u) << c.name;
    // The last member is true for these port failures, while the messages for bad fields, bad
    // answers and completion above have false.
    EXPECT_EQ(shown.shown[0], (Message{MessageIcon::Warning, "통신 에러", c.text, true})) << c.name;
  }
}

TEST_F(RemoteExchangeTest, CpuLinkOnAnotherDeviceDoesNotBlock) {
  FakeClock cpuClock;
  auto cpuPort = std::make_unique<ScriptedPort>(cpuClock);
  // The CPU port is open, but on a device other than kDevice. The exchange must compare devices
  // and not merely ask whether the CPU link is open.
  cpuPort->Open("/dev/ttyS0", LineSettings{});
  cpu.port = std::move(cpuPort);
  port.Answer(RemoteAnswer(8));
  auto link = Link();
  EXPECT_TRUE(!RemoteWrite(link, RemoteSettings{}).Failed());
}

TEST(RemoteDeviceTest, PortIndexOutOfRangeHasNoDevice) {
  CpuConnection cpu;
  // 3 is the last valid index. 4 and -1 must give no device instead of reading outside the array.
  cpu.portIndex = 3;
  EXPECT_EQ(RemoteDevice(cpu), cpu.devices[3]);
  cpu.portIndex = 4;
  EXPECT_EQ(RemoteDevice(cpu), "");
  cpu.portIndex = -1;
  EXPECT_EQ(RemoteDevice(cpu), "");
}

}  // namespace
}  // namespace kora
