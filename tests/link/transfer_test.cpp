/*
 * Drives whole transfers against a scripted peer and a fake clock: sending images, receiving them,
 * stopping a module, comparing with it and keeping the transfer choices. Each case opens the port
 * through its fixture, queues answers or sets a responder, runs one transfer and then looks at
 * three records: the requests the peer got, the messages the prompter showed and the progress the
 * watcher saw. Queued answers are used up before the responder is asked. Images travel in blocks
 * of at most 60 bytes, and expected requests are spelled out by hand so that the framing is
 * checked too.
 */
#include "link/transfer.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "image/module_image.h"
#include "link/exchange.h"
#include "link/transfer_choices.h"
#include "link_fixture.h"
#include "project_builder.h"

namespace kora {

// gtest finds this through the argument's namespace, so it has to stand outside the unnamed
// namespace below. The icon is not printed: two messages that differ in nothing else look alike in
// a failure.
void PrintTo(const Message& m, std::ostream* os) {
  *os << m.title << ": " << m.text;
}

namespace {

using test::kAckZ;

// Records the progress and asks to cancel at the n-th point between blocks.
struct RecordingWatcher : TransferWatcher {
  void Begin(bool receiving) override { begun.push_back(receiving); }
  // Counts each question and says yes at exactly one of them. The count starts at 1, so the
  // default cancelAt of -1 is not reached and the transfer runs through.
  bool CancelRequested() override { return ++asked == cancelAt; }
  void Progress(int percent) override { rates.push_back(percent); }
  void End() override { ++ended; }
  std::vector<bool> begun;
  std::vector<int> rates;
  int asked = 0;
  int cancelAt = -1;
  // Must be 1 after a transfer however it went, since a failed one has to close its progress
  // display as well.
  int ended = 0;
};

std::vector<uint8_t> Bytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  // Values start at 1 and wrap after 255, so neighbouring 60-byte blocks carry different data and
  // a block sent twice or out of place shows up.
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  return bytes;
}

// Gives the data field as it travels, two upper-case digits a byte. The range is not checked: from
// + count must lie within the vector.
std::string HexOf(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  std::string text;
  for (size_t i = from; i < from + count; ++i) text += EncodeHexByte(bytes[i]);
  return text;
}

std::string Framed(const std::string& body) {
  return FrameRequest(body);
}

struct SendFixture : test::LinkFixture {
  // Opens the port without an exchange, so the first recorded request belongs to the transfer.
  // Every request is acknowledged at once unless a case queues an answer of its own, which then
  // comes first.
  SendFixture() {
    OpenPort();
    peer.responder = [](const std::string&) { return ScriptedPort::Reply{{0, kAckZ}}; };
  }
  RecordingWatcher watcher;
};

// The head "z2031111003C" reads as write, slot 3, kind 11, more 11, sequence 00, count 0x3C = 60.
// The second block has more 00, sequence 01 and count 4, which makes up the 64 bytes.
TEST(SendImage, ParaBlockGoesInTwoWriteBlocks) {
  SendFixture f;
  const auto para = Bytes(64);
  ASSERT_EQ(test::Ok(SendImage(f.cpu, f.events, f.watcher, 3, DataKind::BasicParameters, para)), 1);
  ASSERT_EQ(f.peer.requests.size(), 2u);
  EXPECT_EQ(f.peer.requests[0], Framed("z2031111003C" + HexOf(para, 0, 60)));
  EXPECT_EQ(f.peer.requests[1], Framed("z20311000104" + HexOf(para, 60, 4)));
  // Percentages are cut, not rounded: 60 of 64 bytes is 93.75 and is told as 93.
  EXPECT_EQ(f.watcher.rates, (std::vector<int>{93, 100}));
  EXPECT_EQ(f.watcher.begun, std::vector<bool>{false});
  EXPECT_EQ(f.watcher.ended, 1);
  EXPECT_TRUE(f.prompter.shown.empty());
}

// An image of exactly 60 bytes goes as one block that already says no more; an empty closing block
// would be a second request. One byte over gives a full block with more set and a block of one
// byte.
TEST(SendImage, BlockBoundaries) {
  struct Case {
    const char* name;
    size_t length;
    DataKind kind;
    std::vector<std::string> heads;  // each request's fields before the data
  } const cases[] = {
      {"exactly60", 60, DataKind::FrameData, {"z2004400003C"}},
      {"sixtyOne", 61, DataKind::FrameData, {"z2004411003C", "z20044000101"}},
      {"alternateArea", 10, DataKind::AlternateFrameData, {"z2002200000A"}},
  };
  for (const auto& c : cases) {
    SendFixture f;
    const auto image = Bytes(c.length);
    EXPECT_EQ(test::Ok(SendImage(f.cpu, f.events, f.watcher, 0, c.kind, image)), 1) << c.name;
    ASSERT_EQ(f.peer.requests.size(), c.heads.size()) << c.name;
    for (size_t i = 0; i < c.heads.size(); ++i) {
      const size_t count = std::min<size_t>(60, c.length - 60 * i);
      EXPECT_EQ(f.peer.requests[i], Framed(c.heads[i] + HexOf(image, 60 * i, count)))
          << c.name << " #" << i;
    }
  }
}

TEST(SendImage, SequenceWrapsAfter99) {
  SendFixture f;
  // 102 blocks take the sequence past its wrap: blocks 98 and 99 go out as "62" and "63", and
  // blocks 100 and 101 start again at "00" and "01".
  const auto image = Bytes(60 * 102);
  ASSERT_EQ(test::Ok(SendImage(f.cpu, f.events, f.watcher, 0, DataKind::FrameData, image)), 1);
  ASSERT_EQ(f.peer.requests.size(), 102u);
  std::vector<std::string> sequences;
  // In a framed request STX is at 0, the more flag at 7 and 8, and the sequence at 9 and 10.
  for (size_t i = 98; i < 102; ++i) sequences.push_back(f.peer.requests[i].substr(9, 2));
  EXPECT_EQ(sequences, (std::vector<std::string>{"62", "63", "00", "01"}));
  EXPECT_EQ(f.peer.requests[101].substr(7, 2), "00") << "the last block says no more";
}

// The watcher is asked before each block, the first included, so a yes at the third question comes
// after two blocks have been written. The abort then takes the place of the third block.
TEST(SendImage, CancelSendsOneAbortRequest) {
  for (const DataKind kind : {DataKind::FrameData, DataKind::BasicParameters}) {
    SendFixture f;
    f.watcher.cancelAt = 3;  // pressed while the second block's answer was awaited
    const auto image = Bytes(200);
    EXPECT_EQ(test::Ok(SendImage(f.cpu, f.events, f.watcher, 1, kind, image)), 0);
    ASSERT_EQ(f.peer.requests.size(), 3u);
    const std::string abort = kind == DataKind::FrameData ? "z*0144" : "z)0111";
    // The abort is the third block with another sub-command: same more flag, sequence 02, count
    // and data from byte 120 on. Leaving out the data would change the request the module gets.
    EXPECT_EQ(f.peer.requests[2], Framed(abort + "11023C" + HexOf(image, 120, 60)));
    // A cancel makes the result not ok, yet it is the user's own choice and so shows no message.
    // Callers cannot take a failed result as proof that something was told.
    EXPECT_TRUE(f.prompter.shown.empty());
    EXPECT_EQ(f.watcher.rates, (std::vector<int>{30, 60}));
  }
}

// Each case answers the first of three blocks badly. The transfer must stop there with a single
// message whose title and text depend on the kind of failure; the texts are compared character by
// character, trailing blanks included.
TEST(SendImage, AFailedAcknowledgementEndsTheTransfer) {
  struct Case {
    const char* name;
    std::string answer;  // to the first block; empty: none
    Message message;
  } const cases[] = {
      {"silent", "", {MessageIcon::Information, "No Response", "Time Out Error."}},
      {"nak",
       "\x15"
       "03FF\x04",
       {MessageIcon::Information, "Response NAK", "Error Message 0x03 occured "}},
      {"checkOfOtherCase",
       "\x06z5A\x04",
       {MessageIcon::Information, "Response ACK", "BCC isn't coincident!!"}},
      {"garbage", "?\x04", {MessageIcon::Information, "Response Error", "Unknown Response !!"}},
  };
  for (const auto& c : cases) {
    SendFixture f;
    if (c.answer.empty())
      f.peer.Silent();
    else
      f.peer.Answer(c.answer);
    // 130 bytes need three blocks, so a transfer that carried on after the failure would show up
    // as further requests.
    EXPECT_EQ(test::Ok(SendImage(f.cpu, f.events, f.watcher, 0, DataKind::FrameData, Bytes(130))),
              0)
        << c.name;
    EXPECT_EQ(f.peer.requests.size(), 1u) << c.name << ": no block is sent twice";
    EXPECT_EQ(f.prompter.shown, std::vector<Message>{c.message}) << c.name;
    EXPECT_EQ(f.watcher.ended, 1) << c.name;
  }
}

TEST(SendImage, LowerCaseCheckOfZStillMatches) {
  // Under the upper-case rule "7a" gives 0x70 | 0x2A, which is the code of "z".
  SendFixture f;
  f.peer.Answer("\x06z7a\x04");
  EXPECT_EQ(test::Ok(SendImage(f.cpu, f.events, f.watcher, 0, DataKind::FrameData, Bytes(3))), 1);
}

// The limit includes its last millisecond: an answer at 10000 is taken and one at 10001 is too
// late. The clock is a fake one, so the case does not really wait. The plain fixture is used
// because the queued answer is all the peer should say.
TEST(SendImage, WriteBlockAnswerMayTakeTenSeconds) {
  for (const uint32_t at : {10000u, 10001u}) {
    test::LinkFixture f;
    f.OpenPort();
    f.peer.Answer(kAckZ, at);
    RecordingWatcher watcher;
    EXPECT_EQ(test::Ok(SendImage(f.cpu, f.events, watcher, 0, DataKind::FrameData, Bytes(3))),
              at == 10000 ? 1 : 0)
        << at;
  }
}

TEST(StopModule, PinsTheRequestAndItsTimeOutText) {
  test::LinkFixture f;
  f.OpenPort();
  f.peer.Silent();
  // Passed also tells the fault through the events, and that is how the message reaches the
  // prompter. This time-out text has no full stop, unlike the "Time Out Error." of the block
  // transfers.
  EXPECT_EQ(test::Passed(f.events, StopModule(f.cpu, TransferTarget{7})), 0);
  EXPECT_EQ(f.peer.written, "\x02z1070072\x03");
  EXPECT_EQ(f.prompter.shown,
            (std::vector<Message>{{MessageIcon::Information, "No Response", "Time Out Error"}}));
}

// Read answers: ACK, letter, more flag, the request's sequence, count, data, check, EOT.
std::string ReadAnswer(bool more, const std::string& data, int countField = -1, int checkDelta = 0,
                       int sequence = 0) {
  // A negative countField means the true count, half the number of hex characters in data. Any
  // other value goes into the field as given, so that count and data can disagree.
  const int count = countField >= 0 ? countField : static_cast<int>(data.size() / 2);
  const std::string text = std::string("z") + (more ? "11" : "00") +
                           EncodeHexByte(static_cast<uint8_t>(sequence)) +
                           EncodeHexByte(static_cast<uint8_t>(count)) + data;
  // The sum covers the text from the letter to the last data character, without the ACK. A
  // checkDelta other than 0 makes a well-formed answer with a wrong check.
  return "\x06" + text + EncodeHexByte(static_cast<uint8_t>(ByteSum(text) + checkDelta)) + "\x04";
}

// Reads from slot 2, so each expected request has "02" after its sub-command. There is no default
// responder here: a case queues one answer for each request it expects.
struct ReceiveFixture : test::LinkFixture {
  ReceiveFixture() { OpenPort(); }
  ReceiveResult Receive(DataKind kind) {
    return ReceiveImage(cpu, events, watcher, project, selection, 2, kind);
  }
  RecordingWatcher watcher;
  Project project;
  Selection selection;
};

// The module's side of a parameter read. The values 77 and 5 are looked for in the receiving
// project afterwards to show that the block was really taken over.
Project Parameters() {
  BasicParameters parameters;
  parameters.ttl = 77;
  parameters.connectionNo = 5;
  return test::ProjectBuilder().parameters(parameters).build();
}

TEST(ReceiveImage, ParaBlockInTwoAnswers) {
  ReceiveFixture f;
  const Block para = BuildParaBlock(Parameters());
  f.peer.Answer(ReadAnswer(true, HexOf(para, 0, 60)));
  f.peer.Answer(ReadAnswer(false, HexOf(para, 60, 4), -1, 0, 1));
  const ReceiveResult result = f.Receive(DataKind::BasicParameters);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.layout, LinkType::Kora);
  // Each request asks for 0x3C = 60 bytes, even the second, where just four are left. The answer's
  // own count decides how much is taken.
  EXPECT_EQ(f.peer.requests,
            (std::vector<std::string>{Framed("z40211003C"), Framed("z40211013C")}));
  EXPECT_EQ(f.watcher.rates, (std::vector<int>{93, 100}));
  EXPECT_EQ(f.project.parameters.ttl, 77);
  EXPECT_EQ(f.project.parameters.connectionNo, 5);
  // A received project equals what the module holds, so reading it does not count as an edit.
  EXPECT_FALSE(f.project.modified);
  EXPECT_TRUE(f.prompter.shown.empty());
}

