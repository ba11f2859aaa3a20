/*
 * Checks the conversion of segment bytes to hex or ASCII text and back. In the ASCII form a
 * control byte is written as its name in brackets, so the brackets themselves need an escaped
 * form. The text readers return the number of bytes, and the tests for the two directions end in a
 * round trip.
 */
#include "model/segment_codec.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ToHex;

// Empty text and refused text both return 0, so a caller can't tell them apart by the result. An
// odd number of digits or a separator refuses the whole text.
TEST(SegmentCodecTest, HexTextToBytes) {
  struct Case {
    const char* text;
    int result;
    const char* bytes;
  } cases[] = {
      {"0a0B", 2, "0A0B"}, {"0A 0B", 0, ""}, {"0A-0B", 0, ""}, {"ABC", 0, ""},
      {"G0", 0, ""},       {"", 0, ""},      {"ff", 1, "FF"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    const int result = HexTextToBytes(c.text, out);
    EXPECT_EQ(result, c.result) << c.text;
    if (result > 0) {
      EXPECT_EQ(ToHex(out), c.bytes) << c.text;
    }
  }
}

// The reader itself does not stop at 32 bytes; 66 digits give 33.
TEST(SegmentCodecTest, HexOfSixtySixDigitsGivesThirtyThreeBytes) {
  std::vector<uint8_t> out;
  EXPECT_EQ(HexTextToBytes(std::string(66, 'A'), out), 33);
}

TEST(SegmentCodecTest, BytesToText) {
  struct Case {
    const char* bytes;
    const char* ascii;
  } cases[] = {
      {"410D0A", "A[CR][LF]"}, {"20", "[SP]"}, {"5B", "[[]"},   {"5D", "[]]"},
      {"7F", "[DEL]"},         {"0F", "[SI]"}, {"00", "[NUL]"}, {"7E21", "~!"},
  };
  for (const auto& c : cases) {
    const auto bytes = Hex(c.bytes);
    std::string text;
    EXPECT_TRUE(BytesToAsciiText(bytes.data(), static_cast<int>(bytes.size()), text)) << c.bytes;
    EXPECT_EQ(text, c.ascii) << c.bytes;
  }
  // 0xFF has a hex form but no ASCII form, so the second conversion reports failure.
  const auto bytes = Hex("0AFF");
  EXPECT_EQ(BytesToHexText(bytes.data(), 2), "0AFF");
  EXPECT_EQ(BytesToHexText(bytes.data(), 0), "");
  std::string text;
  EXPECT_FALSE(BytesToAsciiText(bytes.data(), 2, text));
}

// Unlike the hex reader, this one returns -1 for bad text and keeps 0 for empty text. Names in
// brackets match in either letter case but allow no blank. In []]] the first three characters are
// the byte 5D, and the bracket left over makes the text invalid.
TEST(SegmentCodecTest, AsciiTextToBytes) {
  struct Case {
    const char* text;
    int result;
    const char* bytes;
  } cases[] = {
      {"[cr][Lf]", 2, "0D0A"}, {"[sp]", 1, "20"},     {" ", 1, "20"},    {"[[]", 1, "5B"},
      {"[]]", 1, "5D"},        {"A[DEL]", 2, "417F"}, {"", 0, ""},       {"]", -1, ""},
      {"[", -1, ""},           {"[X]", -1, ""},       {"[CR", -1, ""},   {"[]", -1, ""},
      {"[ CR]", -1, ""},       {"[]]]", -1, ""},      {"\xE9", 1, "E9"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    const int result = AsciiTextToBytes(c.text, out);
    EXPECT_EQ(result, c.result) << c.text;
    if (result > 0) {
      EXPECT_EQ(ToHex(out), c.bytes) << c.text;
    }
  }
}

// Each zero byte becomes the five characters [NUL], so 32 bytes need 160.
TEST(SegmentCodecTest, ThirtyTwoNulsFillTheAsciiField) {
  const std::vector<uint8_t> zeros(32, 0);
  std::string text;
  ASSERT_TRUE(BytesToAsciiText(zeros.data(), 32, text));
  EXPECT_EQ(text.size(), 160u);
}

TEST(SegmentCodecTest, EveryByteStringSurvivesTheRoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const std::vector<uint8_t> bytes{static_cast<uint8_t>(b), 0x41, static_cast<uint8_t>(255 - b)};
    std::vector<uint8_t> back;
    ASSERT_EQ(HexTextToBytes(BytesToHexText(bytes.data(), 3), back), 3);
    EXPECT_EQ(back, bytes);
  }
  // Control bytes and brackets in every position.
  std::vector<uint8_t> all;
  // ASCII form is tried only below 0x80. Bytes 5B to 5D come out as [[]\[]], which the reader must
  // split correctly.
  for (int b = 0; b < 0x80; ++b) all.push_back(static_cast<uint8_t>(b));
  std::string text;
  ASSERT_TRUE(BytesToAsciiText(all.data(), static_cast<int>(all.size()), text));
  std::vector<uint8_t> back;
  EXPECT_EQ(AsciiTextToBytes(text, back), static_cast<int>(all.size()));
  EXPECT_EQ(back, all);
}

}  // namespace
}  // namespace kora
