/*
 * Drives the commands behind the group and frame lists: adding, renaming and deleting a group,
 * deleting a frame and choosing the editor operation for a row. StoreGroup and MayOpenGroupDialog
 * learn from selection.operation whether to add or edit, so it has to be set before the call.
 * Edits and deletions act on selection.selectedGroup, and a stored or deleted group moves that
 * index along. Messages go to a RecordingPrompter, which keeps them in shown and answers questions
 * from its answers queue, so the tests can check both the wording and the effect of a reply.
 */
#include "app/group_commands.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

std::vector<std::string> GroupNames(const Project& project) {
  std::vector<std::string> names;
  for (const auto& group : project.groups) names.push_back(TextOf(group.name));
  return names;
}

// Stores a new group the way the dialog would. The operation goes back to None afterwards, while
// selectedGroup keeps the index that StoreGroup gave the new group.
bool Add(Project& project, Selection& selection, const std::string& name, Prompter& prompter,
         bool ascii = false) {
  selection.operation = EditOperation::AddGroup;
  const bool stored = StoreGroup(project, selection, {name, ascii}, prompter);
  selection.operation = EditOperation::None;
  return stored;
}

TEST(GroupCommandsTest, InsertNameInOrder) {
  // The names must already be in order. They compare by character code, so Z (0x5A) comes before a
  // (0x61).
  struct Case {
    const char* name;
    std::vector<std::string> names;
    std::string inserted;
    int position;
  } cases[] = {
      {"empty list", {}, "A", 0},
      {"before the first", {"B", "C"}, "A", 0},
      {"between", {"A", "C"}, "B", 1},
      {"after the last", {"A", "B"}, "C", 2},
      {"upper case sorts before lower case", {"a"}, "Z", 0},
  };
  // The reference is not const because the call inserts the name into the case's own list; the
  // second check then looks for it at the returned position.
  for (auto& c : cases) {
    EXPECT_EQ(InsertNameInOrder(c.names, c.inserted), c.position) << c.name;
    EXPECT_EQ(c.names[static_cast<size_t>(c.position)], c.inserted) << c.name;
  }
}