// Whatever goes wrong, the received bytes must not reach the project and exactly one message
// appears. In moreThanExpected 60 + 10 bytes exceed the 64 of a parameter block. In lowerCaseData
// the check is right, but the upper-case rule decodes other bytes, so the block's name no longer
// fits and the read ends after the first answer although more was announced.
TEST(ReceiveImage, RefusedAnswersLeaveTheProjectAlone) {
  const Block para = BuildParaBlock(Parameters());
  const std::string first = HexOf(para, 0, 60);
  std::string lowerFirst = first;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& ch : lowerFirst) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Count 0x3D with matching data and a correct check. It is still reported as a wrong check,
  // because decoding stops at the count and leaves checkMatches false.
  std::string sixtyOne = first + "00";
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    size_t requests;
    Message message;
  } const cases[] = {
      {"moreThanExpected",
       {ReadAnswer(true, first), ReadAnswer(false, HexOf(para, 0, 10), -1, 0, 1)},
       2,
       {MessageIcon::Information, "Communication Error", "Unknown Response"}},
      {"checkOffByOne",
       {ReadAnswer(true, first, -1, 1)},
       1,
       {MessageIcon::Information, "Communication Error", "BCC is incorrect. "}},
      {"countAbove60",
       {ReadAnswer(false, sixtyOne)},
       1,
       {MessageIcon::Information, "Communication Error", "BCC is incorrect. "}},
      {"lowerCaseData",
       {ReadAnswer(true, lowerFirst)},
       1,
       {MessageIcon::Error, "Kora Editor",
        "The module holds no valid basic parameters: the block does not begin with its name"}},
      {"notAck",
       {"?z\x04"},
       1,
       {MessageIcon::Information, "Communication Error", "Unknown Response"}},
      {"nak02",
       {"\x15"
        "02FF\x04"},
       1,
       {MessageIcon::Information, "Response NAK", "Error Message 0x02 occured "}},
      {"nak09",
       {"\x15"
        "09FF\x04"},
       1,
       {MessageIcon::Information, "Response NAK", "NAK occured !!"}},
      {"nak09Short",
       {"\x15"
        "09\x04"},
       1,
       {MessageIcon::Information, "Response NAK", "EOT : No response !!"}},
      {"silent", {""}, 1, {MessageIcon::Information, "No Response", "Time Out Error."}},
  };
  for (const auto& c : cases) {
    ReceiveFixture f;
    for (const auto& answer : c.answers) {
      if (answer.empty())
        f.peer.Silent();
      else
        f.peer.Answer(answer);
    }
    EXPECT_FALSE(f.Receive(DataKind::BasicParameters).ok) << c.name;
    EXPECT_EQ(f.peer.requests.size(), c.requests) << c.name;
    EXPECT_EQ(f.prompter.shown, std::vector<Message>{c.message}) << c.name;
    // The parameters must still be the defaults: a partly received block is dropped as a whole.
    EXPECT_EQ(f.project.parameters.ttl, BasicParameters{}.ttl) << c.name;
  }
}

