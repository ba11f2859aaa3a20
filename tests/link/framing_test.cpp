/*
 * Pins the line protocol down to single characters. Built requests and answers are held against
 * literal strings first, and then built or handwritten texts go through the parsers, so an encoder
 * and a decoder changed in the same wrong way still fail against the literals. Two rules run
 * through the cases. The check is the byte sum of the characters sent, not of the values they
 * stand for. Hex pairs are read either by an upper-case rule, which computes a value even from bad
 * digits, or by an any-case rule, which gives 0 for them.
 */
#include "link/framing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace kora {
namespace {

struct RequestCase {
  const char* name;
  std::string body;
  const char* betweenControls;  // the characters between STX and ETX
};

// The last two characters of each literal are the check. For "v0" it is 0x76 + 0x30 = 0xA6; for
// "yCFF" the sum is 0x148, of which the low byte is sent as "48". In the block requests the kind
// reads "44" for frame data, "22" for alternate frame data and "11" for basic parameters, and
// sequence 99 goes out as "63".
TEST(Framing, RequestsOnTheLine) {
  const uint8_t lineFeed[] = {0x0A};
  const RequestCase cases[] = {
      {"connect", ConnectBody(), "yCFF48"},
      {"disconnect", DisconnectBody(), "yDFF49"},
      {"cpuA", SelectCpuBody(false), "v0A6"},
      {"cpuB", SelectCpuBody(true), "v1A7"},
      {"stopSlot0", StopBody(0), "z100006B"},
      {"stopSlot7", StopBody(7), "z1070072"},
      {"readFrames", ReadBlockBody(kSubRead, 3, DataKind::FrameData, 0), "z40344003C4F"},
      {"readAbortBasic",
       ReadBlockBody(AbortSubCommand(DataKind::BasicParameters), 0, DataKind::BasicParameters, 1),
       "z)0011013C3C"},
      {"writeLastBlockAlternate",
       WriteBlockBody(kSubWrite, 0, DataKind::AlternateFrameData, false, 99, lineFeed),
       "z200220063010A0B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameRequest(c.body), "\x02" + std::string(c.betweenControls) + "\x03") << c.name;
  }
  // Both frame areas share one abort character, while basic parameters use ')' as in the
  // readAbortBasic row. The kind field still has to tell the two areas apart.
  EXPECT_EQ(AbortSubCommand(DataKind::FrameData), '*');
  EXPECT_EQ(AbortSubCommand(DataKind::AlternateFrameData), '*');
}

TEST(Framing, BlockCheckSumsTheCharactersOfTheBody) {
  // 0x0A travels as "0A" and adds 0x30 + 0x41.
  EXPECT_EQ(ByteSum(std::string_view("0A")), 0x71);
  EXPECT_EQ(FrameRequest("yCFF"), std::string("\x02yCFF48\x03"));
  // An empty body sums to 0 and is still framed with its check. The literal is split because a hex
  // escape takes in every hex digit after it, so the zeros would otherwise become part of the STX
  // character.
  EXPECT_EQ(FrameRequest(""), std::string("\x02"
                                          "00\x03"));
}

TEST(Framing, HexPairs) {
  struct Case {
    const char* name;
    char high, low;
    // The upper-case rule subtracts 0x30 or, for letters, 0x37, joins high * 16 | low and keeps
    // the low byte. Lower case can come out right by luck: "3c" gives 0x30 | 0x2C = 0x3C, but "0a"
    // would give 0x2A. Characters count as signed: 0x80 is -0x80, less 0x30 is -0xB0, and times 16
    // leaves a low byte of 0. "G!" gives 0x100 | -0x0F, so 0xF1.
    int upperRule, anyCaseRule;
  } const cases[] = {
      {"digits", '4', '8', 0x48, 0x48},
      {"upper", '3', 'C', 0x3C, 0x3C},
      {"lowerCount", '3', 'c', 0x3C | 0x2C, 0x3C},  // 'c' - 0x37 = 0x2C
      {"lowerBoth", 'f', 'f', static_cast<uint8_t>((0x2F * 16) | 0x2F), 0xFF},
      {"highBitSigned", static_cast<char>(0x80), '0', static_cast<uint8_t>((-0xB0 * 16) | 0), 0},
      {"otherCharsAnyCase", 'G', '!', static_cast<uint8_t>((0x10 * 16) | (0x21 - 0x30)), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeHexPair(static_cast<uint8_t>(c.high), static_cast<uint8_t>(c.low)),
              static_cast<uint8_t>(c.upperRule))
        << c.name;
    EXPECT_EQ(DecodeHexPairAnyCase(static_cast<uint8_t>(c.high), static_cast<uint8_t>(c.low)),
              static_cast<uint8_t>(c.anyCaseRule))
        << c.name;
  }
  // The encoder writes upper-case digits, the one form on which both decoding rules must agree for
  // each of the 256 values.
  for (int b = 0; b < 256; ++b) {
    const std::string pair = EncodeHexByte(static_cast<uint8_t>(b));
    ASSERT_EQ(DecodeHexPair(pair[0], pair[1]), b);
    ASSERT_EQ(DecodeHexPairAnyCase(pair[0], pair[1]), b);
  }
  EXPECT_EQ(EncodeHexByte(0xAB), "AB");
}

// The sequence runs from 0 to 99 but travels in hex, so its highest value on the line is "63" and
// not "99".
TEST(Framing, SequenceWrapsAfter99) {
  EXPECT_EQ(NextSequence(98), 99);
  EXPECT_EQ(NextSequence(99), 0);
  EXPECT_EQ(EncodeHexByte(99), "63");
}

// Fields written apart: "z20044 11 01" is "z200441101".
std::string Fields(std::string_view spaced) {
  std::string joined(spaced);
  std::erase(joined, ' ');
  return joined;
}

std::vector<uint8_t> Bytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  // Starting at 0xC7 makes a full block of 60 bytes run past 0xFF: the element at index 56 is 0xFF
  // and the next is 0x00. Both high values and the wrap are covered that way.
  std::iota(bytes.begin(), bytes.end(), uint8_t{0xC7});
  return bytes;
}

TEST(Framing, AnswersOnTheLine) {
  const uint8_t two[] = {0x0A, 0xFF};
  EXPECT_EQ(PositiveAnswer("y"), "\x06y79\x04");
  // The second argument replaces the computed check, here 0x7B where "z" sums to 0x7A.
  // ReadBlockAnswers uses it to make an answer with a wrong check.
  EXPECT_EQ(PositiveAnswer("z", 0x7B), "\x06z7B\x04");
  // The "FF" after the error code is fixed text and not a check: "02" would sum to 0x62.
  EXPECT_EQ(NegativeAnswer(2),
            "\x15"
            "02FF\x04");
  EXPECT_EQ(ReadBlockAnswerText(true, 99, two), "z1163020AFF");
  EXPECT_EQ(ReadBlockAnswerText(false, 0, {}), "z000000");
}

TEST(Framing, FramedRequestsParseBack) {
  const std::vector<uint8_t> data = Bytes(kBlockBytes);
  const std::string write =
      WriteBlockBody(kSubWrite, 3, DataKind::AlternateFrameData, true, 42, data);
  const auto split = SplitRequest(FrameRequest(write));
  ASSERT_TRUE(split);
  EXPECT_EQ(split->body, write);
  EXPECT_TRUE(split->checkMatches);
  const auto parsed = ParseWriteBlockBody(split->body);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->subCommand, kSubWrite);
  EXPECT_EQ(parsed->slot, 3);
  EXPECT_EQ(parsed->kind, DataKind::AlternateFrameData);
  EXPECT_TRUE(parsed->more);
  EXPECT_EQ(parsed->sequence, 42);
  EXPECT_EQ(parsed->data, data);

