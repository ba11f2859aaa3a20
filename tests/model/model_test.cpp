/*
 * Checks the project model: its start values, the fixed-width text fields, the frame sizes, and
 * the functions that place, remove and find frames and groups. A group keeps its frames in
 * numbered slots, receive frames before send frames, and much of the code here depends on that
 * order: list rows are turned into slots by it, and inserting or removing shifts the later frames.
 * Immediate responses refer to send frames by name, so renaming and clearing work on text.
 */
#include "model/model.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// Gives the names in slot order. An empty slot between frames stays in the result as an empty
// string, so a gap left by a shift makes the comparison fail; only the empty ones at the end are
// dropped.
std::vector<std::string> SlotNames(const Group& group) {
  std::vector<std::string> names;
  for (const auto& frame : group.frames) names.push_back(frame ? TextOf(frame->name) : "");
  while (!names.empty() && names.back().empty()) names.pop_back();
  return names;
}

// No group selected is -1, since 0 is already the first group.
TEST(ModelTest, StartValuesOfTheProject) {
  Project project;
  const BasicParameters& p = project.parameters;
  EXPECT_EQ(project.linkType, LinkType::Kora);
  EXPECT_EQ(p.ipAddress, (Address{0, 0, 0, 0}));
  EXPECT_EQ(p.subnetMask, (Address{255, 255, 255, 0}));
  EXPECT_EQ(p.ttl, 50);
  EXPECT_EQ(p.retryLimit, 2);
  EXPECT_EQ(p.connectionWaitTimeout, 20);
  EXPECT_EQ(p.disconnectionWaitTimeout, 10);
  EXPECT_EQ(p.rxWaitTimeout, 5);
  EXPECT_EQ(p.connectionNo, 3);
  EXPECT_EQ(p.media, 0);
  EXPECT_EQ(project.groupCount(), 0);
  Selection selection;
  EXPECT_EQ(selection.selectedGroup, -1);
  EXPECT_EQ(selection.operation, EditOperation::None);
}