// A module that keeps saying "more follows" must not keep the read asking: a
// zero count with more is refused, and a full image buffer ends the read.
TEST(ReceiveImage, EndlessMoreEndsTheRead) {
  // A real frame block serves as the start, so that its header is accepted and just the length is
  // false. Both length bytes lie within the first 60, so the very first answer already claims
  // 65535 bytes.
  Project source = test::ProjectBuilder().group("G1").receive("R1").constHex("0102").build();
  auto claimsAll = BuildFrameBlock(source, ImageTarget::Module, FrameArea::Primary).value();
  claimsAll[34] = 0xFF;  // the length field: the largest block there can be
  claimsAll[35] = 0xFF;
  const std::string head = HexOf(claimsAll, 0, 60);
  const std::string filler(120, '0');
  struct Case {
    const char* name;
    std::string later;  // every answer after the first
    size_t requests;
  } const cases[] = {
      {"moreWithNoData", ReadAnswer(true, "", -1, 0, 1), 2},
      // 1092 answers of 60 bytes, then 15: 65535 bytes, and still more.
      {"imageBufferFull", filler, 1093},
  };
  for (const auto& c : cases) {
    ReceiveFixture f;
    f.peer.Answer(ReadAnswer(true, head));
    // Starts at 1 because the queued first answer does not pass through the responder; the
    // responder's first call is therefore for the second request.
    size_t answered = 1;
    f.peer.responder = [&](const std::string&) -> ScriptedPort::Reply {
      // A bound for the test itself: silence ends a read that would not end.
      if (++answered > 3000) return {};
      // The second answer gets sequence 1, and the count wraps after 99 as the requests do: answer
      // 1093 carries 1092 % 100 = 92.
      const int sequence = static_cast<int>((answered - 1) % 100);
      if (answered == 1093) return {{0, ReadAnswer(true, filler.substr(0, 30), -1, 0, sequence)}};
      // For the full-buffer case, later is just the data and marks that an answer with a running
      // sequence has to be built. In the other case it is a complete answer, sent as it stands.
      return {{0, c.later == filler ? ReadAnswer(true, filler, -1, 0, sequence) : c.later}};
    };
    EXPECT_FALSE(f.Receive(DataKind::FrameData).ok) << c.name;
    EXPECT_EQ(f.peer.requests.size(), c.requests) << c.name;
    EXPECT_EQ(f.prompter.shown,
              (std::vector<Message>{
                  {MessageIcon::Information, "Communication Error", "BCC is incorrect. "}}))
        << c.name;
    EXPECT_EQ(f.project.groupCount(), 0) << c.name;
  }
}