TEST(GroupCommandsTest, AddedGroupsStandInNameOrderAndRenameMovesThem) {
  Project project;
  Selection selection;
  RecordingPrompter prompter;
  ASSERT_TRUE(Add(project, selection, "Beta", prompter));
  // Alpha sorts before Beta, so it takes index 0 and pushes Beta to 1. The selection follows the
  // new group instead of staying with a fixed index.
  ASSERT_TRUE(Add(project, selection, "Alpha", prompter, true));
  EXPECT_EQ(selection.selectedGroup, 0);
  ASSERT_TRUE(Add(project, selection, "Gamma", prompter));
  EXPECT_EQ(GroupNames(project), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(selection.selectedGroup, 2);
  EXPECT_EQ(project.groups[0].asciiConversion, kAsciiConversionSet);
  EXPECT_EQ(project.groups[1].asciiConversion, kAsciiConversionNone);
  EXPECT_TRUE(project.modified);

  // The edit starts with Alpha at index 0. As Zulu it belongs behind Gamma, so it moves to index 2
  // and takes the selection and its ASCII setting with it.
  selection.selectedGroup = 0;
  selection.operation = EditOperation::EditGroup;
  EXPECT_EQ(OpenGroupForm(project, selection), (GroupForm{"Alpha", true}));
  ASSERT_TRUE(StoreGroup(project, selection, {"Zulu", true}, prompter));
  EXPECT_EQ(GroupNames(project), (std::vector<std::string>{"Beta", "Gamma", "Zulu"}));
  EXPECT_EQ(selection.selectedGroup, 2);
  EXPECT_EQ(project.groups[2].asciiConversion, kAsciiConversionSet);
  // The prompter has been in use since the first Add, so this covers all four stores.
  EXPECT_TRUE(prompter.shown.empty());
}

TEST(GroupCommandsTest, EditKeepsTheFramesOfTheGroup) {
  Project project = ProjectBuilder().group("A").receive("R").group("B").send("S").build();
  Selection selection;
  selection.selectedGroup = 0;
  selection.operation = EditOperation::EditGroup;
  RecordingPrompter prompter;
  // Renaming A to C moves it behind B, from index 0 to 1. The frames have to move with the group,
  // or R would end up under the wrong name.
  ASSERT_TRUE(StoreGroup(project, selection, {"C", false}, prompter));
  EXPECT_EQ(GroupNames(project), (std::vector<std::string>{"B", "C"}));
  ASSERT_TRUE(project.groups[1].frames[0]);
  EXPECT_EQ(TextOf(project.groups[1].frames[0]->name), "R");
}

TEST(GroupCommandsTest, RefusedNamesChangeNothing) {
  struct Case {
    const char* name;
    EditOperation operation;
    // The umlaut is the UTF-8 pair C3 BC, two bytes above 0x7F. B is refused both as a new name
    // and as a new name for group A, since group B holds it.
    std::string text;
    const char* message;
  } cases[] = {
      {"empty name", EditOperation::AddGroup, "", "Editig Error : Group Name is invalid!"},
      {"character above 0x7F", EditOperation::AddGroup, "Gr\xC3\xBCn",
       "Editig Error : Group Name is invalid!"},
      {"name of another group when adding", EditOperation::AddGroup, "B",
       "Editig Error : This Group Name is already exist!"},
      {"name of another group when editing", EditOperation::EditGroup, "B",
       "Editig Error : This Group Name is already exist!"},
  };
  for (const auto& c : cases) {
    Project project = ProjectBuilder().group("A").group("B").build();
    // A refusal must come before any change, so the groups are compared as a whole with this copy,
    // not just by their names.
    const Project before = project;
    Selection selection;
    selection.selectedGroup = 0;
    selection.operation = c.operation;
    RecordingPrompter prompter;
    EXPECT_FALSE(StoreGroup(project, selection, {c.text, true}, prompter)) << c.name;
    EXPECT_EQ(project.groups, before.groups) << c.name;
    EXPECT_FALSE(project.modified) << c.name;
    EXPECT_EQ(selection.selectedGroup, 0) << c.name;
    // This has to stop the test when nothing was shown, because the next line reads the first
    // message.
    ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter.shown[0], (Message{MessageIcon::Error, "Kora Editor", c.message})) << c.name;
  }
}

TEST(GroupCommandsTest, OwnNameIsAcceptedWhenEditing) {
  Project project = ProjectBuilder().group("A").group("B").build();
  Selection selection;
  // Group B keeps its name here. The search for duplicates has to leave out the group being
  // edited, or its ASCII setting could not be changed without a new name.
  selection.selectedGroup = 1;
  selection.operation = EditOperation::EditGroup;
  RecordingPrompter prompter;
  EXPECT_TRUE(StoreGroup(project, selection, {"B", true}, prompter));
  EXPECT_EQ(project.groups[1].asciiConversion, kAsciiConversionSet);
}

TEST(GroupCommandsTest, TwentyFirstGroupIsRefusedButEditingStillWorks) {
  ProjectBuilder builder;
  // This fills the project to kMaxGroups, so one more group can't be added.
  for (int i = 0; i < kMaxGroups; ++i) builder.group("G" + std::to_string(10 + i));
  Project project = builder.build();
  Selection selection;
  selection.selectedGroup = 3;
  RecordingPrompter prompter;
  selection.operation = EditOperation::AddGroup;
  EXPECT_FALSE(MayOpenGroupDialog(project, selection, prompter));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0],
            (Message{MessageIcon::Error, "Kora Editor", "Editing Error : Can't add group!"}));
  selection.operation = EditOperation::EditGroup;
  EXPECT_TRUE(MayOpenGroupDialog(project, selection, prompter));
  // The count is still 1 from the refused add: opening the dialog to edit adds no message, even in
  // a full project.
  EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST(GroupCommandsTest, EditOrDeleteWithoutGroupDoesNothing) {
  Project project;
  Selection selection;
  // A new Selection has no group selected. Both commands then return false without a message,
  // unlike the refusal at the group limit.
  RecordingPrompter prompter;
  selection.operation = EditOperation::EditGroup;
  EXPECT_FALSE(MayOpenGroupDialog(project, selection, prompter));
  EXPECT_FALSE(DeleteSelectedGroup(project, selection, prompter));
  EXPECT_TRUE(prompter.shown.empty());
}