  // An abort has the shape of a write block and goes through the same parser. Without data its
  // count is 0, and the parsed data is then an empty vector, which differs from the nullopt that
  // stands for unreadable pairs.
  const auto abort = ParseWriteBlockBody(
      WriteBlockBody(AbortSubCommand(DataKind::FrameData), 0, DataKind::FrameData, false, 0, {}));
  ASSERT_TRUE(abort);
  EXPECT_EQ(abort->subCommand, '*');
  EXPECT_FALSE(abort->more);
  EXPECT_EQ(abort->data, std::vector<uint8_t>{});

  const auto read = ParseReadBlockBody(ReadBlockBody(kSubRead, 7, DataKind::BasicParameters, 99));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->subCommand, kSubRead);
  EXPECT_EQ(read->slot, 7);
  EXPECT_EQ(read->kind, DataKind::BasicParameters);
  EXPECT_EQ(read->sequence, 99);

  // The body is "z10500". Its kind field "00" matches no data kind, yet the head is accepted, so
  // code that uses a head must be ready for an empty kind.
  const auto stop = ParseBlockHead(StopBody(5));
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->subCommand, '1');
  EXPECT_EQ(stop->slot, 5);
  EXPECT_EQ(stop->kind, std::nullopt) << "a stop names no data kind";
}