// A dropped session's answers still on their way: the stale ones are passed
// over within the block's limit, and the read takes the right blocks.
TEST(ReceiveImage, LateAnswersOfEarlierRequestsArePassedOver) {
  const Block para = BuildParaBlock(Parameters());
  const std::string second = ReadAnswer(false, HexOf(para, 60, 4), -1, 0, 1);
  struct Case {
    const char* name;
    std::string beforeFirst;
    std::string beforeSecond;
  } const cases[] = {
      {"writeBlockAnswer", kAckZ, ""},
      {"cutShort", kAckZ.substr(0, 3), ""},
  };
  for (const auto& c : cases) {
    ReceiveFixture f;
    // Both texts belong to the reply to one request: the stale one comes first and the right one
    // 20 ms later. In cutShort the old answer lacks its last check digit and its EOT, so the
    // reader has to find where the new one starts.
    f.peer.script.push_back({{5, c.beforeFirst}, {20, ReadAnswer(true, HexOf(para, 0, 60))}});
    f.peer.script.push_back({{5, c.beforeSecond}, {20, second}});
    const ReceiveResult result = f.Receive(DataKind::BasicParameters);
    EXPECT_TRUE(result.ok) << c.name;
    EXPECT_TRUE(f.prompter.shown.empty()) << c.name;
    EXPECT_EQ(f.project.parameters.ttl, 77) << c.name;
    // The sum of the delays, 5 + 20 for each of the two requests. Any extra waiting after a stale
    // answer would move the clock further.
    EXPECT_EQ(f.clock.now, 50u) << c.name << ": no wait to the limit";
  }
}