TEST(GroupCommandsTest, DeleteGroupAsks) {
  struct Case {
    const char* name;
    Answer answer;
    std::vector<std::string> left;
    // Deleting C at index 2 leaves A and B, so the selection has to step back to 1, the last group
    // left. On cancel it stays at 2.
    int selectedGroup;
  } cases[] = {
      {"ok removes it", Answer::Ok, {"A", "B"}, 1},
      {"cancel keeps it", Answer::Cancel, {"A", "B", "C"}, 2},
  };
  for (const auto& c : cases) {
    Project project = ProjectBuilder().group("A").group("B").group("C").build();
    Selection selection;
    selection.selectedGroup = 2;
    RecordingPrompter prompter;
    prompter.answers = {c.answer};
    EXPECT_EQ(DeleteSelectedGroup(project, selection, prompter), c.answer == Answer::Ok) << c.name;
    EXPECT_EQ(GroupNames(project), c.left) << c.name;
    EXPECT_EQ(selection.selectedGroup, c.selectedGroup) << c.name;
    ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter.shown[0],
              (Message{MessageIcon::Question, "Kora Editor", "Delete selected group[C]?"}))
        << c.name;
  }
}

// The digit in a name is also the frame's slot. Both Receive frames name S2 as their answer, while
// S3 may answer too but is named by nobody, which lets the tests tell a used answer from an unused
// one.
Project ImmediateResponseProject() {
  return ProjectBuilder()
      .group("G")
      .receive("R0")
      .immediateResponse("S2")
      .receive("R1")
      .immediateResponse("S2")
      .send("S2", true)
      .send("S3", true)
      .build();
}

TEST(GroupCommandsTest, DeleteFrame) {
  struct Case {
    const char* name;
    FrameList list;
    // The row counts within one list: row 1 of the Send list is S3 in slot 3. Row 2 is the add row
    // behind the two Send frames, and -1 means no row.
    int caretRow;
    // With an empty queue the prompter still agrees, as the deleted R1 shows. The named Send frame
    // shows three messages but needs two answers, one for each question.
    std::deque<Answer> answers;
    // DeleteFrame returns the slot it emptied, or -1 when the frame stays or there is none to
    // delete.
    int freedSlot;
    std::vector<std::string> messages;
    bool referencesCleared;
  } cases[] = {
      {"receive frame", FrameList::Receive, 1, {}, 1, {"Delete selected frame[R1]?"}, false},
      {"declined",
       FrameList::Receive,
       0,
       {Answer::Cancel},
       -1,
       {"Delete selected frame[R0]?"},
       false},
      {"add row does nothing", FrameList::Send, 2, {}, -1, {}, false},
      {"no caret row", FrameList::Send, -1, {}, -1, {"There is no selected frame."}, false},
      {"send frame nobody names asks once",
       FrameList::Send,
       1,
       {},
       3,
       {"Delete selected frame[S3]?"},
       false},
      {"named send frame, yes clears the references",
       FrameList::Send,
       0,
       {Answer::Ok, Answer::Yes},
       2,
       {"Delete selected frame[S2]?", "This frame is for immediate response!",
        "Delete all immediate response [S2]?"},
       true},
      {"named send frame, no keeps it",
       FrameList::Send,
       0,
       {Answer::Ok, Answer::No},
       -1,
       {"Delete selected frame[S2]?", "This frame is for immediate response!",
        "Delete all immediate response [S2]?"},
       false},
  };
  for (const auto& c : cases) {
    Project project = ImmediateResponseProject();
    Selection selection;
    selection.selectedGroup = 0;
    RecordingPrompter prompter;
    prompter.answers = c.answers;
    EXPECT_EQ(DeleteFrame(project, selection, c.list, c.caretRow, prompter), c.freedSlot) << c.name;
    std::vector<std::string> messages;
    for (const auto& m : prompter.shown) messages.push_back(m.text);
    EXPECT_EQ(messages, c.messages) << c.name;
    const Group& group = project.groups[0];
    const int frames =
        CountFrames(&group, FrameDirection::Receive) + CountFrames(&group, FrameDirection::Send);
    // The project starts with four frames. A freed slot must mean that one frame is gone, also
    // when references to it were cleared.
    EXPECT_EQ(frames, c.freedSlot < 0 ? 4 : 3) << c.name;
    // Deleting R1 leaves S2 a target because R0 still names it. That ends only when the answers
    // are cleared together with S2.
    EXPECT_EQ(IsImmediateResponseTarget(&group, "S2"), !c.referencesCleared) << c.name;
  }
}

