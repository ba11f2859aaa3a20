/*
 * Tests a single request and its answer on a scripted port, with a clock the test controls.
 * AckExchange sends a body and then accepts the answer, refuses it, passes over one that belongs
 * to another request, or gives up once 3000 ms have gone by. The outcome is read from the result,
 * the messages shown and the clock. Scripted delays count from the piece before, so pieces at 5
 * and 20 end at 25 ms. The last tests cover opening the port, where a failure has to leave it
 * closed.
 */
#include "link/exchange.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "devices.h"
#include "link/connection.h"
#include "link/framing.h"
#include "link/trace.h"
#include "link_fixture.h"

namespace kora {
namespace {

using test::kAckY;
using test::kAckZ;

}  // namespace

// Lets GoogleTest print a message when a comparison fails. It is found through the namespace of
// its argument, and that lookup does not reach into an unnamed namespace, so the function stands
// outside. The icon is not printed: two messages that differ only in it look alike in the output.
void PrintTo(const Message& m, std::ostream* os) {
  *os << m.title << ": " << m.text;
}

namespace {

Message Info(const char* title, const char* text) {
  return {MessageIcon::Information, title, text};
}

// One answer timed around the limit of 3000 ms: an EOT at 3000 is still accepted, one at 3001 is
// not. The text is null for an accepted answer.
struct TimingCase {
  const char* name;
  bool stop;         // the stop exchange, else connect
  uint32_t eotAtMs;  // 0: no answer
  bool trickle;      // one character per millisecond, the EOT last
  bool accepted;
  const char* timeOutText;
};

TEST(Exchange, TimeLimitCountsFromTheRequest) {
  const TimingCase cases[] = {
      {"eotAt3000", false, 3000, false, true, nullptr},
      {"eotAt3001", false, 3001, false, false, "Time Out Error."},
      {"trickledTo3000", false, 3000, true, true, nullptr},
      {"trickledTo3001", false, 3001, true, false, "Time Out Error."},
      {"silent", false, 0, false, false, "Time Out Error."},
      {"stopSilent", true, 0, false, false, "Time Out Error"},
      {"stopAt3000", true, 3000, false, true, nullptr},
  };
  for (const auto& c : cases) {
    test::LinkFixture f;
    f.OpenPort();
    const std::string answer = c.stop ? kAckZ : kAckY;
    if (c.eotAtMs == 0) {
      f.peer.Silent();
    } else if (c.trickle) {
      // The first characters come at once after a pause; then one per millisecond.
      ScriptedPort::Reply reply{{c.eotAtMs - 4, answer.substr(0, 1)}};
      for (size_t i = 1; i < answer.size(); ++i) reply.push_back({1, answer.substr(i, 1)});
      f.peer.script.push_back(reply);
    } else {
      f.peer.Answer(answer, c.eotAtMs);
    }
    const bool ok = c.stop
                        ? test::Passed(f.events, AckExchange(f.cpu, StopBody(0), 'z',
                                                             kExchangeLimitMs, LinkStep::Stop))
                        : test::Passed(f.events, AckExchange(f.cpu, ConnectBody(), 'y',
                                                             kExchangeLimitMs, LinkStep::Connect));
    EXPECT_EQ(ok, c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_TRUE(f.prompter.shown.empty()) << c.name;
    } else {
      ASSERT_EQ(f.prompter.shown.size(), 1u) << c.name;
      // The stop exchange has its own time-out text, without the full stop at the end.
      EXPECT_EQ(f.prompter.shown[0], Info("No Response", c.timeOutText)) << c.name;
      EXPECT_LE(f.clock.now, 3001u) << c.name << ": waited past the limit";
    }
  }
}

// One answer to the connect request and the message it should lead to; text is unused when title
// is null.
struct AnswerCase {
  const char* name;
  std::string answer;
  const char* title;  // nullptr: accepted
  const char* text;
};

TEST(Exchange, ConnectAnswersJudged) {
  // The check digits of an answer are the code of its letter: 79 for y, 59 for Y, 7A for z. So 7a
  // after y does not match, while z with 7A has a good check and fails on the letter. Codes 01 to
  // 03 have their own message whatever follows them; with code 07 the text depends on whether two
  // characters stand before the EOT. The 0x15 is a separate literal so that its escape does not
  // take in the digits after it.
  const AnswerCase cases[] = {
      {"lowerY", kAckY, nullptr, nullptr},
      {"upperY", "\x06Y59\x04", nullptr, nullptr},
      {"lowerCaseCheck", "\x06y7a\x04", "Response ACK", "BCC isn't coincident!!"},
      {"extraCharacter", "\x06y79!\x04", "Response ACK", "EOT : No response!!"},
      {"wrongLetter", "\x06z7A\x04", "Response ACK", "'Y(y)': no response!!"},
      {"nak01",
       "\x15"
       "01abc\x04",
       "Response NAK", "Error Message 0x01 occured "},
      {"nak02",
       "\x15"
       "02xx\x04",
       "Response NAK", "Error Message 0x02 occured "},
      {"nak03",
       "\x15"
       "03\x04",
       "Response NAK", "Error Message 0x03 occured "},
      {"nak07",
       "\x15"
       "07xx\x04",
       "Response NAK", "NAK occured !!"},
      {"nak07ShortEot",
       "\x15"
       "07\x04",
       "Response NAK", "EOT : No response !!"},
      {"loneEot", "\x04", "Response Error", "Unknown Response !!"},
  };
  for (const auto& c : cases) {
    test::LinkFixture f;
    f.OpenPort();
    f.peer.Answer(c.answer);
    const bool ok = test::Passed(
        f.events, AckExchange(f.cpu, ConnectBody(), 'y', kExchangeLimitMs, LinkStep::Connect));
    EXPECT_EQ(ok, c.title == nullptr) << c.name;
    if (c.title) {
      ASSERT_EQ(f.prompter.shown.size(), 1u) << c.name;
      EXPECT_EQ(f.prompter.shown[0], Info(c.title, c.text)) << c.name;
    }
  }
}

TEST(Exchange, StaleInputIsDiscardedBeforeEachRequest) {
  test::LinkFixture f;
  f.OpenPort();
  // The answer to the first request comes too late...
  f.peer.Answer(
      "\x15"
      "01xx\x04",
      3500);
  // This reply belongs to the second request; the script hands out one reply per request.
  f.peer.Answer(kAckY, 10);
  EXPECT_FALSE(test::Passed(
      f.events, AckExchange(f.cpu, ConnectBody(), 'y', kExchangeLimitMs, LinkStep::Connect)));
  // The first exchange gave up at about 3001 ms. Another 1000 ms passes the 3500 at which its
  // answer arrives, so that negative answer is already waiting when the second request starts.
  f.clock.Advance(1000);
  // ...and is not taken for the answer to the second.
  EXPECT_TRUE(test::Passed(
      f.events, AckExchange(f.cpu, ConnectBody(), 'y', kExchangeLimitMs, LinkStep::Connect)));
  // The one message is the time-out of the first exchange.
  EXPECT_EQ(f.prompter.shown.size(), 1u);
}

// The answer to an earlier request, late or left by a dropped session, is
// passed over within the same limit; when nothing else comes it is judged as
// before, at the limit.
TEST(Exchange, AnAnswerOfAnotherRequestIsWaitedPast) {
  struct Case {
    const char* name;
    bool stop;  // the stop exchange, else connect
    ScriptedPort::Reply reply;
    const char* text;  // nullptr: accepted
    // The exact time on the clock: 25 shows that the wait ended with the right answer, 3001 that
    // it used up the whole limit. In answerAfterTheLimit the right answer comes at 5 + 2996 =
    // 3001, one millisecond too late.
    uint32_t endsAtMs;
  } const cases[] = {
      {"stopAnswerFirst", false, {{5, kAckZ}, {20, kAckY}}, nullptr, 25},
      {"cutShortFirst", false, {{5, "\x06z7"}, {20, kAckY}}, nullptr, 25},
      {"tailFirst", false, {{5, "7A\x04"}, {20, kAckY}}, nullptr, 25},
      {"connectAnswerFirst", true, {{5, kAckY}, {20, kAckZ}}, nullptr, 25},
      {"selectAnswerFirst", true, {{5, "\x06v0\x04"}, {20, kAckZ}}, nullptr, 25},
      {"onlyAStopAnswer", false, {{5, kAckZ}}, "'Y(y)': no response!!", 3001},
      {"answerAfterTheLimit", false, {{5, kAckZ}, {2996, kAckY}}, "'Y(y)': no response!!", 3001},
      // A negative answer cannot be told from the module's own: judged at once.
      {"negativeFirst",
       false,
       {{5,
         "\x15"
         "01xx\x04"},
        {20, kAckY}},
       "Error Message 0x01 occured ",
       5},
  };
  for (const auto& c : cases) {
    test::LinkFixture f;
    f.OpenPort();
    f.peer.script.push_back(c.reply);
    const bool ok = c.stop
                        ? test::Passed(f.events, AckExchange(f.cpu, StopBody(0), 'z',
                                                             kExchangeLimitMs, LinkStep::Stop))
                        : test::Passed(f.events, AckExchange(f.cpu, ConnectBody(), 'y',
                                                             kExchangeLimitMs, LinkStep::Connect));
    EXPECT_EQ(ok, c.text == nullptr) << c.name;
    if (c.text) {
      ASSERT_EQ(f.prompter.shown.size(), 1u) << c.name;
      EXPECT_EQ(f.prompter.shown[0].text, c.text) << c.name;
    } else {
      EXPECT_TRUE(f.prompter.shown.empty()) << c.name;
    }
    EXPECT_EQ(f.clock.now, c.endsAtMs) << c.name;
  }
}

// Every line of the trace, in order.
class LinesTrace : public LinkTrace {
 public:
  // With an empty first argument the line starts with a space and has no varying part, so the test
  // can compare whole lines.
  void Record(bool sent, std::span<const uint8_t> bytes, const std::string& note) override {
    lines.push_back(FormatTraceLine("", sent, bytes, note));
  }
  void Note(const std::string& text) override { lines.push_back("-- " + text); }
  std::vector<std::string> lines;
};

TEST(Exchange, ALineThatGoesAwayEndsTheWait) {
  test::LinkFixture f;
  LinesTrace trace;
  f.cpu.trace = &trace;
  f.OpenPort();
  // Runs when the request has been written, so the line is lost between the request and its
  // answer.
  f.peer.responder = [&](const std::string&) {
    f.peer.GoAway();  // the adapter is unplugged
    return ScriptedPort::Reply{};
  };
  EXPECT_FALSE(test::Passed(
      f.events, AckExchange(f.cpu, ConnectBody(), 'y', kExchangeLimitMs, LinkStep::Connect)));
  EXPECT_EQ(f.clock.now, 0u) << "no waiting on a closed port";
  // The next request on the dead line is neither sent nor traced, and says so.
  EXPECT_FALSE(test::Passed(
      f.events, AckExchange(f.cpu, ConnectBody(), 'y', kExchangeLimitMs, LinkStep::Connect)));
  // Still one request: the second exchange failed before it wrote anything.
  EXPECT_EQ(f.peer.requests.size(), 1u);
  const Message gone =
      Info("No Response", "Time Out Error.\nDEVICE: the device is no longer available");
  EXPECT_EQ(f.prompter.shown, (std::vector<Message>{gone, gone}));
  // These three lines all come from the first exchange: the request, the loss of the device and
  // the closing of the port.
  EXPECT_EQ(trace.lines, (std::vector<std::string>{" -> 02 79 43 46 46 34 38 03  |.yCFF48.|",
                                                   " <-   || device gone", "-- close /dev/ttyS0"}));
  // The port was already closed when the loss was noticed, so dropping it now must not add another
  // close line.
  DropCpuPort(f.cpu);
  EXPECT_EQ(trace.lines.size(), 3u) << "the close is traced once";
}

TEST(Exchange, OpenFailureNamesTheDeviceAndReason) {
  test::LinkFixture f;
  f.peer.failOpen = true;
  f.cpu.devices[1] = "/dev/ttyUSB0";
  // Entry 1 is chosen so that the test fails if the first device is opened regardless of the
  // index.
  f.cpu.portIndex = 1;
  EXPECT_FALSE(test::Passed(f.events, OpenCpuPort(f.cpu)));
  EXPECT_EQ(f.peer.openedDevice, "/dev/ttyUSB0");
  ASSERT_EQ(f.prompter.shown.size(), 1u);
  EXPECT_EQ(f.prompter.shown[0], (Message{MessageIcon::Warning, "Communication Error",
                                          "Can't open port\n/dev/ttyUSB0: permission denied"}));
  EXPECT_FALSE(f.cpu.IsOpen());
}

TEST(Exchange, LineSettingsRefusedHaveTheirOwnMessage) {
  test::LinkFixture f;
  f.peer.failSettings = true;
  EXPECT_FALSE(test::Passed(f.events, OpenCpuPort(f.cpu)));
  EXPECT_EQ(f.prompter.shown, (std::vector<Message>{{MessageIcon::Warning, "Communication Error",
                                                     "SET COMM STATE Error"}}));
  // The device itself did open, so it has to be closed again once its settings are refused, and
  // nothing may have been sent.
  EXPECT_FALSE(f.cpu.IsOpen());
  EXPECT_TRUE(f.peer.written.empty());
}

TEST(Exchange, ADeviceThatIsNoSerialLineRefusesTheLineSettings) {
  // /dev/null opens, but takes no line settings.
  QTemporaryDir dir;
  // A plain connection without the fixture, so no scripted port stands between OpenCpuPort and the
  // device. The message must be the same as in the scripted case above.
  CpuConnection cpu;
  cpu.devices[0] = test::NoSerialLine(dir);
  // An empty path means there is no device to test with, so the test stops here.
  ASSERT_FALSE(cpu.devices[0].empty());
  RecordingPrompter prompter;
  PromptedLine events(prompter);
  EXPECT_FALSE(test::Passed(events, OpenCpuPort(cpu)));
  EXPECT_EQ(prompter.shown, (std::vector<Message>{{MessageIcon::Warning, "Communication Error",
                                                   "SET COMM STATE Error"}}));
  EXPECT_FALSE(cpu.IsOpen());
}

TEST(Exchange, OpenPortIsKept) {
  test::LinkFixture f;
  EXPECT_TRUE(test::Passed(f.events, OpenCpuPort(f.cpu)));
  // Opening again succeeds without making a second port, so a caller may ask for the port without
  // checking whether it is open.
  EXPECT_TRUE(test::Passed(f.events, OpenCpuPort(f.cpu)));
  EXPECT_EQ(f.portsMade, 1);
}

}  // namespace
}  // namespace kora