// A module is free to put anything in the two characters after the more flag:
// an answer whose characters are not the sequence asked for is taken at once.
TEST(ReceiveImage, TheTwoCharactersAfterTheMoreFlagAreNotExamined) {
  const Block para = BuildParaBlock(Parameters());
  ReceiveFixture f;
  // The requests carry sequences 0 and 1, while these answers say 7 and 99. Refusing them as stale
  // would make the read run into its time limit.
  f.peer.Answer(ReadAnswer(true, HexOf(para, 0, 60), -1, 0, 7));
  f.peer.Answer(ReadAnswer(false, HexOf(para, 60, 4), -1, 0, 99));
  const ReceiveResult result = f.Receive(DataKind::BasicParameters);
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(f.prompter.shown.empty());
  EXPECT_EQ(f.project.parameters.ttl, 77);
  EXPECT_LT(f.clock.now, 3000u) << "no wait to the limit";
}

// A dropped session's answer is purged once, before a transfer's first request;
// the blocks after it follow without a further round trip to a server.
TEST(Transfers, PurgeBeforeTheFirstRequestOnly) {
  const Block para = BuildParaBlock(Parameters());
  {
    SendFixture f;
    ASSERT_TRUE(
        test::Ok(SendImage(f.cpu, f.events, f.watcher, 3, DataKind::FrameData, Bytes(130))));
    EXPECT_EQ(f.peer.requests.size(), 3u);
    // The braces make a list with the single element 0, not an empty one: one purge, made when no
    // request had been sent. A purge for each of the three blocks would give three entries.
    EXPECT_EQ(f.peer.purgedAt, std::vector<size_t>{0});
  }
  {
    SendFixture f;
    ASSERT_TRUE(test::Passed(f.events, StopModule(f.cpu, TransferTarget{1})));
    EXPECT_EQ(f.peer.purgedAt, std::vector<size_t>{0});
  }
  {
    ReceiveFixture f;
    f.peer.Answer(ReadAnswer(true, HexOf(para, 0, 60)));
    f.peer.Answer(ReadAnswer(false, HexOf(para, 60, 4), -1, 0, 1));
    ASSERT_TRUE(f.Receive(DataKind::BasicParameters).ok);
    EXPECT_EQ(f.peer.purgedAt, std::vector<size_t>{0});
  }
  {
    test::LinkFixture f;
    ASSERT_TRUE(test::Passed(f.events, OpenCpuPort(f.cpu)));
    EXPECT_EQ(f.peer.purgedAt, std::vector<size_t>{0}) << "at open";
  }
}

