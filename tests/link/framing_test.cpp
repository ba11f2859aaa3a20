/*
 * Checks the text form of requests without any port: bodies are built, framed between STX and ETX
 * with a two-digit check, and hex pairs are decoded back. The expected strings are written out in
 * full, so a change in a field's order, width or letter case shows up.
 */
#include "link/framing.h"

#include <gtest/gtest.h>

#include <string>

namespace kora {
namespace {

struct RequestCase {
  const char* name;
  std::string body;
  const char* betweenControls;  // the characters between STX and ETX
};

// Numbers travel as two upper-case hex digits, so slot 7 is 07 and 99 is 63. The last two
// characters are the check: z10700 adds up to 0x172 and ends in 72.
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
  EXPECT_EQ(AbortSubCommand(DataKind::FrameData), '*');
  EXPECT_EQ(AbortSubCommand(DataKind::AlternateFrameData), '*');
}

TEST(Framing, BlockCheckSumsTheCharactersOfTheBody) {
  // 0x0A travels as "0A" and adds 0x30 + 0x41.
  EXPECT_EQ(ByteSum(std::string_view("0A")), 0x71);
  EXPECT_EQ(FrameRequest("yCFF"), std::string("\x02yCFF48\x03"));
  // An empty body still gets its check, 00. The literal is split so that the zeros do not join the
  // escape \x02.
  EXPECT_EQ(FrameRequest(""), std::string("\x02"
                                          "00\x03"));
}

TEST(Framing, HexPairs) {
  struct Case {
    const char* name;
    char high, low;
    // Both are cut to a byte when compared. The upper rule takes 0x30 from digits and 0x37 from
    // letters without a range check: 'G' gives 0x10 and '!' gives -0x0F, which combine to 0xF1,
    // while the any-case rule gives 0 for that pair.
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
  // An int counter is needed, since a byte would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    const std::string pair = EncodeHexByte(static_cast<uint8_t>(b));
    ASSERT_EQ(DecodeHexPair(pair[0], pair[1]), b);
    ASSERT_EQ(DecodeHexPairAnyCase(pair[0], pair[1]), b);
  }
  EXPECT_EQ(EncodeHexByte(0xAB), "AB");
}

TEST(Framing, SequenceWrapsAfter99) {
  EXPECT_EQ(NextSequence(98), 99);
  EXPECT_EQ(NextSequence(99), 0);
  // The sequence ends at decimal 99, but is sent in hex, so its highest value on the line is 63.
  EXPECT_EQ(EncodeHexByte(99), "63");
}

}  // namespace
}  // namespace kora
