/*
 * Checks ValidateName, which accepts a group or frame name or refuses it with one error message.
 * The answer depends on the selection as well as the text: the operation tells whether an entry is
 * being added or edited, and an edited entry may keep its own name. Message texts are compared
 * letter for letter, spelling included.
 */
#include "model/name_check.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// Group names must be unique in the project, frame names only within their group: R0 is taken in
// Alpha but free in Beta.
TEST(NameCheckTest, Names) {
  const Project project =
      ProjectBuilder().group("Alpha").receive("R0").send("S1").group("Beta").build();
  struct Case {
    const char* name;
    std::string text;
    NameKind kind;
    // When adding a group this is 2, one past Alpha and Beta, so no existing group counts as the
    // one being edited.
    int selectedGroup;
    EditOperation operation;
    int selectedSlot;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {"empty group name", "", NameKind::Group, 2, EditOperation::AddGroup, 0,
       "Editig Error : Group Name is invalid!"},
      {"seventeen characters", std::string(17, 'a'), NameKind::Group, 2, EditOperation::AddGroup, 0,
       "Editig Error : Group Name is invalid!"},
      {"sixteen characters", std::string(16, 'a'), NameKind::Group, 2, EditOperation::AddGroup, 0,
       nullptr},
      {"character above 0x7F",
       "Gr\xC3\xBC"
       "n",
       NameKind::Group, 2, EditOperation::AddGroup, 0, "Editig Error : Group Name is invalid!"},
      {"name of another group", "Beta", NameKind::Group, 0, EditOperation::EditGroup, 0,
       "Editig Error : This Group Name is already exist!"},
      {"own name when editing", "Alpha", NameKind::Group, 0, EditOperation::EditGroup, 0, nullptr},
      {"letter case makes another name", "alpha", NameKind::Group, 2, EditOperation::AddGroup, 0,
       nullptr},
      {"empty frame name", "", NameKind::Frame, 0, EditOperation::NewSendFrame, 2,
       "Editig Error : Frame Name is invalid!"},
      {"frame name taken in the group", "S1", NameKind::Frame, 0, EditOperation::NewReceiveFrame, 1,
       "Editig Error : This Frame Name is already exist!"},
      {"frame keeps its own name", "S1", NameKind::Frame, 0, EditOperation::EditSendFrame, 1,
       nullptr},
      {"same frame name in another group", "R0", NameKind::Frame, 1, EditOperation::NewReceiveFrame,
       0, nullptr},
  };
  for (const auto& c : cases) {
    // A new prompter for each case keeps messages of earlier cases out of the count.
    RecordingPrompter prompter;
    Selection selection;
    selection.selectedGroup = c.selectedGroup;
    selection.operation = c.operation;
    selection.selectedSlot = c.selectedSlot;
    const bool accepted = ValidateName(c.text, c.kind, project, selection, prompter);
    EXPECT_EQ(accepted, c.message == nullptr) << c.name;
    if (c.message != nullptr) {
      // The count is asserted first, because the next check reads element 0.
      ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
      EXPECT_EQ(prompter.shown[0], (Message{MessageIcon::Error, "Kora Editor", c.message}))
          << c.name;
    } else {
      EXPECT_TRUE(prompter.shown.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace kora