TEST(ReceiveImage, CountFieldInLowerCaseIsRead) {
  ReceiveFixture f;
  const Block para = BuildParaBlock(Parameters());
  std::string answer = ReadAnswer(true, HexOf(para, 0, 60));
  // With ACK at 0, the letter at 1, the more flag at 2 and the sequence at 4, the count field lies
  // at 6 and 7. It changes from "3C" to "3c".
  answer[6] = '3';
  answer[7] = 'c';
  // The check covers the characters as sent.
  const std::string text = answer.substr(1, answer.size() - 4);
  // 'c' is 0x20 above 'C', so the old sum no longer fits. The check sits before the closing EOT,
  // at the third and second character from the end.
  answer.replace(answer.size() - 3, 2, EncodeHexByte(ByteSum(text)));
  f.peer.Answer(answer);
  f.peer.Answer(ReadAnswer(false, HexOf(para, 60, 4), -1, 0, 1));
  EXPECT_TRUE(f.Receive(DataKind::BasicParameters).ok);
  EXPECT_EQ(f.project.parameters.ttl, 77);
}

TEST(ReceiveImage, FrameDataTakesItsLengthFromTheBlock) {
  Project source = test::ProjectBuilder().group("G1").receive("R1").constHex("0102").build();
  const auto frame = BuildFrameBlock(source, ImageTarget::Module, FrameArea::Primary);
  ASSERT_TRUE(frame.has_value());
  // 360 bytes are exactly six blocks, so the last answer is a full one and nothing but its more
  // flag ends the read.
  ASSERT_EQ(frame->size(), 360u);
  ReceiveFixture f;
  for (size_t at = 0; at < frame->size(); at += 60) {
    const size_t count = std::min<size_t>(60, frame->size() - at);
    f.peer.Answer(ReadAnswer(at + count < frame->size(), HexOf(*frame, at, count), -1, 0,
                             static_cast<int>(at / 60)));
  }
  EXPECT_TRUE(f.Receive(DataKind::FrameData).ok);
  EXPECT_EQ(f.peer.requests.size(), 6u);
  EXPECT_EQ(f.peer.requests[0], Framed("z40244003C"));
  EXPECT_EQ(f.peer.requests[5], Framed("z40244053C"));
  // The first rate is already 60 of 360, cut to 16, so the total has to be known from the header
  // in the first answer. For parameter blocks the size is fixed instead.
  EXPECT_EQ(f.watcher.rates, (std::vector<int>{16, 33, 50, 66, 83, 100}));
  ASSERT_EQ(f.project.groupCount(), 1);
  EXPECT_TRUE(TextEquals(f.project.groups[0].name, "G1"));
}

