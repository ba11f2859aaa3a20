/*
 * Checks the undo history by itself, then the document that owns one. The history tests push
 * made-up states that differ in nothing but their number of groups, so a count is enough to tell
 * which state came back. The document tests go the way an edit goes: Capture the state before,
 * change the project, hand the old state to Record, then Undo. The last one takes a project
 * through Save and a failing Open, with the file in a temporary folder.
 */
#include "app/editor_document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "project_builder.h"

namespace kora {
namespace {

ProjectState WithGroups(int count) {
  ProjectState state;
  state.groups.resize(static_cast<size_t>(count));
  return state;
}

// Runs the steps on a history: e an edit, r a read (which leaves nothing to
// save), s a save, u Undo, R Redo, c Clear.
void RunSteps(ProjectHistory& history, const std::string& steps) {
  // Counts pushes and is not lowered by u, so in "esue" the second push goes from 1 to 2 groups
  // although the undo went back to 0. That does no harm here, since the table looks at the flags
  // and not at the states.
  int groups = 0;
  for (char step : steps) {
    switch (step) {
      case 'e':
      case 'r':
        history.Push("step", WithGroups(groups), WithGroups(groups + 1), step == 'r');
        ++groups;
        break;
      case 's':
        history.SetClean();
        break;
      case 'u':
        history.Undo();
        break;
      case 'R':
        history.Redo();
        break;
      case 'c':
        history.Clear();
        break;
    }
  }
}

TEST(ProjectHistoryTest, ModifiedFollowsTheSavedStep) {
  struct Case {
    const char* name;
    const char* steps;
    // The number of steps kept. With 2, "eee" drops the first step, so "uu" ends at one group:
    // nothing is left to undo, yet the saved start with no groups is out of reach and the history
    // stays modified. With 3, a third undo gets there.
    int limit;
    bool modified;
    bool canUndo;
    bool canRedo;
  } cases[] = {
      {"an edit", "e", 100, true, true, false},
      {"undone to the start", "eu", 100, false, false, true},
      {"redone", "euR", 100, true, true, false},
      {"undone past the save", "esu", 100, true, false, true},
      {"redone to the save", "esuR", 100, false, true, false},
      {"an edit after undoing past the save loses it", "esue", 100, true, true, false},
      {"the limit drops the saved start", "eeeuu", 2, true, false, true},
      {"within the limit the start stays saved", "eeeuuu", 3, false, false, true},
      {"a read leaves nothing to save", "r", 100, false, true, false},
      {"an edit after a read", "re", 100, true, true, false},
      {"undone back to the read", "reu", 100, false, true, true},
      {"cleared", "eec", 100, false, false, false},
  };
  for (const Case& c : cases) {
    ProjectHistory history(c.limit, [](const ProjectState&, const ProjectState&) {});
    RunSteps(history, c.steps);
    EXPECT_EQ(history.Modified(), c.modified) << c.name;
    EXPECT_EQ(history.CanUndo(), c.canUndo) << c.name;
    EXPECT_EQ(history.CanRedo(), c.canRedo) << c.name;
  }
}

TEST(ProjectHistoryTest, UndoPutsBackTheStateBeforeAndRedoTheStateAfter) {
  std::vector<size_t> shown;
  // Called with the state to show and the one being left: 1 from 2 on Undo, 2 from 1 on Redo.
  ProjectHistory history(100, [&](const ProjectState& state, const ProjectState& from) {
    shown.push_back(state.groups.size());
    EXPECT_NE(state.groups.size(), from.groups.size());
  });
  history.Push("Add Group", WithGroups(1), WithGroups(2), false);
  EXPECT_TRUE(shown.empty()) << "the change is in the project already";
  EXPECT_EQ(history.UndoText(), "Add Group");
  history.Undo();
  EXPECT_EQ(history.UndoText(), "");
  EXPECT_EQ(history.RedoText(), "Add Group");
  history.Redo();
  EXPECT_EQ(shown, (std::vector<size_t>{1, 2}));
}

class EditorDocumentTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }

  // Members are made in the order declared: document_ calls Path, which reads dir_, and takes
  // prompter_, so both must stand before it.
  QTemporaryDir dir_;
  RecordingPrompter prompter_;
  EditorDocument document_{prompter_, Path("Kora32.ini")};
};

TEST_F(EditorDocumentTest, ARecordedChangeIsUndoneIntoTheProject) {
  int restored = 0;
  document_.restored = [&] { ++restored; };
  const ProjectState unchanged = document_.Capture();
  document_.Record(unchanged, nullptr);
  EXPECT_FALSE(document_.history().CanUndo()) << "nothing changed, nothing to undo";

  const ProjectState before = document_.Capture();
  document_.project() = test::ProjectBuilder().group("G1").build();
  document_.project().modified = true;
  document_.Record(before, nullptr);
  // No text was passed; the step is named after a project that gained a group.
  EXPECT_EQ(document_.history().UndoText(), "Add Group");
  EXPECT_TRUE(document_.project().modified);

  document_.Undo();
  EXPECT_TRUE(document_.project().groups.empty());
  EXPECT_FALSE(document_.project().modified);
  EXPECT_EQ(restored, 1);
}

TEST_F(EditorDocumentTest, ASavedFileLeadsTheRecentFilesUntilItIsGone) {
  int listed = 0;
  document_.recentFilesChanged = [&] { ++listed; };
  const std::string path = Path("PLANT.kor");
  document_.project() = test::ProjectBuilder().group("G1").receive("R1").build();
  document_.project().modified = true;
  prompter_.files.push_back(path);
  ASSERT_TRUE(document_.Save(true));
  EXPECT_EQ(document_.RecentFiles(), std::vector<std::string>{path});
  EXPECT_FALSE(document_.project().modified);
  EXPECT_TRUE(document_.history().IsClean());

  ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
  EXPECT_FALSE(document_.Open(path));
  EXPECT_TRUE(document_.RecentFiles().empty());
  // Once when Save put the path in the list, once when the failed Open took it out.
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(document_.project().groups.size(), 1u) << "a failed Open keeps the project";
}

}  // namespace
}  // namespace kora
