// Matching messages to frames: the segment split, the closest frame and why,
// the filters, and the index against trying every frame.
#include "workbench/frame_matcher.h"

#include <gtest/gtest.h>

#include <random>

#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;

// G1 holds frames that share leading bytes, one without a leading CONST and a
// Send twin of R1; G2 has ASCII Conversion set and an R1 of its own.
Project Fixture() {
  // The order of groups and frames here is the order in which the tables below expect matches, so
  // moving or inserting a frame changes their expected strings. G1/R1, G1/S1 and G2/R1 have the
  // same segments and take the same 7 bytes (2 + 4 + 1), which gives the tests a message with
  // several matches to filter and to index into.
  return ProjectBuilder()
      .group("G1")
      .receive("R1")
      .area("%MB100")
      .constHex("0241")
      .array(4)
      .constHex("03")
      .receive("R2")
      .constHex("0242")
      .array(kVariableSize)
      .receive("R3")
      .skip(2)
      .constHex("0D0A")
      .send("S1")
      .constHex("0241")
      .array(4)
      .constHex("03")
      .group("G2", kAsciiConversionSet)
      .receive("R1")
      .constHex("0241")
      .array(4)
      .constHex("03")
      .build();
}

// Joins the matches in the order the matcher returned them, with one blank between and none at the
// end, so comparing the string checks order as well as content. No match gives "".
std::string Names(const MatchResult& result) {
  std::string names;
  for (const FrameMatch& match : result.matches) {
    names += (names.empty() ? "" : " ") + match.frame->groupName + "/" + match.frame->frameName;
  }
  return names;
}

struct MatchRow {
  const char* name;
  const char* message;
  const char* group;  // filter, when not null
  // Left empty, both directions are tried.
  std::optional<FrameDirection> direction;
  const char* matches;                     // "G/F ..." in project order
  // Each span is the segment's number counted from 1, its type, its offset in the message and its
  // length. For 0241 01020304 03 the ARRAY is {2, A, 2, 4}: it starts after the two CONST bytes
  // and covers four.
  std::vector<SegmentSpan> firstSegments;  // of the first match
};

class MatchTable : public ::testing::TestWithParam<MatchRow> {};

TEST_P(MatchTable, FindsTheFramesAndTheirSegments) {
  const MatchRow& row = GetParam();
  const Project project = Fixture();
  MatchFilter filter;
  // Assigned only when the row names a group, so that a null row keeps the filter's default, which
  // tries the frames of every group.
  if (row.group) filter.group = row.group;
  filter.direction = row.direction;
  const FrameMatcher matcher(project, filter);
  const MatchResult result = matcher.Match(Hex(row.message));
  EXPECT_EQ(Names(result), row.matches);
  // Stops the test here when nothing matched, because front() on an empty list below would be
  // undefined.
  ASSERT_FALSE(result.matches.empty());
  // A closest frame is reported only when no frame matches.
  EXPECT_FALSE(result.closest.has_value());
  EXPECT_EQ(result.matches.front().segments.vector(), row.firstSegments);
}

const auto C = SegmentType::Const;
const auto A = SegmentType::Array;
const auto S = SegmentType::Skip;

