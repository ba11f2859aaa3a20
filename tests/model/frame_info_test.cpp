/*
 * Checks the texts shown for frames: the one-line summary, the caption with its segment lines, the
 * size sum, the rows of the two frame lists and the view of the current selection. Projects come
 * from ProjectBuilder chains, where a segment, area or response call belongs to the frame begun
 * last, so the order of calls is the layout under test. The texts are compared exactly, blanks,
 * tabs and line ends included.
 */
#include "model/frame_info.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// The byte count is the sum of the segments: two constant bytes and an array of 10 give 12byte. A
// size of 0xFFFF means variable and is printed as FFFF with no unit. A receive frame with an
// immediate response has its blank before the comma, not after it, and the cases hold that spacing
// fixed.
TEST(FrameInfoTest, SummaryLines) {
  struct Case {
    const char* name;
    Project project;
    const char* summary;
  } cases[] = {
      {"send with immediate response sending and area",
       ProjectBuilder()
           .group("G")
           .send("S", true)
           .area("%MB100")
           .constHex("0102")
           .array(10)
           .build(),
       "Send, 12byte, Immediate Response Sending, Sending Area:%MB100"},
      {"send without the flag shows no area",
       ProjectBuilder().group("G").send("S").area("%MB100").constHex("01").build(), "Send, 1byte"},
      {"receive with variable array",
       ProjectBuilder().group("G").receive("R").array(0xFFFF).build(), "Receive, FFFF"},
      {"receive with immediate response and area",
       ProjectBuilder()
           .group("G")
           .receive("R")
           .immediateResponse("S1")
           .area("%MB7")
           .skip(3)
           .build(),
       "Receive, 3byte ,Immediate Response:S1, Receiving Area:%MB7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameSummary(*c.project.groups[0].frames[0]), c.summary) << c.name;
  }
}

// The frame sits in slot 3, and at(4) leaves segment positions 2 and 3 unused. Unused positions
// give no segment line and no term in the size sum.
TEST(FrameInfoTest, CaptionAndSegmentLines) {
  Project project = ProjectBuilder()
                        .group("G")
                        .slot(3)
                        .receive("ALARM")
                        .constHex("0D0A")
                        .constAscii("A[CR][LF]")
                        .at(4)
                        .array(10)
                        .skip(0xFFFF)
                        .build();
  // The slot number is passed beside the frame, and the caption prints it with two digits, as in
  // 03:ALARM.
  const FrameInfoText info = DescribeFrame(*project.groups[0].frames[3], 3);
  EXPECT_EQ(info.caption, "Frame Information[03:ALARM]");
  EXPECT_EQ(info.segments,
            "HEX\t: 0D0A\r\nASCII\t: A[CR][LF]\r\nARRAY\t: 10 byte\r\nSKIP\t: FFFF\r\n");
  // A[CR][LF] counts as three bytes, since each bracketed name stands for one. One variable
  // segment makes the whole total variable, although the fixed terms are still listed.
  EXPECT_EQ(FrameSizeText(*project.groups[0].frames[3]), "Bytes: 2 + 3 + 10 + variable = variable");
  project = ProjectBuilder().group("G").send("S").constHex("0102").array(10).build();
  EXPECT_EQ(FrameSizeText(*project.groups[0].frames[0]), "Bytes: 2 + 10 = 12 bytes");
  // A frame without segments gives an empty text, not a sum of 0.
  EXPECT_EQ(FrameSizeText(Frame{}), "");
}

// Byte 0xE9 has no ASCII form, so the line shows the character with that code, written in UTF-8 as
// C3 A9, while 0x0D still becomes [CR].
TEST(FrameInfoTest, HighBytesInAsciiFormStayReadable) {
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("R")
                        .constBytes({0x41, 0xE9, 0x0D}, DataFormat::Ascii)
                        .build();
  EXPECT_EQ(SegmentLine(project.groups[0].frames[0]->segments[0]), "ASCII\t: A\xC3\xA9[CR]");
}

TEST(FrameInfoTest, ConstSegmentOfAnUnknownFormReadsAsAscii) {
  // A loaded segment may carry a format code of 0: its label is ASCII, and so is its text.
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("R")
                        .constBytes({0x41, 0x0D, 0x0A}, static_cast<DataFormat>(0))
                        .build();
  EXPECT_EQ(SegmentLine(project.groups[0].frames[0]->segments[0]), "ASCII\t: A[CR][LF]");
}

// The number in a row is the frame's slot in the group, not its place in the list. Send frames
// follow the three receive frames, so the Send list begins at 03.
TEST(FrameInfoTest, ListRowsAndAddRows) {
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("R0")
                        .receive("R1")
                        .receive("R2")
                        .send("S3")
                        .send("S4")
                        .build();
  const Group* group = project.group(0);
  EXPECT_EQ(FrameListRows(group, FrameList::Send),
            (std::vector<std::string>{"03 S3", "04 S4", kAddRowText}));
  // Row 3 is the one just past the three receive frames, which makes it the Add row.
  EXPECT_TRUE(IsAddRow(group, FrameList::Receive, 3));
  EXPECT_FALSE(IsAddRow(group, FrameList::Receive, 2));
  EXPECT_FALSE(IsAddRow(group, FrameList::None, 0));

  ProjectBuilder eight;
  eight.group("G");
  for (int i = 0; i < 8; ++i) eight.receive("R" + std::to_string(i));
  Project full = eight.build();
  EXPECT_EQ(FrameListRows(full.group(0), FrameList::Receive).size(), 8u);  // no Add row
  // The limit of eight counts per direction: a full Receive list leaves the Send list its Add row.
  EXPECT_EQ(FrameListRows(full.group(0), FrameList::Send).back(), kAddRowText);
  for (int i = 0; i < 8; ++i) eight.send("S" + std::to_string(i));
  Project sixteen = eight.build();
  EXPECT_EQ(FrameListRows(sixteen.group(0), FrameList::Send).size(), 8u);
  EXPECT_TRUE(FrameListRows(nullptr, FrameList::Send).empty());
}

TEST(FrameInfoTest, SelectionOfAddRowOrNothingShowsTheEmptyView) {
  Project project = ProjectBuilder().group("G").receive("R0").build();
  Selection selection;
  EXPECT_EQ(DescribeSelection(project, selection), FrameInfoText{});
  selection.selectedGroup = 0;
  selection.activeList = FrameList::Receive;
  // The group has one receive frame, so row 0 is the frame and row 1 lies just past it.
  selection.selectedRow = 1;  // the Add row
  EXPECT_EQ(DescribeSelection(project, selection), FrameInfoText{});
  selection.selectedRow = 0;
  EXPECT_EQ(DescribeSelection(project, selection).caption, "Frame Information[00:R0]");
}

}  // namespace
}  // namespace kora
