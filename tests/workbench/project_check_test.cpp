// The project lint: Receive frames that take one message, ARRAY destinations
// that overlap, and immediate responses that are not asked for or not there.
#include "workbench/project_check.h"

#include <gtest/gtest.h>

#include "project_builder.h"
#include "workbench/frame_matcher.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// Each row pairs a small project, put together with ProjectBuilder, with the exact list of
// sentences CheckProject must give for it. One parameterised test body runs all the rows, which
// are grouped in three suites: messages two frames share, destinations that overlap, and names and
// immediate responses. The body compares the whole list, then takes each ambiguous finding back to
// the frame matcher, so the lint and the matcher must agree on the example message. A last test
// reads the fields of the findings instead of their text. No state is shared between rows.
struct CheckRow {
  // Becomes the last part of the test's name, so it must be unique within its suite and hold only
  // letters, digits and underscores, as GoogleTest demands of parameter names.
  const char* name;
  Project project;
  // An empty list is a claim too: the project must give no finding of any kind. A row about one
  // rule therefore has to keep clear of the others, for example by different CONST bytes where
  // only the destinations matter.
  std::vector<std::string> texts;  // every finding, in order
};

// Holds nothing of its own; it ties the row type to the test body. The three suites below share it
// and differ in their prefix, so a failing row shows up as, say, Destinations/CheckTable with the
// row's name at the end.
class CheckTable : public ::testing::TestWithParam<CheckRow> {};

TEST_P(CheckTable, FindsWhatTheFrameEditorCannotSee) {
  const CheckRow& row = GetParam();
  // The findings are kept, not just their texts, because the second half of the test needs the
  // frames and the message bytes that the sentences were made from.
  const std::vector<Finding> findings = CheckProject(row.project);
  std::vector<std::string> texts;
  for (const Finding& finding : findings) texts.push_back(finding.text);
  // Compares order and number as well as wording, so a finding given twice or in another order
  // fails the row. A mismatch does not stop the test: the matcher check below still runs and may
  // show more about the cause.
  EXPECT_EQ(texts, row.texts);
  // A message given for two frames is one that both really take.
  const std::vector<FramePattern> patterns = CompilePatterns(row.project);
  for (const Finding& finding : findings) {
    // The matcher is asked only about ambiguous findings, whose message claims to fit two frames.
    // The other kinds are judged by their text alone.
    if (finding.kind != FindingKind::Ambiguous) continue;
    // Must stop the test when the second frame is absent, since the loop below dereferences the
    // optional. EXPECT would let it go on into undefined behaviour.
    ASSERT_TRUE(finding.other.has_value());
    // Runs the same check for both sides of the pair. The pointers refer into the finding, which
    // outlives the loop, so no frame name is copied.
    for (const FrameName* name : {&finding.frame, &*finding.other}) {
      for (const FramePattern& pattern : patterns) {
        // Looks the frame up by group and slot, not by its name, because a name may be given more
        // than once in a group, as the rows on repeated names show. The slot tells such frames
        // apart.
        if (pattern.group == name->group && pattern.slot == name->slot) {
          // Uses the raw bytes, not the sentence, so the row whose line is cut is still matched
          // with its whole message. For the first row, 010A0B has to fit R1 (01 and two free
          // bytes) as well as R2 (one free byte, then 0A0B).
          EXPECT_TRUE(MatchFrame(pattern, finding.message).has_value())
              << name->frameName << " takes " << test::ToHex(finding.message);
        }
      }
    }
  }
}

