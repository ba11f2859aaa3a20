/*
 * Copies a frame or a group out of a built project into a Fragment, pastes it into another project
 * and compares what the project and the selection hold afterwards. PasteFragment takes its target
 * group from the Selection and writes the place of the pasted item back into it. Frames and
 * GroupNames turn a project into short text rows, so a failed comparison shows the whole group.
 * The last two tests cover refused pastes, which must leave the project as it was, and the way of
 * a fragment through JSON and back.
 */
#include "app/clipboard_fragment.h"

#include <gtest/gtest.h>

#include "image/module_image.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// Frame rows of a group: "slot name>answer" for every frame, in slot order.
std::vector<std::string> Frames(const Project& project, int group) {
  // Empty slots give no row, but the slot number stays in the text, so a hole between frames shows
  // up as a jump in the numbers. The at() call throws when the project has no such group.
  std::vector<std::string> rows;
  const Group& g = project.groups.at(static_cast<size_t>(group));
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    const auto& frame = g.frames[static_cast<size_t>(slot)];
    if (!frame) continue;
    std::string row = std::to_string(slot) + " " + TextOf(frame->name);
    if (frame->immediateResponse[0] != '\0') row += ">" + TextOf(frame->immediateResponse);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> GroupNames(const Project& project) {
  std::vector<std::string> names;
  for (const Group& group : project.groups) names.push_back(TextOf(group.name));
  return names;
}

Selection InGroup(int group) {
  Selection selection;
  selection.selectedGroup = group;
  return selection;
}

// "A": R0 answered by S0 and S0 itself; "B": R0 and S0 with the same names.
Project TwoGroups() {
  // The frames take the slots in the order they are added, counted anew in each group: R0 is slot
  // 0 and S0 slot 1. The last name of B is exactly 16 characters long, so a number can be appended
  // only after cutting it.
  return ProjectBuilder()
      .group("A")
      .receive("R0")
      .immediateResponse("S0")
      .constHex("01")
      .send("S0", true)
      .constHex("02")
      .group("B")
      .receive("R0")
      .constHex("03")
      .send("S0", true)
      .constHex("04")
      .send("LONGNAME_16_CHAR")
      .constHex("05")
      .build();
}

TEST(ClipboardFragmentTest, PastedFramesFollowTheCreationRules) {
  const Project source = TwoGroups();
  struct Case {
    const char* name;
    int slot;  // of group A, or of group B when above 9 (minus 10)
    std::vector<std::string> groupB;
    FrameList list;
    // The row counts within the list of the frame's own direction, not in slots. S0_2 lands in
    // slot 3 of B, but one Receive frame stands before the Send frames, so its row is 2.
    int row;
  } cases[] = {
      // A Receive frame goes before the Send frames; its answer S0 is not
      // pasted, so the name stays and means B's own S0.
      {"receive before sends",
       0,
       {"0 R0", "1 R0_2>S0", "2 S0", "3 LONGNAME_16_CHAR"},
       FrameList::Receive,
       1},
      {"send after sends", 1, {"0 R0", "1 S0", "2 LONGNAME_16_CHAR", "3 S0_2"}, FrameList::Send, 2},
      {"a long name is cut for its number",
       12,
       {"0 R0", "1 S0", "2 LONGNAME_16_CHAR", "3 LONGNAME_16_CH_2"},
       FrameList::Send,
       2},
  };
  for (const auto& c : cases) {
    Project project = source;
    Selection selection = InGroup(1);
    // The tens of the slot choose the group and the ones the slot in it: 12 copies slot 2 of B,
    // the frame with the long name.
    const int group = c.slot >= 10 ? 1 : 0;
    const Fragment copied = CopyFrame(source, group, c.slot % 10);
    ASSERT_TRUE(PasteFragment(copied, project, selection).ok()) << c.name;
    EXPECT_EQ(Frames(project, 1), c.groupB) << c.name;
    EXPECT_EQ(Frames(project, 0), Frames(source, 0)) << c.name;
    EXPECT_EQ(selection.activeList, c.list) << c.name;
    EXPECT_EQ(selection.selectedRow, c.row) << c.name;
    EXPECT_TRUE(project.modified) << c.name;
  }
}

// A pasted Receive frame never names a frame that cannot answer in its group.
TEST(ClipboardFragmentTest, PastedAnswerStaysOnlyWhereItsFrameAnswers) {
  struct Case {
    const char* name;
    Project into;
    std::string answer;  // of the pasted R0
  } const cases[] = {
      {"its own group", TwoGroups(), "S0"},
      {"a group whose S0 answers", ProjectBuilder().group("C").send("S0", true).build(), "S0"},
      {"a group whose S0 does not answer", ProjectBuilder().group("C").send("S0").build(), ""},
      {"a group whose S0 receives", ProjectBuilder().group("C").receive("S0").build(), ""},
      {"an empty group", ProjectBuilder().group("C").build(), ""},
  };
  // Slot 0 of group A is R0 with the answer S0. One copy serves all the cases, so the differing
  // answers come from the target groups alone.
  const Fragment copied = CopyFrame(TwoGroups(), 0, 0);
  for (const Case& c : cases) {
    Project project = c.into;
    Selection selection = InGroup(0);
    ASSERT_TRUE(PasteFragment(copied, project, selection).ok()) << c.name;
    // The slot is read back from the selection because it depends on the target: 0 in front of the
    // Send frame of C, but 1 behind the R0 that its own group already has.
    const Frame& pasted = *project.groups[0].frames[static_cast<size_t>(selection.selectedSlot)];
    EXPECT_EQ(TextOf(pasted.immediateResponse), c.answer) << c.name;
  }
}

TEST(ClipboardFragmentTest, PastedGroupsTakeFreeNamesInNameOrder) {
  Project project = TwoGroups();
  Selection selection = InGroup(0);
  // The copy is taken before both pastes and keeps the name A. The second paste therefore finds A
  // and A_2 taken and becomes A_3, at index 2 in front of B.
  const Fragment copied = CopyGroup(project, 0);
  ASSERT_TRUE(PasteFragment(copied, project, selection).ok());
  ASSERT_TRUE(PasteFragment(copied, project, selection).ok());
  EXPECT_EQ(GroupNames(project), (std::vector<std::string>{"A", "A_2", "A_3", "B"}));
  EXPECT_EQ(selection.selectedGroup, 2);
  // Inside the group the answer still names its own frame.
  EXPECT_EQ(Frames(project, 2), (std::vector<std::string>{"0 R0>S0", "1 S0"}));
}

TEST(ClipboardFragmentTest, RefusalsChangeNothing) {
  ProjectBuilder eightReceives;
  eightReceives.group("FULL");
  // Eight Receive frames fill their own limit while the group still has slots left, so the refusal
  // can't come from the limit of 16 frames.
  for (int f = 0; f < kMaxReceiveFrames; ++f) eightReceives.receive("R" + std::to_string(f));
  ProjectBuilder sixteen;
  sixteen.group("FULL");
  for (int f = 0; f < kMaxFramesPerGroup; ++f) sixteen.send("S" + std::to_string(f));
  ProjectBuilder twenty;
  // Counting from 10 gives all names two digits, so the order of creation is also the name order.
  for (int g = 0; g < kMaxGroups; ++g) twenty.group("G" + std::to_string(10 + g));
  const Project small = TwoGroups();
  // The size expected for this project adds what group A would need. The length with one group
  // minus the length with none leaves the bytes of one group record, without the fixed parts of
  // the block.
  const Project full = test::FullFrameBlock();
  struct Case {
    const char* name;
    Project project;
    Fragment fragment;
    std::string message;
    std::string detail = {};
  } cases[] = {
      {"eight receive frames", eightReceives.build(), CopyFrame(small, 0, 0),
       "Editing Error : Can't add frame!", "A group holds at most 8 Receive frames."},
      {"sixteen frames", sixteen.build(), CopyFrame(small, 0, 1),
       "Editing Error : Can't add frame!", "A group holds at most 16 frames."},
      {"twenty groups", twenty.build(), CopyGroup(small, 0), "Editing Error : Can't add group!"},
      // One more group record and group A's two one-segment frames.
      {"image full", full, CopyGroup(small, 0),
       FrameDataTooLargeMessage(FrameBlockLength(full) + FrameBlockLength(LinkType::Kora, 1, 0, 0) -
                                FrameBlockLength(LinkType::Kora, 0, 0, 0) +
                                2 * (kFrameRecordSize + kSegmentRecordSize))
           .text},
  };
  for (const auto& c : cases) {
    Project project = c.project;
    Selection selection = InGroup(0);
    const StepOutcome outcome = PasteFragment(c.fragment, project, selection);
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.refusal->text, c.message) << c.name;
    EXPECT_EQ(outcome.refusal->detail, c.detail) << c.name;
    // The paste worked on a copy, so the project in the case still holds the state from before the
    // refusal.
    EXPECT_EQ(project.groups, c.project.groups) << c.name;
    EXPECT_FALSE(project.modified) << c.name;
  }
}

TEST(ClipboardFragmentTest, JsonCarriesTheFragmentAndRefusesOtherText) {
  const Project source = TwoGroups();
  for (const Fragment& fragment : {CopyFrame(source, 1, 2), CopyGroup(source, 0)}) {
    std::string error;
    const auto back = FragmentFromJson(FragmentToJson(fragment), error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->kind, fragment.kind);
    EXPECT_EQ(back->content.groups, fragment.content.groups);
  }
  // In order: no text, no JSON, a project without the fragment key, a kind without its project,
  // groups that are not an array, and an object that names groups twice. Each refusal must also
  // give a reason in error.
  for (const char* text : {"", "hello", "{\"linkType\": \"KORA\"}", "{\"fragment\": \"frames\"}",
                           "{\"fragment\": \"groups\", \"project\": {\"groups\": 3}}",
                           "{\"fragment\": \"groups\", \"project\": {\"groups\": [{\"name\": "
                           "\"A\"}], \"groups\": []}}"}) {
    std::string error;
    EXPECT_FALSE(FragmentFromJson(text, error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace kora
