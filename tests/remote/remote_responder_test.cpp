/*
 * Runs the simulated remote station against the same RemoteWrite and RemoteRead that the program
 * uses. A hook on the scripted port passes each request to the RemoteResponder and returns its
 * answer, so both ends must agree on the frame format. The responder keeps its settings and its
 * chosen fault between requests, which lets a write be read back and makes tests set both before
 * each case. Further tests hand raw requests straight to Answer and check how the fault option is
 * parsed.
 */
#include "sim/remote_responder.h"

#include <gtest/gtest.h>

#include "online/line_messages.h"
#include "port/scripted_port.h"
#include "project_builder.h"

namespace kora::sim {
namespace {

// The far side of the line is the simulator's counterpart.
void AnswerWith(ScriptedPort& port, RemoteResponder& responder) {
  // The hook keeps a reference to the responder, which must therefore outlive every use of the
  // port.
  port.responder = [&responder](const std::string& request) {
    const auto answer = responder.Answer({request.begin(), request.end()});
    // An empty answer means the station stays silent, so an empty Reply is returned instead of one
    // that carries a zero-length piece.
    if (answer.empty()) return ScriptedPort::Reply{};
    return ScriptedPort::Reply{{0, std::string(answer.begin(), answer.end())}};
  };
}

class RemoteResponderTest : public ::testing::Test {
 protected:
  RemoteResponderTest() { AnswerWith(port, responder); }
  RemoteLink Link() { return RemoteLink{port, clock, "/dev/ttyS0", cpu, events}; }

  FakeClock clock;
  // Declared before port, so it is destroyed after the port whose hook refers to it.
  RemoteResponder responder;
  ScriptedPort port{clock, ScriptedPort::Framing::EachWrite};
  CpuConnection cpu;
  RecordingPrompter prompter;
  PromptedLine events{prompter};
};

TEST_F(RemoteResponderTest, KeepsWhatIsWrittenAndReadsItBack) {
  auto link = Link();
  // Five different values, so a pair swapped by either side would be noticed.
  const RemoteSettings written{12, 34, 1500, 1, 4};
  ASSERT_TRUE(!RemoteWrite(link, written).Failed());
  const auto read = RemoteRead(link).settings;
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, written);
  // Looking inside the responder as well shows that the write really reached it.
  EXPECT_EQ(responder.settings, written);
}

TEST_F(RemoteResponderTest, EachFaultMeetsItsMessage) {
  struct Case {
    const char* name;
    const char* fault;
    const char* title;
    const char* text;
  } cases[] = {
      {"no answer", "silent", "No Response", "시간내 응답이 없습니다."},
      {"wrong start", "bad-start", "통신 에러", "손상된 데이타입니다!"},
      {"wrong block check", "bad-bcc", "통신 에러", "BCC is incorrect. "},
      {"error code", "error=0x2A", "Response NAK", "Error Code 0x2A가 수신 되었습니다."},
      {"short answer", "short", "No Response", "시간내 응답이 없습니다."},
  };
  for (const auto& c : cases) {
    // The fault comes from the same text that the command-line option takes, so the parser is
    // tested along with the fault.
    const auto fault = ParseRemoteFault(c.fault);
    ASSERT_TRUE(fault) << c.name;
    responder.fault = *fault;
    responder.settings = RemoteSettings{};
    // Each fault must produce the same message for a write, whose good answer is 8 bytes, and for
    // a read, whose good answer is 64.
    for (bool write : {true, false}) {
      prompter.shown.clear();
      auto link = Link();
      const bool ok = write ? !RemoteWrite(link, RemoteSettings{9, 9, 9, 0, 1}).Failed()
                            : RemoteRead(link).settings.has_value();
      EXPECT_FALSE(ok) << c.name;
      ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
      EXPECT_EQ(prompter.shown[0].title, c.title) << c.name;
      EXPECT_EQ(prompter.shown[0].text, c.text) << c.name;
    }
    // The write tried to store 9, 9, 9, 0, 1, and the settings must still be the defaults set
    // before it.
    if (fault->kind == RemoteFault::Kind::ErrorCode) {
      EXPECT_EQ(responder.settings, RemoteSettings{}) << "a refused write stores nothing";
    }
  }
}

TEST(RemoteResponderAnswerTest, RequestsItDoesNotTake) {
  RemoteResponder responder;
  // A read request whose block check is one too high: 05 + 91 + 08 is 9E.
  auto badBcc = test::Hex("059100080000009F");
  // A request that isn't a whole frame, because it is too short, gives the wrong length or starts
  // with the wrong byte, gets no answer. A whole frame with a bad sum or command gets an error
  // code. The last request has a correct sum, 05 + 92 + 08 = 9F, so only its command is wrong.
  struct Case {
    const char* name;
    std::vector<uint8_t> request;
    size_t answerSize;
    uint8_t errorCode;
  } cases[] = {
      {"too short", test::Hex("0591"), 0, 0},
      {"length disagrees", test::Hex("059100090000009E"), 0, 0},
      {"not ENQ", test::Hex("029100080000009E"), 0, 0},
      {"wrong block check", badBcc, 64, kRemoteErrorBadBcc},
      {"unknown command", test::Hex("059200080000009F"), 8, kRemoteErrorUnknownCommand},
  };
  for (const auto& c : cases) {
    const auto answer = responder.Answer(c.request);
    ASSERT_EQ(answer.size(), c.answerSize) << c.name;
    if (answer.empty()) continue;
    EXPECT_EQ(answer[4], c.errorCode) << c.name;
    // Answers that report an error still end in a correct block check. Otherwise the other side
    // would complain about the sum and never reach the code.
    EXPECT_EQ(answer.back(), ByteSum({answer.data(), answer.size() - 1})) << c.name;
  }
}

TEST(RemoteFaultTest, Parses) {
  // Codes run from 1 to 255, in decimal here and in hex in the fault test above. 0 is refused, as
  // is anything after the digits.
  EXPECT_EQ(ParseRemoteFault("error=3")->errorCode, 3);
  EXPECT_EQ(ParseRemoteFault("error=255")->errorCode, 255);
  for (const char* bad : {"", "error=", "error=0", "error=256", "error=-1", "error=3x", "loud"}) {
    EXPECT_FALSE(ParseRemoteFault(bad)) << bad;
  }
}

// A bad option value is the caller's to report; the simulator goes on living.
TEST(RemoteFaultTest, ConfigureReturnsTheReason) {
  // Every call uses a fresh parser and responder, so a fault set by one value can't linger into
  // the next.
  const auto configure = [](const char* value, std::string& error) {
    QCommandLineParser parser;
    RemoteResponder::AddOptions(parser);
    EXPECT_TRUE(parser.parse({"kora-sim", QString("--remote-fault=") + value}));
    RemoteResponder responder;
    const bool ok = responder.Configure(parser, error);
    // A refused value must leave the responder without a fault, not with a half-applied one.
    EXPECT_EQ(responder.fault.kind, ok ? RemoteFault::Kind::Silent : RemoteFault::Kind::None)
        << value;
    return ok;
  };
  std::string error;
  EXPECT_TRUE(configure("silent", error));
  EXPECT_FALSE(configure("loud", error));
  EXPECT_EQ(error, "bad --remote-fault value 'loud'");
}

}  // namespace
}  // namespace kora::sim