// The frame block's header tells the area it was built for; a module whose
// frames were built for the other area does not hold the project.
TEST(CompareWithModule, FramesBuiltForTheOtherAreaDiffer) {
  struct Case {
    const char* name;
    LinkType layout;
    FrameArea asked;
    FrameArea built;
    // Each line reads from the area asked for to the area found on the module. Swapping the two
    // sides would still give one difference, but with the wrong direction.
    std::vector<std::string> differences;
  };
  const Case cases[] = {
      {"SameArea", LinkType::Kora, FrameArea::Primary, FrameArea::Primary, {}},
      {"AlternateOnPrimary",
       LinkType::Kora,
       FrameArea::Primary,
       FrameArea::Alternate,
       {"frameArea: primary -> alternate"}},
      {"PrimaryOnAlternate",
       LinkType::Kora,
       FrameArea::Alternate,
       FrameArea::Primary,
       {"frameArea: alternate -> primary"}},
      {"KoraxSameArea", LinkType::Korax, FrameArea::Alternate, FrameArea::Alternate, {}},
      {"KoraxOtherArea",
       LinkType::Korax,
       FrameArea::Primary,
       FrameArea::Alternate,
       {"frameArea: primary -> alternate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project project = test::ProjectBuilder()
                          .linkType(c.layout)
                          .group("G1")
                          .receive("R1")
                          .constHex("0102")
                          .build();
    // The module starts as a copy of the project, so the area its frames are built for is the one
    // thing that can differ.
    Project module = project;
    const auto frame = BuildFrameBlock(module, ImageTarget::Module, c.built);
    ASSERT_TRUE(frame.has_value());
    ReceiveFixture f;
    f.project.linkType = c.layout;
    for (size_t at = 0; at < frame->size(); at += 60) {
      const size_t count = std::min<size_t>(60, frame->size() - at);
      // These answers all carry sequence 0, which is allowed because the reader does not examine
      // that field.
      f.peer.Answer(ReadAnswer(at + count < frame->size(), HexOf(*frame, at, count)));
    }
    Selection selection;
    HeldImages images;
    ImageTarget imageTarget = ImageTarget::Module;
    TransferTarget target;
    target.slot = 2;
    target.option = TransferOption::Frames;
    const CompareResult result =
        CompareWithModule({project, selection, images, f.cpu, c.asked, imageTarget, target, target},
                          target, f.events, f.watcher);
    // A difference is a result and not a failure: ok says that the module could be read and
    // compared, also in the rows that expect differences.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(DifferenceLines(result.differences), c.differences);
  }
}

TEST(ReceiveImage, CancelSendsOneAbortRequest) {
  Project source = test::ProjectBuilder().group("G1").receive("R1").constHex("0102").build();
  const auto frame = BuildFrameBlock(source, ImageTarget::File, FrameArea::Primary);
  ReceiveFixture f;
  f.peer.Answer(ReadAnswer(true, HexOf(*frame, 0, 60)));
  // The first question comes before the first request, so the second one falls between the first
  // answer and the next request.
  f.watcher.cancelAt = 2;
  EXPECT_FALSE(f.Receive(DataKind::FrameData).ok);
  // The abort replaces the second read request and keeps its sequence 01 and count. No answer is
  // queued for it, and still no message may appear.
  EXPECT_EQ(f.peer.requests,
            (std::vector<std::string>{Framed("z40244003C"), Framed("z*0244013C")}));
  EXPECT_TRUE(f.prompter.shown.empty());
  EXPECT_EQ(f.project.groupCount(), 0);
}

}  // namespace
}  // namespace kora

