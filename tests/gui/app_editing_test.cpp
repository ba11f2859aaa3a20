#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "app/dialog_view.h"
#include "app/main_window.h"
#include "app_gui_support.h"
#include "find_widget.h"
#include "image/module_image.h"
#include "link/settings_file.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::Find;
using test::ProjectBuilder;
using test::TestWindow;

// A Send frame whose summary is wider than the legacy box.
Project LongSummary() {
  return ProjectBuilder()
      .group("G")
      .send("ANSWER_WITH_NAME", true)
      .area("%MB1234567890123")
      .constHex("01")
      .array(10)
      .build();
}

void SelectFirstSend(TestWindow& t) {
  Selection& selection = t.window->workspace().selection;
  selection.activeList = FrameList::Send;
  selection.selectedRow = 0;
  t.window->RefreshFrameLists();
  t.window->RefreshFrameInfo();
}

TEST(EditingWindowTest, LegacyLayoutIsTheSmallestAndGrowingGivesTheListsTheSpace) {
  TestWindow t;
  t.Load(LongSummary());
  SelectFirstSend(t);
  QApplication::processEvents();
  auto* receive = Find<QListWidget>(t.window, "receiveList");
  auto* send = Find<QListWidget>(t.window, "sendList");
  auto* segments = Find<QPlainTextEdit>(t.window, "segmentText");
  auto* summary = Find<QLabel>(t.window, "summaryLabel");
  const QSize smallest = t.window->minimumSizeHint();
  t.window->resize(100, 100);
  QApplication::processEvents();
  EXPECT_EQ(t.window->size(), t.window->minimumSize().expandedTo(smallest));
  const QSize listSize = receive->size();
  const int segmentHeight = segments->height();
  // The summary is never cut: the label is as high as its wrapped text.
  EXPECT_GE(summary->height(), summary->heightForWidth(summary->width()));

  t.window->resize(1280, 1024);
  QApplication::processEvents();
  EXPECT_GT(receive->height(), 2 * listSize.height());
  EXPECT_GT(receive->width(), 3 * listSize.width());
  EXPECT_NEAR(send->height(), receive->height(), 1);
  EXPECT_GT(segments->height(), 3 * segmentHeight);
  EXPECT_GE(summary->height(), summary->heightForWidth(summary->width()));
  EXPECT_LE(summary->geometry().bottom(), segments->geometry().top());
  EXPECT_GT(Find<QLabel>(t.window, "linkLabel")->y(), 900);
}

TEST(EditingWindowTest, PlaceAndSizeAreRememberedInTheirOwnSection) {
  std::string settingsPath;
  TestWindow t;
  t.window->resize(900, 700);
  QApplication::processEvents();
  const WindowPlacement closed = t.window->Placement();
  t.window->Dispatch(command::kExit);
  ASSERT_FALSE(t.window->isVisible());
  ASSERT_EQ(ReadWindowPlacement(t.SettingsPath()), closed);
  EXPECT_EQ(closed.width, 900);
  EXPECT_FALSE(closed.maximized);

  MainWindow again(t.prompter, t.SettingsPath());
  again.RestorePlacement();
  EXPECT_EQ(again.size(), QSize(900, 700));
}

TEST(EditingWindowTest, MenuShortcutsAndF2) {
  TestWindow t;
  const std::pair<int, QString> shortcuts[] = {
      {command::kNew, "Ctrl+N"},          {command::kOpen, "Ctrl+O"}, {command::kSave, "Ctrl+S"},
      {command::kSaveAs, "Ctrl+Shift+S"}, {command::kExit, "Ctrl+Q"},
  };
  for (const auto& [id, keys] : shortcuts) {
    EXPECT_EQ(t.window->Action(id)->shortcut(), QKeySequence(keys)) << id;
  }

  t.Load(ProjectBuilder().group("G").receive("R").constHex("01").build());
  ASSERT_TRUE(test::FocusOn(Find<QComboBox>(t.window, "groupList")));
  DialogScript script;
  script.Then([](QDialog& dialog) { EXPECT_EQ(Find<QLineEdit>(dialog, "nameEdit")->text(), "G"); });
  QTest::keyClick(Find<QComboBox>(t.window, "groupList"), Qt::Key_F2);
  EXPECT_EQ(script.opened, QStringList{"EditGroupDialog"});

  // On a frame list F2 opens the frame row, as Enter does.
  auto* receive = Find<QListWidget>(t.window, "receiveList");
  ASSERT_TRUE(test::FocusOn(receive));
  QTest::keyClick(receive, Qt::Key_F2);
  EXPECT_EQ(t.frameEditorRuns, 1);
  EXPECT_EQ(t.lastEditorOperation, EditOperation::EditReceiveFrame);
}

TEST(EditingWindowTest, ImageSizeAndByteCountsAreShown) {
  TestWindow t;
  auto* status = Find<QLabel>(t.window, "imageSizeLabel");
  EXPECT_EQ(status->text(),
            "FRAME " + QString::number(FrameBlockLength(Project{})) + " / 65535 bytes");
  const Project project = LongSummary();
  t.Load(project);
  EXPECT_EQ(status->text(),
            "FRAME " + QString::number(FrameBlockLength(project)) + " / 65535 bytes");
  SelectFirstSend(t);
  EXPECT_EQ(Find<QLabel>(t.window, "frameSizeLabel")->text(), "Bytes: 1 + 10 = 11 bytes");
}

}  // namespace
}  // namespace kora