// Which body each block parser takes: the acceptance rules of the CPU.
TEST(Framing, BlockBodies) {
  struct Case {
    const char* name;
    std::string body;
    // Each body goes to both parsers, and no row is taken by both. A write body needs at least 12
    // characters and data that fits its count, at most 60 bytes; a read body has exactly 10. In
    // countOver60 the 122 characters do match 0x3D, so the limit alone refuses it.
    bool write, read;
  } const cases[] = {
      // z, sub-command, 0, slot, kind, then more flag, sequence, count, data.
      {"write", Fields("z20044 11 01 02 0AFF"), true, false},
      {"lowerCaseFields", Fields("z20044 0a 0b 01 ff"), true, false},
      {"anyMoreFlag", Fields("z20044 01 00 01 00"), true, false},
      {"badDataPair", Fields("z20044 00 00 01 GG"), true, false},
      {"badHexPairInSequence", Fields("z20044 00 0G 01 0A"), false, false},
      {"shortBody", Fields("z20044 00 00 0"), false, false},
      {"countDisagrees", Fields("z20044 00 00 03 0102"), false, false},
      {"pairsPastCount", Fields("z20044 00 00 01 0102"), false, false},
      {"countOver60", Fields("z20044 00 00 3D") + std::string(122, '0'), false, false},
      {"unknownKind", Fields("z20033 00 00 00"), false, false},
      {"noSlotField", Fields("z21044 00 00 00"), false, false},
      // z, sub-command, 0, slot, kind, sequence, count.
      {"read", Fields("z40222 63 3C"), false, true},
      {"readLowerSequence", Fields("z40222 0a 3c"), false, true},
      {"readCountNotLookedAt", Fields("z40222 00 xx"), false, true},
      {"readSlot9", Fields("z40922 00 3C"), false, true},
      {"readShort", Fields("z40222 63 3"), false, false},
      {"readLong", Fields("z40222 63 3C 0"), false, false},
      {"readBadSequence", Fields("z40222 G0 3C"), false, false},
      {"readUnknownKind", Fields("z40200 00 3C"), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseWriteBlockBody(c.body).has_value(), c.write) << c.name;
    EXPECT_EQ(ParseReadBlockBody(c.body).has_value(), c.read) << c.name;
  }
  EXPECT_EQ(ParseWriteBlockBody("z200440a0b01ff")->sequence, 0x0B);
  EXPECT_EQ(ParseWriteBlockBody("z200440a0b01ff")->data, std::vector<uint8_t>{0xFF});
  // Bad data pairs do not refuse the body: the head and sequence stay usable, and the missing data
  // tells that the block could not be decoded.
  EXPECT_EQ(ParseWriteBlockBody("z20044000001GG")->data, std::nullopt);
  EXPECT_EQ(ParseReadBlockBody("z402220a3c")->sequence, 0x0A);
  EXPECT_EQ(DecodeHexPairs("0aFF"), (std::vector<uint8_t>{0x0A, 0xFF}));
  EXPECT_EQ(DecodeHexPairs("0G"), std::nullopt);
  EXPECT_EQ(DecodeHexPairs("0A1"), std::nullopt);
  EXPECT_EQ(HexPairAt("A", 0), std::nullopt);
  EXPECT_EQ(HexPairAt("AB", 1), std::nullopt);
  // An offset past the end must also give nullopt. Computing size minus offset would wrap to a
  // huge unsigned number here.
  EXPECT_EQ(HexPairAt("AB", 3), std::nullopt);
}

TEST(Framing, RequestFrames) {
  struct Case {
    const char* name;
    std::string request;
    // Framing and check are judged apart: a wrong check still yields a body. The request check is
    // held against the exact upper-case characters, since "6b" is refused although either decoding
    // rule reads it as 0x6B. The shortest frame has four characters: STX, two for the check, ETX.
    bool framed, checkMatches;
  } const cases[] = {
      {"connect", "\x02yCFF48\x03", true, true},
      {"empty",
       "\x02"
       "00\x03",
       true, true},
      {"wrongCheck", "\x02yCFF49\x03", true, false},
      {"lowerCaseCheck", "\x02z100006b\x03", true, false},
      {"notHexCheck", "\x02yCFFG8\x03", true, false},
      {"noEtx", "\x02yCFF48", false, false},
      {"noStx", "yCFF48\x03", false, false},
      {"tooShort",
       "\x02"
       "0\x03",
       false, false},
  };
  for (const auto& c : cases) {
    const auto split = SplitRequest(c.request);
    ASSERT_EQ(split.has_value(), c.framed) << c.name;
    if (split) {
      EXPECT_EQ(split->checkMatches, c.checkMatches) << c.name;
    }
  }
}