// The example message joins the CONST bytes of both frames and puts 00 where neither fixes a byte.
// A variable length stands for at least one byte: in the row with two of them, R1 needs 2 bytes
// and R2 needs 4, so the message has 4: 01 from R1, a free 00, 02 from R2 and one 00 for the open
// end. In the last row the line shows 48 bytes, which is 96 hex digits, and then the full length.
// No row sets an area, and none expects a finding about destinations.
INSTANTIATE_TEST_SUITE_P(
    Ambiguity, CheckTable,
    ::testing::Values(
        CheckRow{"ConstAgainstArrayAtEachOffset",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .array(2)
                     .receive("R2")
                     .array(1)
                     .constHex("0A0B")
                     .build(),
                 {"group \"G\": Receive frames \"R1\" and \"R2\" both take the message 010A0B"}},
        CheckRow{"ConstBytesThatDiffer",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .array(2)
                     .receive("R2")
                     .constHex("02")
                     .array(2)
                     .build(),
                 {}},
        CheckRow{"FixedLengthsThatDiffer",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .array(2)
                     .receive("R2")
                     .constHex("01")
                     .array(3)
                     .build(),
                 {}},
        CheckRow{"VariableAgainstLongerFixed",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .array(kVariableSize)
                     .receive("R2")
                     .constHex("01")
                     .skip(2)
                     .constHex("FF")
                     .build(),
                 {"group \"G\": Receive frames \"R1\" and \"R2\" both take the message 010000FF"}},
        // No capture holds an empty message.
        CheckRow{"OnlyTheEmptyMessageIsShared",
                 ProjectBuilder().group("G").receive("R1").array(0).receive("R2").skip(0).build(),
                 {}},
        CheckRow{"VariableNeedsAByteMoreThanTheFixedFrame",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .array(kVariableSize)
                     .receive("R2")
                     .constHex("01")
                     .build(),
                 {}},
        CheckRow{"TwoVariablesTakeTheLongerPrefixAndOneByte",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .array(kVariableSize)
                     .receive("R2")
                     .array(2)
                     .constHex("02")
                     .skip(kVariableSize)
                     .build(),
                 {"group \"G\": Receive frames \"R1\" and \"R2\" both take the message 01000200"}},
        CheckRow{"SendFramesAndOtherGroupsAreApart",
                 ProjectBuilder()
                     .group("G1")
                     .receive("R1")
                     .constHex("01")
                     .send("S1")
                     .constHex("01")
                     .group("G2")
                     .receive("R1")
                     .constHex("01")
                     .build(),
                 {}},
        CheckRow{
            "LongMessagesAreCutInTheLine",
            ProjectBuilder().group("G").receive("R1").array(100).receive("R2").skip(100).build(),
            {"group \"G\": Receive frames \"R1\" and \"R2\" both take the message " +
             std::string(96, '0') + "... (100 bytes)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only ARRAY bytes count, packed one after another from the area's address; a SKIP between them
// takes no room. In the first row R2 writes 6 + 4 = 10 bytes, %MB105 to %MB114, and R1 writes
// %MB100 to %MB109, which leaves 105 to 109 shared. A variable ARRAY surely writes its first byte
// and perhaps any later one, hence the two wordings, "write to the same bytes" and "may overlap".
// Frames are compared across groups as well. The first CONST byte differs between the frames of a
// row, so no ambiguity joins the expected list.
INSTANTIATE_TEST_SUITE_P(
    Destinations, CheckTable,
    ::testing::Values(
        CheckRow{"ArraysThatShareBytes",
                 ProjectBuilder()
                     .group("G1")
                     .receive("R1")
                     .area("%MB100")
                     .constHex("01")
                     .array(10)
                     .group("G2")
                     .receive("R2")
                     .area("%MB105")
                     .constHex("02")
                     .array(6)
                     .skip(3)
                     .array(4)
                     .build(),
                 {"Receive frames \"G1\"/\"R1\" (%MB100, 10 ARRAY bytes) and \"G2\"/\"R2\" "
                  "(%MB105, 10 ARRAY bytes) write to the same bytes %MB105..%MB109 (5 bytes)"}},
        CheckRow{"AdjacentArrays",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .area("%MB100")
                     .constHex("01")
                     .array(10)
                     .receive("R2")
                     .area("%MB110")
                     .constHex("02")
                     .array(4)
                     .build(),
                 {}},
        CheckRow{"VariableArrayRunsOnIntoALaterArea",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .area("%MB100")
                     .constHex("01")
                     .array(kVariableSize)
                     .receive("R2")
                     .area("%MB200")
                     .constHex("02")
                     .array(4)
                     .build(),
                 {"Receive frames \"G\"/\"R1\" (%MB100, 1 or more ARRAY bytes) and \"G\"/\"R2\" "
                  "(%MB200, 4 ARRAY bytes) may overlap %MB200..%MB203 (4 bytes), by a variable "
                  "length"}},
        CheckRow{"VariableArrayAtItsFirstByteOverlapsForSure",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .area("%MB100")
                     .constHex("01")
                     .array(kVariableSize)
                     .receive("R2")
                     .area("%MB100")
                     .constHex("02")
                     .array(1)
                     .build(),
                 {"Receive frames \"G\"/\"R1\" (%MB100, 1 or more ARRAY bytes) and \"G\"/\"R2\" "
                  "(%MB100, 1 ARRAY byte) write to the same bytes %MB100 (1 byte)"}},
        CheckRow{"TwoVariableArrays",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .area("%MB100")
                     .constHex("01")
                     .array(kVariableSize)
                     .receive("R2")
                     .area("%MB300")
                     .constHex("02")
                     .array(kVariableSize)
                     .build(),
                 {"Receive frames \"G\"/\"R1\" (%MB100, 1 or more ARRAY bytes) and \"G\"/\"R2\" "
                  "(%MB300, 1 or more ARRAY bytes) may overlap from %MB300 on, by a variable "
                  "length"}},
        CheckRow{"AreaBeforeAVariableOneIsApart",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .area("%MB100")
                     .constHex("01")
                     .array(kVariableSize)
                     .receive("R2")
                     .area("%MB90")
                     .constHex("02")
                     .array(10)
                     .build(),
                 {}},
        CheckRow{"VariableSkipLeavesTheArrayFixed",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .area("%MB100")
                     .constHex("01")
                     .array(4)
                     .skip(kVariableSize)
                     .receive("R2")
                     .area("%MB104")
                     .constHex("02")
                     .array(2)
                     .build(),
                 {}},
        CheckRow{"AreasThatAreNoByteAddressOrHoldNoArray",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .area("%MW100")
                     .constHex("01")
                     .array(4)
                     .receive("R2")
                     .area("%MB100")
                     .constHex("02")
                     .skip(4)
                     .receive("R3")
                     .area("%MB100")
                     .constHex("03")
                     .array(4)
                     .build(),
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A response name is looked up in the Receive frame's own group only. Slots count from 0 through
// Receive and Send frames alike: in the row where S1 is given twice, R1 is slot 0, the Send frame
// slot 1 and the Receive frame slot 2. Slot 2 wins, and as it is no Send frame, three findings
// follow from one repeated name: the repetition, the wrong kind of answer, and the Send frame that
// is never reached. The sentence about which slot answers is expected only where a Receive frame
// names the repeated name.
INSTANTIATE_TEST_SUITE_P(
    Responses, CheckTable,
    ::testing::Values(
        CheckRow{"AnsweredResponseIsClean",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .immediateResponse("S1")
                     .send("S1", true)
                     .constHex("06")
                     .build(),
                 {}},
        CheckRow{"ResponseNobodyNames",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .send("S1", true)
                     .constHex("06")
                     .build(),
                 {"group \"G\": Send frame \"S1\" is for immediate response sending, but no "
                  "Receive frame names it"}},
        CheckRow{"ResponseThatDoesNotExist",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .immediateResponse("S9")
                     .build(),
                 {"group \"G\": Receive frame \"R1\" names the immediate response \"S9\", which "
                  "does not exist"}},
        CheckRow{"ResponseOfAnotherGroupDoesNotCount",
                 ProjectBuilder()
                     .group("G1")
                     .receive("R1")
                     .constHex("01")
                     .immediateResponse("S1")
                     .group("G2")
                     .send("S1", true)
                     .constHex("06")
                     .build(),
                 {"group \"G1\": Receive frame \"R1\" names the immediate response \"S1\", which "
                  "does not exist",
                  "group \"G2\": Send frame \"S1\" is for immediate response sending, but no "
                  "Receive frame names it"}},
        CheckRow{"ResponseThatIsNoResponseFrame",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .immediateResponse("S1")
                     .send("S1")
                     .constHex("06")
                     .build(),
                 {"group \"G\": Receive frame \"R1\" names \"S1\" as its immediate response, "
                  "which is not a Send frame for immediate response sending"}},
        // The module answers with the last frame of the name, in slot order.
        CheckRow{"ResponseNamedTwiceGoesToTheLast",
                 ProjectBuilder()
                     .group("G")
                     .receive("R1")
                     .constHex("01")
                     .immediateResponse("S1")
                     .send("S1", true)
                     .constHex("06")
                     .receive("S1")
                     .constHex("02")
                     .build(),
                 {"group \"G\": the frame name \"S1\" is given 2 times: slots 1, 2; an "
                  "immediate response \"S1\" is the frame in slot 2, the last, as the module "
                  "takes it",
                  "group \"G\": Receive frame \"R1\" names \"S1\" as its immediate response, "
                  "which is not a Send frame for immediate response sending",
                  "group \"G\": Send frame \"S1\" is for immediate response sending, but a later "
                  "frame of its name answers in its place"}},
        CheckRow{"NamesGivenTwiceAndThrice",
                 ProjectBuilder()
                     .group("G1")
                     .receive("F")
                     .constHex("01")
                     .send("F")
                     .constHex("06")
                     .send("F")
                     .constHex("07")
                     .group("G2")
                     .group("G1")
                     .build(),
                 {"the group name \"G1\" is given 2 times: groups 0, 2 in table order",
                  "group \"G1\": the frame name \"F\" is given 3 times: slots 0, 1, 2"}},
        CheckRow{
            "SegmentsAfterAVariableLength",
            ProjectBuilder().group("G").receive("R1").array(kVariableSize).constHex("03").build(),
            {"group \"G\": frame \"R1\" has segments after a variable length, so it takes "
             "no message"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One project that breaks two rules at once. Both frames take 01 and four free bytes, so a message
// fits both, and their areas, %MB10 to %MB13 and %MB12 to %MB15, share two bytes. The rows above
// compare sentences; this test pins the fields that other code can read.
TEST(CheckProject, ReportsBothFramesAndTheBytes) {
  const Project project = ProjectBuilder()
                              .group("G")
                              .receive("R1")
                              .area("%MB10")
                              .constHex("01")
                              .array(4)
                              .receive("R2")
                              .area("%MB12")
                              .constHex("01")
                              .array(4)
                              .build();
  const std::vector<Finding> findings = CheckProject(project);
  // Has to stop the test on a wrong count, because the lines below index both findings.
  ASSERT_EQ(findings.size(), 2u);
  // The order is part of the check: the ambiguity comes before the overlap.
  EXPECT_EQ(findings[0].kind, FindingKind::Ambiguous);
  // Five bytes: the 01 that both frames fix, then 00 for each of the four that neither does.
  EXPECT_EQ(test::ToHex(findings[0].message), "0100000000");
  EXPECT_EQ(findings[1].kind, FindingKind::Overlap);
  // The frame that comes first in the project is the finding's own, the later one its other.
  EXPECT_EQ(findings[1].frame.frameName, "R1");
  EXPECT_EQ(findings[1].other->frameName, "R2");
  // Both ends are byte addresses in %MB and both are included: 12 to 13 is two bytes. R1 ends at
  // 10 + 4 - 1 = 13, and R2 begins at 12.
  EXPECT_EQ(findings[1].firstByte, 12u);
  EXPECT_EQ(findings[1].lastByte, 13u);
}

}  // namespace
}  // namespace kora