namespace kora {
namespace {

// A quick compare holds the first answer's header against the block the
// project would write: a module that differs there is told at once, with the
// abort request; one whose header agrees is read to the end.
TEST(ReceiveImage, AQuickCompareStopsAtAHeaderThatDiffers) {
  Project onModule = test::ProjectBuilder().group("G1").receive("R1").constHex("0102").build();
  const auto frame = BuildFrameBlock(onModule, ImageTarget::Module, FrameArea::Primary);
  ASSERT_TRUE(frame.has_value());
  struct Case {
    const char* name;
    Project project;
    FrameArea area;
    // The project's value stands left and the module's right. Changing the constant from 0102 to
    // 0103 raises the checksum by one, hence 11 -> 10 with an equal length. The other area changes
    // the checksum as well as the area field, so that row lists two lines.
    std::vector<std::string> differences;  // none: read to the end
  } cases[] = {
      {"the same block", onModule, FrameArea::Primary, {}},
      {"another length",
       test::ProjectBuilder().group("G1").receive("R1").constHex("0102").skip(3).build(),
       FrameArea::Primary,
       {"frame data length: 400 -> 360", "frame data checksum: 172 -> 10"}},
      {"the same length, another checksum",
       test::ProjectBuilder().group("G1").receive("R1").constHex("0103").build(),
       FrameArea::Primary,
       {"frame data checksum: 11 -> 10"}},
      {"the other frame area",
       onModule,
       FrameArea::Alternate,
       {"frameArea: alternate -> primary", "frame data checksum: 58 -> 10"}},
  };
  for (Case& c : cases) {
    const auto expected = BuildFrameBlock(c.project, ImageTarget::Module, c.area);
    ASSERT_TRUE(expected.has_value()) << c.name;
    ReceiveFixture f;
    // All six answers are queued in every case, so a compare that failed to stop at the header
    // would read on and show up in the request count.
    for (size_t at = 0; at < frame->size(); at += 60) {
      const size_t count = std::min<size_t>(60, frame->size() - at);
      f.peer.Answer(ReadAnswer(at + count < frame->size(), HexOf(*frame, at, count)));
    }
    // Holds the block the project would write; the read fills in the differences, which stay empty
    // when the header agrees.
    FirstAnswerCheck check{BlockView(*expected), {}};
    const ReceiveResult result = ReceiveImage(f.cpu, f.events, f.watcher, f.project, f.selection, 2,
                                              DataKind::FrameData, OtherLayout::Refuse, &check);
    EXPECT_EQ(DifferenceLines(check.differences), c.differences) << c.name;
    EXPECT_TRUE(f.prompter.shown.empty()) << c.name;
    // Equal headers do not end the read: all six blocks are still fetched, because the header says
    // nothing certain about each byte of the data.
    if (c.differences.empty()) {
      EXPECT_TRUE(result.ok) << c.name;
      EXPECT_FALSE(result.differs) << c.name;
      EXPECT_EQ(f.peer.requests.size(), 6u) << c.name;
      continue;
    }
    // The two flags tell a stop at a differing header from a failed read: both have ok false, but
    // just this one sets differs, and it shows no message.
    EXPECT_TRUE(result.differs) << c.name;
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_EQ(f.peer.requests,
              (std::vector<std::string>{Framed("z40244003C"), Framed("z*0244013C")}))
        << c.name;
    EXPECT_EQ(f.project.groupCount(), 0) << c.name;
  }
}

}  // namespace
}  // namespace kora

namespace kora {
namespace {

// The choices file beside a project: what a hand or an older editor left in
// it is read with defaults for what is out of range, and a project without one
// has none.
TEST(TransferChoices, KeptBesideTheProjectAndReadBackWithDefaults) {
  QTemporaryDir dir;
  const std::string project = (dir.path() + "/PLANT.kor").toStdString();
  // Without a file there is no value at all, which a caller can tell from a file full of defaults.
  // An empty project path gives the same result.
  EXPECT_FALSE(ReadTransferChoices(project).has_value());
  EXPECT_FALSE(ReadTransferChoices("").has_value());

  TransferChoices choices;
  // The values are assigned by position, so a field added or moved in the struct changes what they
  // mean here. Slot 7 lies just below the 8 that is refused further down.
  choices.write = {7,     kRs232PortType, TransferOption::All, true,
                   false, false,          FrameArea::Primary,  "ab12"};
  choices.read.area = FrameArea::Alternate;
  choices.compare.option = TransferOption::Frames;
  ASSERT_TRUE(WriteTransferChoices(project, choices));
  const std::optional<TransferChoices> back = ReadTransferChoices(project);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->write.slot, 7);
  EXPECT_EQ(back->write.option, TransferOption::All);
  EXPECT_TRUE(back->write.verify);
  EXPECT_EQ(back->write.framesWritten, "ab12");
  EXPECT_EQ(back->read.area, FrameArea::Alternate);
  EXPECT_EQ(back->compare.option, TransferOption::Frames);

  {
    // The block's end matters: QSettings writes pending changes when it is destroyed, so they are
    // in the file before it is read again.
    QSettings file(QString::fromStdString(TransferChoicesPath(project)), QSettings::IniFormat);
    file.setValue("Write/Slot", 8);
    file.setValue("Write/Option", 9);
    file.setValue("Read/Area", "sideways");
  }
  const std::optional<TransferChoices> odd = ReadTransferChoices(project);
  ASSERT_TRUE(odd.has_value());
  // A slot out of range falls back to 0 and is not cut to the nearest valid one, 7. The unknown
  // option and area fall back likewise, and the file as a whole is still accepted.
  EXPECT_EQ(odd->write.slot, 0);
  EXPECT_EQ(odd->write.option, TransferOption::Basic);
  EXPECT_EQ(odd->read.area, FrameArea::Primary);
}

}  // namespace
}  // namespace kora