TEST(Framing, ReadBlockAnswers) {
  using Fault = ReadBlockAnswer::Fault;
  const std::vector<uint8_t> full = Bytes(kBlockBytes);
  const std::vector<uint8_t> three = Bytes(3);
  const std::string fullText = ReadBlockAnswerText(true, 0, full);
  const std::vector<uint8_t> ten = Bytes(10);
  std::string lowerCount = ReadBlockAnswerText(false, 0, ten);
  lowerCount[6] = 'a';  // "0a": ten by either case, 0x2A by the upper-case rule
  // An answer cut short reads zeros past its end, by the same rule.
  std::vector<uint8_t> cut(full.begin(), full.begin() + 16);
  // The 40 characters kept are ACK, seven of head and 32 of data, so 16 bytes survive. Each
  // missing pair is read from two zero characters, which the upper-case rule turns into 0xD0 and
  // not into 0.
  cut.resize(kBlockBytes, DecodeHexPair(0, 0));
  struct Case {
    const char* name;
    std::string answer;
    Fault fault;
    bool more;
    // The count as the answer claims it, even when refused: countOver60 reports 61 with no data.
    // On a fault checkMatches is false although PositiveAnswer put a correct sum on the text.
    size_t count;
    std::vector<uint8_t> data;
    bool checkMatches;
  } const cases[] = {
      // ACK, z, more flag, sequence, count, data, check, EOT.
      {"full", PositiveAnswer(fullText), Fault::None, true, 60, full, true},
      {"last", PositiveAnswer(ReadBlockAnswerText(false, 7, three)), Fault::None, false, 3, three,
       true},
      {"emptyLast", PositiveAnswer(Fields("z 00 02 00")), Fault::None, false, 0, Bytes(0), true},
      {"wrongCheck", PositiveAnswer(fullText, static_cast<uint8_t>(ByteSum(fullText) + 1)),
       Fault::None, true, 60, full, false},
      {"lowerCaseCount", PositiveAnswer(lowerCount), Fault::None, false, 10, ten, true},
      // Data pairs are read by the upper-case rule: 'a' counts 0x2A.
      {"lowerData", PositiveAnswer(Fields("z 00 00 01 0a")), Fault::None, false, 1, {0x2A}, true},
      {"badHexPair", PositiveAnswer(Fields("z 00 00 01 0G")), Fault::None, false, 1, {0x10}, true},
      {"anyMoreFlag", PositiveAnswer(Fields("z 01 00 01 AB")), Fault::None, true, 1, {0xAB}, true},
      {"countOver60", PositiveAnswer(Fields("z 00 00 3D")), Fault::CountOverBlock, false, 61,
       Bytes(0), false},
      {"moreWithoutData", PositiveAnswer(Fields("z 11 00 00")), Fault::MoreWithoutData, true, 0,
       Bytes(0), false},
      {"cutShort", PositiveAnswer(fullText).substr(0, 40), Fault::None, true, 60, cut, false},
  };
  for (const auto& c : cases) {
    // As the editor stores an answer: in a zero-filled buffer of its capacity.
    std::vector<uint8_t> chars(131, 0);
    std::copy(c.answer.begin(), c.answer.end(), chars.begin());
    const ReadBlockAnswer got = DecodeReadBlockAnswer(chars);
    EXPECT_EQ(got.fault, c.fault) << c.name;
    EXPECT_EQ(got.more, c.more) << c.name;
    EXPECT_EQ(got.count, c.count) << c.name;
    EXPECT_EQ(got.data, c.data) << c.name;
    EXPECT_EQ(got.checkMatches, c.checkMatches) << c.name;
    // The characters alone, without the buffer's zeros, read the same.
    const ReadBlockAnswer bare = DecodeReadBlockAnswer(
        std::span(reinterpret_cast<const uint8_t*>(c.answer.data()), c.answer.size()));
    EXPECT_EQ(bare.data, got.data) << c.name;
    EXPECT_EQ(bare.checkMatches, got.checkMatches) << c.name;
  }
}

}  // namespace
}  // namespace kora