TEST(GroupCommandsTest, DeleteFrameMessagesCarryTheirIcons) {
  Project project = ImmediateResponseProject();
  Selection selection;
  selection.selectedGroup = 0;
  RecordingPrompter prompter;
  // The returned slot is dropped on purpose, as the DeleteFrame test checks it. This test looks at
  // the icons and titles alone.
  static_cast<void>(DeleteFrame(project, selection, FrameList::Send, 0, prompter));
  ASSERT_EQ(prompter.shown.size(), 3u);
  EXPECT_EQ(prompter.shown[0].icon, MessageIcon::Question);
  EXPECT_EQ(prompter.shown[1].icon, MessageIcon::Error);
  EXPECT_EQ(prompter.shown[2].icon, MessageIcon::Question);
  for (const auto& m : prompter.shown) EXPECT_EQ(m.title, "Kora Editor");
}

TEST(GroupCommandsTest, FrameEditorOperation) {
  // The two projects differ in having a Send frame. A new Receive frame can go to the end without
  // one, but has to be inserted before the Send frames when there are some.
  const Project noSend = ProjectBuilder().group("G").receive("R0").build();
  const Project withSend = ProjectBuilder().group("G").receive("R0").send("S1").build();
  struct Case {
    const char* name;
    const Project* project;
    int selectedGroup;
    FrameList list;
    // A row equal to the number of frames in the list is the add row. Each list used with row 1
    // holds one frame, so 1 adds and 0 edits.
    int row;
    EditOperation operation;
  } cases[] = {
      {"receive add row without send frames", &noSend, 0, FrameList::Receive, 1,
       EditOperation::NewReceiveFrame},
      {"receive add row with send frames", &withSend, 0, FrameList::Receive, 1,
       EditOperation::InsertReceiveFrame},
      {"send add row", &withSend, 0, FrameList::Send, 1, EditOperation::NewSendFrame},
      {"receive frame", &withSend, 0, FrameList::Receive, 0, EditOperation::EditReceiveFrame},
      {"send frame", &withSend, 0, FrameList::Send, 0, EditOperation::EditSendFrame},
      {"no group selected", &withSend, -1, FrameList::Receive, 0, EditOperation::None},
      {"no row selected", &withSend, 0, FrameList::Send, -1, EditOperation::None},
  };
  for (const auto& c : cases) {
    Selection selection;
    selection.selectedGroup = c.selectedGroup;
    EXPECT_EQ(FrameEditorOperation(*c.project, selection, c.list, c.row), c.operation) << c.name;
  }
}

}  // namespace
}  // namespace kora