// The lambda turns each row's name into the test's name, so names must be unique and made of
// letters, digits and underscores. The blanks in the messages are for reading only: "0242 AABBCC"
// is 5 bytes, of which the CONST takes 2 and the variable ARRAY the other 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, MatchTable,
    ::testing::Values(
        MatchRow{"SameFrameInTwoGroupsAndBothDirections",
                 "0241 01020304 03",
                 nullptr,
                 {},
                 "G1/R1 G1/S1 G2/R1",
                 {{1, C, 0, 2}, {2, A, 2, 4}, {3, C, 6, 1}}},
        MatchRow{"GroupAndDirectionFilter",
                 "0241 01020304 03",
                 "G1",
                 FrameDirection::Receive,
                 "G1/R1",
                 {{1, C, 0, 2}, {2, A, 2, 4}, {3, C, 6, 1}}},
        MatchRow{"SendOnly",
                 "0241 01020304 03",
                 nullptr,
                 FrameDirection::Send,
                 "G1/S1",
                 {{1, C, 0, 2}, {2, A, 2, 4}, {3, C, 6, 1}}},
        MatchRow{"VariableTakesTheRest",
                 "0242 AABBCC",
                 nullptr,
                 {},
                 "G1/R2",
                 {{1, C, 0, 2}, {2, A, 2, 3}}},
        MatchRow{
            "VariableOfOneByte", "0242 AA", nullptr, {}, "G1/R2", {{1, C, 0, 2}, {2, A, 2, 1}}},
        MatchRow{
            "NoLeadingConst", "FFFF 0D0A", nullptr, {}, "G1/R3", {{1, S, 0, 2}, {2, C, 2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissRow {
  const char* name;
  const char* message;
  const char* closest;  // "G/F"
  // Counted from 1, as in the text shown to the user.
  int segment;
  MissReason reason;
  // Counted from the start of the message. For ConstDiffers it is the differing byte, not the
  // segment's start: in FFFF 0D0B segment 2 starts at 2, but the offset is 3. For TooShort it is
  // where the unfilled segment starts.
  size_t offset;
  const char* text;
};

class MissTable : public ::testing::TestWithParam<MissRow> {};

TEST_P(MissTable, NamesTheClosestFrameAndWhy) {
  const MissRow& row = GetParam();
  const Project project = Fixture();
  const FrameMatcher matcher(project);
  const MatchResult result = matcher.Match(Hex(row.message));
  EXPECT_TRUE(result.matches.empty());
  // Must hold before the dereference below, which is undefined on an empty optional.
  ASSERT_TRUE(result.closest.has_value());
  const FrameMiss& miss = *result.closest;
  EXPECT_EQ(miss.frame->groupName + "/" + miss.frame->frameName, row.closest);
  EXPECT_EQ(miss.segment, row.segment);
  EXPECT_EQ(miss.reason, row.reason);
  EXPECT_EQ(miss.offset, row.offset);
  EXPECT_EQ(MissText(miss), row.text);
}

// Where several frames get equally far, the first in project order is expected: 0241 01020304 04
// fails at offset 6 in G1/R1, G1/S1 and G2/R1 alike, and G1/R1 is named. A wrong byte counts
// before a missing one: FFFF 0E is a byte short for R3's second CONST, yet the reason is that 0E
// differs from 0D.
INSTANTIATE_TEST_SUITE_P(
    Rows, MissTable,
    ::testing::Values(
        MissRow{"ConstByteDiffers", "0241 01020304 04", "G1/R1", 3, MissReason::ConstDiffers, 6,
                "segment 3 CONST: the byte at offset 6 is 04, the frame has 03"},
        MissRow{"BytesLeftOver", "0241 01020304 03 FFFF", "G1/R1", 3, MissReason::BytesLeft, 7,
                "2 bytes left over at offset 7 after segment 3 CONST"},
        MissRow{"TooShortForTheArray", "0241 0102", "G1/R1", 2, MissReason::TooShort, 2,
                "segment 2 ARRAY needs 4 bytes at offset 2, the message has 2 bytes left"},
        MissRow{"VariableNeedsAByte", "0242", "G1/R2", 2, MissReason::TooShort, 2,
                "segment 2 ARRAY needs 1 byte or more at offset 2, the message has none left"},
        MissRow{"ConstCutShort", "02", "G1/R1", 1, MissReason::TooShort, 0,
                "segment 1 CONST needs 2 bytes at offset 0, the message has 1 byte left"},
        MissRow{"DiffersInSecondConst", "FFFF 0D0B", "G1/R3", 2, MissReason::ConstDiffers, 3,
                "segment 2 CONST: the byte at offset 3 is 0B, the frame has 0A"},
        MissRow{"DiffersInsideACutConst", "FFFF 0E", "G1/R3", 2, MissReason::ConstDiffers, 2,
                "segment 2 CONST: the byte at offset 2 is 0E, the frame has 0D"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameMatcher, EmptyMessageMatchesNothing) {
  const Project project = Fixture();
  const FrameMatcher matcher(project);
  // Even a message without bytes gets a closest frame, with the reason that it is too short for
  // it.
  const MatchResult result = matcher.Match({});
  EXPECT_TRUE(result.matches.empty());
  ASSERT_TRUE(result.closest.has_value());
  EXPECT_EQ(result.closest->reason, MissReason::TooShort);
}

TEST(FrameMatcher, CarriesTheAreaAndTheAsciiConversion) {
  const Project project = Fixture();
  const FrameMatcher matcher(project);
  const MatchResult result = matcher.Match(Hex("0241 01020304 03"));
  // The indexes below rely on exactly these three, in project order: G1/R1, G1/S1, G2/R1.
  ASSERT_EQ(result.matches.size(), 3u);
  const FrameMatch& r1 = result.matches[0];
  ASSERT_TRUE(r1.area);
  EXPECT_EQ(r1.frame->area, "%MB100");
  // The number read from the area's text, which is kept beside it as written.
  EXPECT_EQ(r1.frame->areaStart, 100u);
  // Counts the bytes of the ARRAY segment alone, 4 of the message's 7; the CONST bytes are not
  // part of it.
  EXPECT_EQ(r1.arrayBytes, 4u);
  EXPECT_FALSE(r1.frame->asciiConversion);
  EXPECT_FALSE(result.matches[1].area);  // a Send frame
  // The option is set on the group G2 and is read here from the frame's pattern.
  EXPECT_TRUE(result.matches[2].frame->asciiConversion);
}

TEST(FrameMatcher, FramesThatTakeNoMessage) {
  const Project project = ProjectBuilder()
                              .group("G")
                              .receive("AFTER")
                              .array(kVariableSize)
                              .constHex("03")
                              .receive("EMPTY")
                              .build();
  const FrameMatcher matcher(project);
  // These bytes would fit AFTER if its ARRAY took 01 and left 03 to the CONST. No such split is
  // tried: a frame with segments behind a variable length matches nothing, and neither does EMPTY,
  // which has no segments.
  const MatchResult result = matcher.Match(Hex("0103"));
  EXPECT_TRUE(result.matches.empty());
  ASSERT_TRUE(result.closest.has_value());
  EXPECT_EQ(result.closest->reason, MissReason::Unreachable);
  EXPECT_EQ(MissText(*result.closest),
            "segments follow a variable length, so the frame takes no message");
}

struct AreaRow {
  const char* area;
  std::optional<uint64_t> start;
};

TEST(FrameMatcher, AreaStartIsReadOnlyFromAByteArea) {
  // The prefix is read in either case and blanks may follow it, but the rest must be digits to the
  // end, so 10A and -5 give no start. The last two rows sit on either side of the 64-bit limit:
  // the largest value is read, and one more is refused instead of wrapping to 0.
  const AreaRow rows[] = {{"%MB100", 100},
                          {"%mb7", 7},
                          {"%MB 12", 12},
                          {"%MB", std::nullopt},
                          {"%MW100", std::nullopt},
                          {"", std::nullopt},
                          {"%MB10A", std::nullopt},
                          {"%MB-5", std::nullopt},
                          // The emulator's memory file names areas of any length.
                          {"%MB18446744073709551615", UINT64_MAX},
                          {"%MB18446744073709551616", std::nullopt}};
  for (const AreaRow& row : rows) EXPECT_EQ(AreaStart(row.area), row.start) << row.area;
}

// The index must find exactly what trying every frame finds. Frames with
// shared and nested leading bytes, some without one, some variable; messages
// built from the frames themselves with a byte changed now and then.
TEST(FrameMatcher, IndexFindsWhatTryingEveryFrameFinds) {
  // A fixed seed repeats the same frames and messages on every run. The values are reduced with %
  // because the standard fixes the output of mt19937 but not that of its distributions. One draw
  // more or less changes everything generated after it.
  std::mt19937 random(20);
  ProjectBuilder builder;
  for (int g = 0; g < 4; ++g) {
    builder.group("G" + std::to_string(g));
    for (int f = 0; f < 16; ++f) {
      if (f < 8) {
        builder.receive("R" + std::to_string(f));
      } else {
        builder.send("S" + std::to_string(f));
      }
      const int segments = 1 + static_cast<int>(random() % 4);
      for (int s = 0; s < segments; ++s) {
        // Two of the four cases make a CONST, so about half of the segments are constant.
        switch (random() % 4) {
          case 0:
          case 1: {
            std::vector<uint8_t> data(1 + random() % 3);
            // Only the values 0 to 2 are used, so that many frames share leading bytes or have one
            // CONST that begins another's.
            for (auto& byte : data) byte = static_cast<uint8_t>(random() % 3);
            builder.constBytes(data);
            break;
          }
          case 2:
            builder.array(static_cast<uint16_t>(1 + random() % 3));
            break;
          default:
            // Only a last segment may be variable, since a frame with segments behind a variable
            // length takes no message.
            builder.skip(s == segments - 1 && random() % 2
                             ? kVariableSize
                             : static_cast<uint16_t>(1 + random() % 2));
        }
      }
    }
  }
  const Project project = builder.build();
  const FrameMatcher matcher(project);
  // Matches point into this list, and the comparison below is by address, so the expected frames
  // must come from here and not from a second compilation of the project.
  const std::vector<FramePattern>& patterns = matcher.patterns();
  int matched = 0;
  for (int i = 0; i < 20000; ++i) {
    const FramePattern& source = patterns[random() % patterns.size()];
    std::vector<uint8_t> message;
    for (const SegmentPattern& segment : source.segments) {
      if (segment.type == SegmentType::Const) {
        message.insert(message.end(), segment.data.begin(), segment.data.end());
      } else {
        // A variable length needs at least one byte, so it gets 1 to 3 and never 0.
        const size_t length = segment.variable ? 1 + random() % 3 : segment.length;
        for (size_t b = 0; b < length; ++b) message.push_back(static_cast<uint8_t>(random() % 3));
      }
    }
    // Flipping the lowest bit turns 0 into 1 and back, which may lead to another frame's bytes,
    // and turns 2 into 3, which no CONST here holds.
    if (random() % 4 == 0 && !message.empty()) message[random() % message.size()] ^= 1;
    // The extra byte makes a message too long for a source frame of fixed length, while one that
    // ends in a variable length still takes it.
    if (random() % 8 == 0) message.push_back(0);
    std::vector<const FramePattern*> expected;
    for (const FramePattern& pattern : patterns) {
      if (MatchFrame(pattern, message)) expected.push_back(&pattern);
    }
    const MatchResult result = matcher.Match(message);
    std::vector<const FramePattern*> found;
    for (const FrameMatch& match : result.matches) found.push_back(match.frame);
    // Compares the order too: the index must return its matches in the order of the patterns.
    ASSERT_EQ(found, expected) << "message " << test::ToHex(message);
    ASSERT_EQ(result.closest.has_value(), expected.empty());
    matched += !expected.empty();
  }
  // Two empty lists compare equal, so without this bound the loop could pass with no match at all.
  // About 13,000 of the 20,000 messages stay unaltered (3/4 of 7/8) and should match their source
  // frame.
  EXPECT_GT(matched, 5000);  // the messages reach the frames, not only misses
}

// The miss said at the frame's level: its length, then its end.
TEST(FrameMissText, SaysLengthAndEndBeforeTheByte) {
  const Project project = ProjectBuilder()
                              .group("G")
                              .receive("LINE")
                              .constAscii("W")
                              .array(3)
                              .constAscii("[CR][LF]")
                              .receive("ANY")
                              .constAscii("V")
                              .array(kVariableSize)
                              .build();
  const std::vector<FramePattern> patterns = CompilePatterns(project);
  struct Case {
    // Index into the patterns: 0 is LINE, 6 bytes long (1 + 3 + 2); 1 is ANY, at least 2 bytes
    // long, with no fixed end to compare.
    int frame;
    const char* hex;
    // Empty when both length and end fit. Each part appears only when it is wrong: 57 3132 0D0A0D
    // has the right 6 bytes, so only its end is named. An end that is not text is shown as HEX, as
    // with FFFF.
    const char* text;
  } cases[] = {
      {0, "57 313233 0D0A", ""},
      {0, "57 31323334 0D0A", "1 byte longer than the frame: 7 against 6"},
      {0, "57 313233 0A",
       "1 byte shorter than the frame: 5 against 6; ends with [LF], the frame "
       "expects [CR][LF]"},
      {0, "57 3132 0D0A0D", "ends with [LF][CR], the frame expects [CR][LF]"},
      {0, "", "6 bytes shorter than the frame: 0 against 6; is empty, the frame expects [CR][LF]"},
      {0, "57 313233 FFFF", "ends with FFFF, the frame expects [CR][LF]"},
      {1, "56", "1 byte shorter than the frame's least: 1 against 2"},
      {1, "56 31", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameMissText(patterns[static_cast<size_t>(c.frame)], Hex(c.hex)), c.text) << c.hex;
  }
}

}  // namespace
}  // namespace kora