// The text has 17 letters, so the last one, Q, is cut and index 16 holds the terminator.
TEST(ModelTest, FixedTextKeepsSixteenCharactersAndStopsAtTheField) {
  FixedText field;
  SetText(field, "ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(TextOf(field), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(field[16], '\0');
  // TextOf must stop at the width of the field and not rely on finding a terminator.
  field.fill('X');  // no terminator at all, as a damaged file may hold
  EXPECT_EQ(TextOf(field).size(), static_cast<size_t>(kNameWidth));
}

// Fixed sizes are added up: 4 + 10 + 2 gives 16. One variable array turns the result into the
// marker 0xFFFF, which is not a sum, so the skip of 2 after it changes nothing. Unused positions
// count as zero, so 5 and 7 with gaps around them give 12.
TEST(ModelTest, FrameDataSize) {
  struct Case {
    const char* name;
    Project project;
    uint16_t expected;
  } cases[] = {
      {"const, array and skip add up",
       ProjectBuilder().group("G").receive("R").constHex("01020304").array(10).skip(2).build(), 16},
      {"variable array wins whatever follows",
       ProjectBuilder().group("G").receive("R").constHex("01020304").array(0xFFFF).skip(2).build(),
       0xFFFF},
      {"no used segment", ProjectBuilder().group("G").receive("R").build(), 0},
      {"gaps between segments are skipped",
       ProjectBuilder().group("G").receive("R").at(2).array(5).at(6).skip(7).build(), 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameDataSize(&*c.project.groups[0].frames[0]), c.expected) << c.name;
  }
  // A null frame has size 0, the same answer as a frame without segments.
  EXPECT_EQ(FrameDataSize(nullptr), 0);
}

// A row of the Send list becomes a slot by adding the number of receive frames: with three of
// them, row 0 is slot 3 and row 2 is slot 5, the first free one. Receive rows are slots already.
TEST(ModelTest, CountFramesAndSlotOf) {
  EXPECT_EQ(CountFrames(nullptr, FrameDirection::Receive), 0);
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("R0")
                        .receive("R1")
                        .receive("R2")
                        .send("S3")
                        .send("S4")
                        .build();
  const Group* group = project.group(0);
  EXPECT_EQ(CountFrames(group, FrameDirection::Receive), 3);
  EXPECT_EQ(CountFrames(group, FrameDirection::Send), 2);
  EXPECT_EQ(SlotOf(group, FrameList::Send, 0), 3);
  EXPECT_EQ(SlotOf(group, FrameList::Send, 2), 5);  // the Add row of the Send list
  EXPECT_EQ(SlotOf(group, FrameList::Receive, 1), 1);
}

// A frame in slot 17 is beyond what is counted, yet the search by name still reaches it.
TEST(ModelTest, CountFramesLooksAtTheFirstSixteenSlotsOnly) {
  Project project = ProjectBuilder().group("G").slot(17).receive("Late").build();
  EXPECT_EQ(CountFrames(project.group(0), FrameDirection::Receive), 0);
  EXPECT_NE(FindFrameByName(project.group(0), "Late"), nullptr);  // slots 0..19
}

// Slot 2 holds S2 before the call. The send frames each move up by one, which keeps the receive
// frames together at the front.
TEST(ModelTest, InsertReceiveFrameShiftsTheSendFrames) {
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("R0")
                        .receive("R1")
                        .send("S2")
                        .send("S3")
                        .send("S4")
                        .build();
  Group* group = project.group(0);
  Frame* placed = PlaceFrame(group, EditOperation::InsertReceiveFrame, 2);
  ASSERT_NE(placed, nullptr);
  // The returned pointer leads into the group's own slot, so a name set through it shows up in the
  // group.
  SetText(placed->name, "New");
  EXPECT_EQ(SlotNames(*group), (std::vector<std::string>{"R0", "R1", "New", "S2", "S3", "S4"}));
}

TEST(ModelTest, PlaceFrameForNewAndEdit) {
  Project project = ProjectBuilder().group("G").receive("R0").build();
  Group* group = project.group(0);
  Frame* created = PlaceFrame(group, EditOperation::NewSendFrame, 1);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(*created, Frame{});  // zero-filled
  // Editing returns the existing frame in place, neither cleared nor copied.
  EXPECT_EQ(PlaceFrame(group, EditOperation::EditReceiveFrame, 0), &*group->frames[0]);
  // Slot 5 is empty, so there is nothing to edit; an operation on groups places no frame either.
  // Callers must expect null.
  EXPECT_EQ(PlaceFrame(group, EditOperation::EditSendFrame, 5), nullptr);
  EXPECT_EQ(PlaceFrame(group, EditOperation::AddGroup, 0), nullptr);
}

// C, D and E move from slots 2 to 4 down to slots 1 to 3, and slot 4 must then be emptied, or E
// would stand there twice.
TEST(ModelTest, RemoveFrameClosesTheGap) {
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("A")
                        .receive("B")
                        .receive("C")
                        .send("D")
                        .send("E")
                        .build();
  Group* group = project.group(0);
  RemoveFrame(group, 1);
  EXPECT_EQ(SlotNames(*group), (std::vector<std::string>{"A", "C", "D", "E"}));
  EXPECT_FALSE(group->frames[4].has_value());
}

// With the last of three groups selected and removed, index 2 would lie past the end, so the
// selection moves to 1. When the only group goes, it becomes -1.
TEST(ModelTest, RemoveGroupKeepsTheSelectionInsideTheTable) {
  Project project = ProjectBuilder().group("A").group("B").group("C").build();
  Selection selection;
  selection.selectedGroup = 2;
  RemoveGroup(project, selection, 2);
  EXPECT_EQ(selection.selectedGroup, 1);
  EXPECT_EQ(project.groupCount(), 2);

  Project single = ProjectBuilder().group("Only").build();
  selection.selectedGroup = 0;
  RemoveGroup(single, selection, 0);
  EXPECT_EQ(selection.selectedGroup, -1);
}

TEST(ModelTest, ImmediateResponseReferences) {
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("R0")
                        .immediateResponse("S")
                        .receive("R1")
                        .immediateResponse("S")
                        .receive("R2")
                        .immediateResponse("s")  // another name: case matters
                        .send("S", true)
                        .build();
  Group* group = project.group(0);
  EXPECT_TRUE(IsImmediateResponseTarget(group, "S"));
  EXPECT_FALSE(IsImmediateResponseTarget(group, "T"));
  EXPECT_EQ(FindFrameByName(group, "s"), nullptr);

  // Every receive frame that names S follows the rename, not just the first, while the reference
  // to s stays as it was.
  RenameImmediateResponse(group, "S", "T");
  EXPECT_EQ(TextOf(group->frames[0]->immediateResponse), "T");
  EXPECT_EQ(TextOf(group->frames[1]->immediateResponse), "T");
  EXPECT_EQ(TextOf(group->frames[2]->immediateResponse), "s");

  // Clearing empties the reference text and leaves the receive frames in place.
  ClearImmediateResponse(group, "T");
  EXPECT_EQ(TextOf(group->frames[0]->immediateResponse), "");
  EXPECT_EQ(TextOf(group->frames[1]->immediateResponse), "");
  EXPECT_EQ(TextOf(group->frames[2]->immediateResponse), "s");
}

}  // namespace
}  // namespace kora
