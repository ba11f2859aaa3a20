/*
 * Checks the readers that turn typed or stored text into numbers and addresses. They differ on
 * purpose in blanks, signs, trailing text and overflow, so one reader can't simply replace
 * another.
 */
#include "model/number_text.h"

#include <gtest/gtest.h>

namespace kora {
namespace {

// One text through every reader: each keeps the rules of its own field, so
// the same text may be a number to one and refused by another.
TEST(NumberTextTest, EachReaderKeepsItsRules) {
  struct Case {
    const char* name;
    const char* text;
    // Takes a leading blank but no sign, and gives no value when the number is too large.
    std::optional<unsigned> dialog;  // ReadDialogUnsigned
    bool signedDecimal;              // IsSignedDecimal
    // Takes digits alone, without blank or sign, and refuses values outside the range, so 0 and
    // 2049 both fail.
    std::optional<unsigned> digits;  // ParseDigits(1..2048)
    // Reads the digits at the front and limits the result to the bound: 3x gives 3, 2049 gives 4,
    // and text without a usable number gives 0.
    unsigned leading;                // ReadLeadingUnsigned(bound 4)
    // Empty text counts as 0, trailing text is refused, and a huge number is held at 2 to the
    // power of 40.
    std::optional<int64_t> whole;    // ParseWholeDecimal
  } cases[] = {
      {"plain number", "3", 3u, true, 3u, 3, 3},
      {"leading blank", " 3", 3u, true, std::nullopt, 3, 3},
      {"plus sign", "+3", std::nullopt, true, std::nullopt, 3, 3},
      {"minus sign", "-3", std::nullopt, true, std::nullopt, 0, -3},
      {"text after digits", "3x", std::nullopt, false, std::nullopt, 3, std::nullopt},
      {"empty", "", std::nullopt, false, std::nullopt, 0, 0},
      {"at the bound", "4", 4u, true, 4u, 4, 4},
      {"zero", "0", 0u, true, std::nullopt, 0, 0},
      {"above the range", "2049", 2049u, true, std::nullopt, 4, 2049},
      {"huge", "99999999999999999999", std::nullopt, true, std::nullopt, 4, int64_t{1} << 40},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadDialogUnsigned(c.text), c.dialog) << c.name;
    EXPECT_EQ(IsSignedDecimal(c.text), c.signedDecimal) << c.name;
    EXPECT_EQ(ParseDigits(c.text, 1, 2048), c.digits) << c.name;
    EXPECT_EQ(ReadLeadingUnsigned(c.text, 4), c.leading) << c.name;
    EXPECT_EQ(ParseWholeDecimal(c.text), c.whole) << c.name;
  }
}

TEST(NumberTextTest, DottedQuadForms) {
  struct Case {
    const char* name;
    const char* text;
    bool dialog;                    // ParseDottedQuad
    // Each part needs one to three digits and nothing else. Leading zeros don't mean octal: 010 is
    // read as 10.
    std::optional<Address> strict;  // ParseStrictDottedQuad
  } cases[] = {
      {"plain", "192.168.0.1", true, Address{192, 168, 0, 1}},
      {"empty part", "10..0.1", true, std::nullopt},
      {"blank before a part", "1. 2.3.4", true, std::nullopt},
      {"leading zeros", "010.0.0.1", true, Address{10, 0, 0, 1}},
      {"four digits", "0010.0.0.1", true, std::nullopt},
      {"five parts", "1.2.3.4.5", false, std::nullopt},
      {"part above 255", "1.2.3.256", false, std::nullopt},
  };
  for (const auto& c : cases) {
    Address bytes{};
    EXPECT_EQ(ParseDottedQuad(c.text, bytes), c.dialog) << c.name;
    EXPECT_EQ(ParseStrictDottedQuad(c.text), c.strict) << c.name;
  }
}

}  // namespace
}  // namespace kora
