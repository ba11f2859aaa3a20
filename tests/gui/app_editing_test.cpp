/*
 * Drives the main window by commands, keys and dialogs and checks the project, the lists and the
 * undo history that result. Typically a test loads a project into a TestWindow, sets the focus or
 * a row, queues the answers in a DialogScript or the prompter, and only then sends the command,
 * since a dialog holds it up until closed. Work such as frame editing, reading and printing is
 * replaced by assigning functions to the window's commands(). Focus and clipboard belong to the
 * whole process, so a test that relies on either sets it first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/clipboard_fragment.h"
#include "app/main_window.h"
#include "app/project_view.h"
#include "app_gui_support.h"
#include "editor/frame_editor.h"
#include "find_widget.h"
#include "image/module_image.h"
#include "link/settings_file.h"
#include "model/frame_info.h"
#include "pdf_text.h"
#include "project_builder.h"
#include "widgets/dialog_view.h"

namespace kora {
namespace {

using test::Find;
using test::ProjectBuilder;
using test::TestWindow;

// A Send frame whose summary is wider than the legacy box.
Project LongSummary() {
  // The data comes to one constant byte and an array of ten, which the byte count test below
  // expects as 1 + 10 = 11.
  return ProjectBuilder()
      .group("G")
      .send("ANSWER_WITH_NAME", true)
      .area("%MB1234567890123")
      .constHex("01")
      .array(10)
      .build();
}

// Writes the selection straight into the workspace, past the list widgets, so the frame lists and
// the info part have to be refreshed by hand before a test reads them.
void SelectFirstSend(TestWindow& t) {
  Selection& selection = t.window->workspace().selection;
  selection.activeList = FrameList::Send;
  selection.selectedRow = 0;
  t.window->view().frames.Refresh();
  t.window->view().info.Refresh();
}

TEST(EditingWindowTest, LegacyLayoutIsTheSmallestAndGrowingGivesTheListsTheSpace) {
  TestWindow t;
  t.Load(LongSummary());
  SelectFirstSend(t);
  // Layout changes take effect when events are handled, so sizes are read only after this call,
  // here and after each resize.
  QApplication::processEvents();
  auto* receive = Find<QListWidget>(t.window, "receiveList");
  auto* send = Find<QListWidget>(t.window, "sendList");
  auto* segments = Find<QPlainTextEdit>(t.window, "segmentText");
  auto* summary = Find<QLabel>(t.window, "summaryLabel");
  const QSize smallest = t.window->minimumSizeHint();
  // Asks for far less than the window allows, so that it stops at its smallest size, the base for
  // the growth checks below.
  t.window->resize(100, 100);
  QApplication::processEvents();
  // expandedTo takes the larger width and the larger height separately, so the limit may come from
  // the set minimum in one direction and from the layout in the other.
  EXPECT_EQ(t.window->size(), t.window->minimumSize().expandedTo(smallest));
  const QSize listSize = receive->size();
  const int segmentHeight = segments->height();
  // The summary is never cut: the label is as high as its wrapped text.
  EXPECT_GE(summary->height(), summary->heightForWidth(summary->width()));

  t.window->resize(1280, 1024);
  QApplication::processEvents();
  EXPECT_GT(receive->height(), 2 * listSize.height());
  EXPECT_GT(receive->width(), 3 * listSize.width());
  // The two lists share the height, and an odd number of pixels leaves them one apart.
  EXPECT_NEAR(send->height(), receive->height(), 1);
  EXPECT_GT(segments->height(), 3 * segmentHeight);
  EXPECT_GE(summary->height(), summary->heightForWidth(summary->width()));
  EXPECT_LE(summary->geometry().bottom(), segments->geometry().top());
  // In a window 1024 high, the link label stays near the bottom edge instead of taking part in the
  // growth.
  EXPECT_GT(Find<QLabel>(t.window, "linkLabel")->y(), 900);
}

TEST(EditingWindowTest, PlaceAndSizeAreRememberedInTheirOwnSection) {
  std::string settingsPath;
  TestWindow t;
  t.window->resize(900, 700);
  QApplication::processEvents();
  // Taken before the exit, so that what the settings file holds afterwards can be compared with
  // the window as it last stood.
  const WindowPlacement closed = t.window->Placement();
  t.window->Dispatch(command::kExit);
  ASSERT_FALSE(t.window->isVisible());
  ASSERT_EQ(ReadWindowPlacement(t.SettingsPath()), closed);
  EXPECT_EQ(closed.width, 900);
  EXPECT_FALSE(closed.maximized);

  // A second window on the same settings file stands for the next start of the program; the size
  // checked is the one after RestorePlacement.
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
  // Lists the dialogs opened by class name: exactly one, and the right one.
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
  // The number expected is computed by FrameBlockLength instead of written out, so this test holds
  // the label to that count and need not change with the layout of the block.
  EXPECT_EQ(status->text(),
            "FRAME " + QString::number(FrameBlockLength(Project{})) + " / 65535 bytes");
  const Project project = LongSummary();
  t.Load(project);
  EXPECT_EQ(status->text(),
            "FRAME " + QString::number(FrameBlockLength(project)) + " / 65535 bytes");
  SelectFirstSend(t);
  EXPECT_EQ(Find<QLabel>(t.window, "frameSizeLabel")->text(), "Bytes: 1 + 10 = 11 bytes");
}

// Stores the form as the frame editor's OK does, for the selection the window set.
void EditorStores(TestWindow& t, FrameForm form) {
  // The form is captured by value because the window calls this function later, when the parameter
  // of EditorStores no longer exists.
  t.window->commands().frameEditor = [form](QWidget*, Workspace& w, Prompter&) {
    return StoreFrameForm(form, w.project, w.selection);
  };
}

// Fills in just the first segment, with 0A0B, and starts as a Send form; a test that needs a
// Receive frame changes the direction afterwards.
FrameForm SendForm(const std::string& name, bool immediate) {
  FrameForm form;
  form.direction = FrameDirection::Send;
  form.name = name;
  form.immediateResponseSending = immediate;
  form.segments[0] = {1, "0A0B", "", false};
  return form;
}

// Opens a row as a double click does. The row is made current first, because the command carries
// only the list and the kind of notification. Every list name other than receiveList gives the
// send command. The row after the last frame is the one that adds a frame.
void OpenRow(TestWindow& t, const char* list, int row) {
  auto* widget = Find<QListWidget>(t.window, list);
  widget->setCurrentRow(row);
  t.window->Dispatch(widget == Find<QListWidget>(t.window, "receiveList") ? command::kReceiveList
                                                                          : command::kSendList,
                     Notify::DoubleClick);
}

// R0 answers with S1; S1 is for immediate response sending.
Project Answering() {
  // R0 refers to S1 by name, so a change to S1 can reach into R0 as well, and Undo then has to
  // bring back both.
  return ProjectBuilder()
      .group("G")
      .receive("R0")
      .immediateResponse("S1")
      .constHex("01")
      .send("S1", true)
      .constHex("02")
      .build();
}

// The command opens a dialog in which one field is typed and OK pressed.
std::function<void(TestWindow&, DialogScript&)> TypeAndConfirm(int id, const char* field,
                                                               const char* text) {
  // Returns the change instead of making it, so that a table row can hold it. The lambdas copy the
  // pointers, not the characters, so field and text must outlive the call; the callers pass string
  // literals.
  return [=](TestWindow& t, DialogScript& script) {
    // Queued before the command is sent, as Dispatch does not come back while the dialog is open.
    script.Then([=](QDialog& d) {
      test::TypeInto(Find<QLineEdit>(d, field), text);
      QTest::mouseClick(Find<QPushButton>(d, "okButton"), Qt::LeftButton);
    });
    t.window->Dispatch(id);
  };
}

// Each row makes one change to a freshly loaded window; the loop then runs the same course for
// all: the Undo entry names the change, Undo brings back the loaded state and Redo the changed
// one. A new kind of undoable change needs only a row of its own.
TEST(EditingWindowTest, EveryKindOfChangeIsUndoneAndRedone) {
  struct Case {
    const char* name;
    std::function<void(TestWindow&, DialogScript&)> change;
    const char* undoText;
  } cases[] = {
      {"add group", TypeAndConfirm(command::kAddGroup, "nameEdit", "A"), "&Undo Add Group"},
      {"rename group", TypeAndConfirm(command::kEditGroup, "nameEdit", "Z"), "&Undo Edit Group"},
      {"delete group",
       [](TestWindow& t, DialogScript&) { t.window->Dispatch(command::kDeleteGroup); },
       "&Undo Delete Group"},
      {"new frame",
       [](TestWindow& t, DialogScript&) {
         // S1 is the only Send frame, in row 0, so row 1 is the add row and the form becomes a new
         // frame.
         EditorStores(t, SendForm("S2", false));
         OpenRow(t, "sendList", 1);
       },
       "&Undo Add Frame"},
      {"insert receive frame",
       [](TestWindow& t, DialogScript&) {
         FrameForm form = SendForm("R1", false);
         form.direction = FrameDirection::Receive;
         EditorStores(t, form);
         // Again the add row, this time below R0. Receives come before sends in a group, so the
         // new frame goes in ahead of S1.
         OpenRow(t, "receiveList", 1);
       },
       "&Undo Add Frame"},
      {"rename answering frame",
       [](TestWindow& t, DialogScript&) {
         // Gives S1 the name S9 while R0 answers with S1. Whatever that changes in R0 has to
         // belong to the same step, as one Undo must restore the whole group.
         EditorStores(t, SendForm("S9", true));
         OpenRow(t, "sendList", 0);
       },
       "&Undo Edit Frame"},
      {"clear answering mark",
       [](TestWindow& t, DialogScript&) {
         // Keeps the name but takes the immediate response mark off a frame that R0 answers with.
         EditorStores(t, SendForm("S1", false));
         OpenRow(t, "sendList", 0);
       },
       "&Undo Edit Frame"},
      {"delete answering frame",
       [](TestWindow& t, DialogScript&) {
         auto* send = Find<QListWidget>(t.window, "sendList");
         ASSERT_TRUE(test::FocusOn(send));
         send->setCurrentRow(0);
         QTest::keyClick(send, Qt::Key_Delete);
         // Lets anything the key press has queued run before the project is looked at.
         QApplication::processEvents();
       },
       "&Undo Delete Frame"},
      {"cut answering frame",
       [](TestWindow& t, DialogScript&) {
         auto* send = Find<QListWidget>(t.window, "sendList");
         ASSERT_TRUE(test::FocusOn(send));
         send->setCurrentRow(0);
         t.window->Dispatch(command::kCut);
       },
       "&Undo Cut"},
      {"basic parameters", TypeAndConfirm(command::kBasicParameters, "ttlEdit", "64"),
       "&Undo Basic Parameters"},
      {"read",
       [](TestWindow& t, DialogScript&) {
         // Stands for a read from a module. It puts in a wholly different project of the other
         // link type, so Undo has to restore the type as well as the groups and parameters.
         t.window->commands().read = [](QWidget*, Workspace&, Project& into, Selection& selection,
                                        Prompter&) {
           into = ProjectBuilder().korax().group("M").receive("X").constHex("03").build();
           // The project read has a single group, so the selection is set to that one.
           selection.selectedGroup = 0;
           into.modified = true;  // as a read of frame data leaves it
           return TransferOutcome::Done;
         };
         t.window->Dispatch(command::kRead);
       },
       "&Undo Read"},
  };
  for (const auto& c : cases) {
    TestWindow t;
    t.Load(Answering());
    // Named after loading; the name must still be there after Undo, even where the read has put
    // another project in place.
    t.window->workspace().project.fileName = "PLANT.kor";
    // This state and the one after the change are copies, not references, because the window's own
    // project goes on changing with Undo and Redo.
    const Project before = t.window->workspace().project;
    DialogScript script;
    c.change(t, script);
    const Project after = t.window->workspace().project;
    // A row that changed neither groups nor parameters would pass the checks below without proving
    // anything, so it is stopped here.
    ASSERT_NE(after.groups == before.groups && after.parameters == before.parameters, true)
        << c.name;
    QAction* undo = t.window->Action(command::kUndo);
    EXPECT_EQ(undo->text(), c.undoText) << c.name;
    EXPECT_TRUE(undo->isEnabled()) << c.name;

    t.window->Dispatch(command::kUndo);
    const Project& now = t.window->workspace().project;
    EXPECT_EQ(now.groups, before.groups) << c.name;
    EXPECT_EQ(now.parameters, before.parameters) << c.name;
    EXPECT_EQ(now.linkType, before.linkType) << c.name;
    EXPECT_EQ(now.fileName, "PLANT.kor") << c.name;
    // Back at the state it was loaded in: nothing to save.
    EXPECT_FALSE(now.modified) << c.name;
    // One change is one step: after a single Undo there is nothing left to take back.
    EXPECT_FALSE(undo->isEnabled()) << c.name;

    t.window->Dispatch(command::kRedo);
    EXPECT_EQ(t.window->workspace().project.groups, after.groups) << c.name;
    EXPECT_EQ(t.window->workspace().project.parameters, after.parameters) << c.name;
    EXPECT_EQ(t.window->workspace().project.modified, after.modified) << c.name;
    // A step left over would mean that the dialog the row counts on never opened.
    EXPECT_EQ(script.Pending(), 0u) << c.name;
  }
}

TEST(EditingWindowTest, UndoToTheSavedStateAsksNothingAtClose) {
  TestWindow t;
  t.Load(Answering());
  t.prompter.files = {(t.dir.path() + "/PLANT.kor").toStdString()};
  t.window->Dispatch(command::kSaveAs);
  ASSERT_FALSE(t.window->workspace().project.modified);
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[PLANT.kor]");
  EditorStores(t, SendForm("S2", false));
  // The add row is row 1 at first and row 2 once the list has grown. That makes two steps, so the
  // first Undo still leaves the project changed and only the second reaches the saved state.
  OpenRow(t, "sendList", 1);
  OpenRow(t, "sendList", 2);
  EXPECT_TRUE(t.window->workspace().project.modified);
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[PLANT.kor]*");
  t.window->Dispatch(command::kUndo);
  EXPECT_TRUE(t.window->workspace().project.modified);
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[PLANT.kor]*");
  t.window->Dispatch(command::kUndo);
  EXPECT_FALSE(t.window->workspace().project.modified);
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[PLANT.kor]");
  // Brings one step back before the project is saved again, so the saved state now lies after that
  // step: Undo moves away from it and sets the star, Redo returns to it and clears the star.
  t.window->Dispatch(command::kRedo);
  // Qt reads [*] in a window title as the place of its modified mark, so a file name that contains
  // it has to be shown letter for letter.
  t.prompter.files = {(t.dir.path() + "/A[*]B.kor").toStdString()};
  t.window->Dispatch(command::kSaveAs);
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[A[*]B.kor]") << "a name is not a mark";
  t.window->Dispatch(command::kUndo);
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[A[*]B.kor]*");
  t.window->Dispatch(command::kRedo);
  // With the earlier messages dropped, an empty list after the exit proves that no question about
  // saving was asked.
  t.prompter.shown.clear();
  t.window->Dispatch(command::kExit);
  EXPECT_FALSE(t.window->isVisible());
  EXPECT_TRUE(t.prompter.shown.empty());
}

TEST(EditingWindowTest, OpenNewAndSelectTypeForgetTheSteps) {
  for (int id : {command::kNew, command::kSelectType}) {
    TestWindow t;
    t.Load(Answering());
    // Makes one step, so that there is something to forget, and leaves the project changed, which
    // is why an answer about saving is queued below.
    t.window->Dispatch(command::kDeleteGroup);
    ASSERT_TRUE(t.window->Action(command::kUndo)->isEnabled());
    t.prompter.answers = {Answer::No};  // do not save
    DialogScript script;
    script.Then(
        [](QDialog& d) { QTest::mouseClick(Find<QPushButton>(d, "okButton"), Qt::LeftButton); });
    t.window->Dispatch(id);
    EXPECT_FALSE(t.window->Action(command::kUndo)->isEnabled()) << id;
    // A disabled Undo does not by itself prove the history empty, since steps that could be redone
    // would leave it disabled too.
    EXPECT_EQ(t.window->document().history().Count(), 0) << id;
  }
}

TEST(EditingWindowTest, PrintPreviewAndPdfFromTheFileMenu) {
  TestWindow t;
  t.Load(Answering());
  t.window->workspace().project.fileName = "PLANT.kor";
  t.window->workspace().project.filePath = (t.dir.path() + "/PLANT.kor").toStdString();
  int printed = 0;
  int previewed = 0;
  // Counts the call and reports success in one expression: after the increment the count is at
  // least 1.
  t.window->commands().print = [&](QWidget*, const Workspace&) { return ++printed > 0; };
  int bare = 0;
  t.window->commands().preview = [&](QWidget*, const Workspace&) { ++bare; };
  std::function<void()> exportFromPreview;
  // The preview is handed a function that exports the PDF. It is kept here so that the test can
  // call it later, as the preview's own button would.
  t.window->commands().printPreview = [&](QWidget*, const Workspace&,
                                          const std::function<void()>& exportPdf) {
    ++previewed;
    exportFromPreview = exportPdf;
  };
  t.window->Action(command::kPrint)->trigger();
  t.window->Action(command::kPrintPreview)->trigger();
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(previewed, 1);
  EXPECT_EQ(bare, 0) << "the bare window is the hidden command's";
  t.window->Dispatch(command::kPreview);
  EXPECT_EQ(bare, 1);
  ASSERT_TRUE(exportFromPreview);
  // No path is queued, so the export gets no file to write; only the request for one is counted.
  t.prompter.files = {};
  exportFromPreview();
  ASSERT_EQ(t.prompter.fileRequests.size(), 1u) << "Export PDF from the preview asks for the file";
  t.prompter.fileRequests.clear();

  const std::string pdf = (t.dir.path() + "/out.pdf").toStdString();
  t.prompter.files = {pdf};
  t.window->Action(command::kExportPdf)->trigger();
  ASSERT_EQ(t.prompter.fileRequests.size(), 1u);
  // The name proposed is the project's own path with .kor replaced by .pdf.
  EXPECT_EQ(t.prompter.fileRequests[0].startPath, (t.dir.path() + "/PLANT.pdf").toStdString());
  EXPECT_TRUE(t.prompter.fileRequests[0].pdf);
  // Reads the finished file back as lines of text for each page; this small project has to fit on
  // one.
  const auto pages = test::PdfPages(QString::fromStdString(pdf));
  ASSERT_EQ(pages.size(), 1u);
  // The header names the file with its whole path.
  EXPECT_EQ(pages[0].mid(0, 3),
            (QStringList{"Kora Editor Project Report",
                         "File : " + QFileInfo(t.dir.path() + "/PLANT.kor").absoluteFilePath(),
                         "LINK : KORA"}));
  EXPECT_EQ(pages[0].last(), "Page 1 of 1");
  EXPECT_TRUE(t.prompter.shown.empty());
}

// Gives the rows as the user sees them, with their numbers, and with the row for adding a frame as
// the last one.
QStringList Rows(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

TEST(EditingWindowTest, CopyAFrameIntoAnotherWindowAndUndoThePaste) {
  TestWindow first;
  first.Load(Answering());
  auto* send = Find<QListWidget>(first.window, "sendList");
  ASSERT_TRUE(test::FocusOn(send));
  send->setCurrentRow(0);
  QTest::keyClick(send, Qt::Key_C, Qt::ControlModifier);
  // The clipboard holds the JSON as text too, for a text editor.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("\"S1\""));

  TestWindow second;
  // This group has an S1 of its own, so the pasted frame must take a free name, S1_2, and leave
  // the frame that was there alone.
  second.Load(ProjectBuilder().group("OTHER").send("S1").constHex("09").build());
  auto* otherSend = Find<QListWidget>(second.window, "sendList");
  ASSERT_TRUE(test::FocusOn(otherSend));
  QTest::keyClick(otherSend, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Rows(otherSend), (QStringList{"00 S1", "01 S1_2", QString(kAddRowText)}));
  EXPECT_TRUE(second.window->workspace().project.modified);
  QTest::keyClick(otherSend, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Rows(otherSend), (QStringList{"00 S1", QString(kAddRowText)}));
  // Undoing the paste returns the project to the state it was loaded in, so there is nothing to
  // save.
  EXPECT_FALSE(second.window->workspace().project.modified);

  // Pasted into a group, a copied group gets a free name of its own.
  ASSERT_TRUE(test::FocusOn(Find<QComboBox>(first.window, "groupList")));
  // The focus decides what is duplicated: on the group list it is the whole group G, not the frame
  // copied before.
  first.window->Dispatch(command::kDuplicate);
  EXPECT_EQ(first.window->workspace().project.groups.size(), 2u);
  EXPECT_EQ(Find<QComboBox>(first.window, "groupList")->currentText(), "G_2");
  EXPECT_EQ(first.window->Action(command::kUndo)->text(), "&Undo Duplicate");
}

// In a text field Ctrl+C has to stay the field's own copy. S1 is the selected frame here, so if
// the window took the key, the clipboard would hold the frame's JSON instead.
TEST(EditingWindowTest, CopyInTheSegmentFieldCopiesItsText) {
  TestWindow t;
  t.Load(Answering());
  SelectFirstSend(t);
  auto* segments = Find<QPlainTextEdit>(t.window, "segmentText");
  ASSERT_TRUE(test::FocusOn(segments));
  segments->selectAll();
  QTest::keyClick(segments, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "HEX\t: 02\n");
}

TEST(EditingWindowTest, PasteThatDoesNotFitIsRefusedWithItsMessage) {
  TestWindow t;
  t.Load(test::FullFrameBlock(), 0);
  const auto before = t.window->workspace().project.groups;
  // The group is put on the clipboard as plain text, so this also shows that Paste reads the JSON
  // from text alone.
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(FragmentToJson(CopyGroup(Answering(), 0))));
  t.window->Dispatch(command::kPaste);
  ASSERT_EQ(t.Messages().size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so whatever follows this
  // sentence is left open.
  EXPECT_EQ(t.Messages()[0].rfind("Editing Error : Frame data is too large!", 0), 0u);
  EXPECT_EQ(t.window->workspace().project.groups, before);
  EXPECT_FALSE(t.window->Action(command::kUndo)->isEnabled());
}

// A frame that takes an immediate response away from its group, cut or moved,
// asks first; agreed, the change is one step that Undo takes back whole.
TEST(EditingWindowTest, CutOrMoveThatLosesAnImmediateResponseAsksFirst) {
  const std::string moveR0 = "Move frame [R0] to group OTHER without its immediate response [S1]?";
  struct Case {
    const char* name;
    int command;
    const char* list;  // the frame taken: R0 or S1
    Answer answer;
    std::vector<std::string> asked;
    std::string detail;  // under the last question
    bool taken;
  } const cases[] = {
      {"cut, yes",
       command::kCut,
       "sendList",
       Answer::Yes,
       {"This frame is for immediate response!", "Delete all immediate response [S1]?"},
       "Pasting the frame back does not give the Receive frames their immediate response again.",
       true},
      {"cut, no",
       command::kCut,
       "sendList",
       Answer::No,
       {"This frame is for immediate response!", "Delete all immediate response [S1]?"},
       "Pasting the frame back does not give the Receive frames their immediate response again.",
       false},
      {"move send, yes",
       command::kMoveFrame,
       "sendList",
       Answer::Yes,
       {"This frame is for immediate response!", "Delete all immediate response [S1]?"},
       "The Receive frames of group G cannot answer with a frame of group OTHER.",
       true},
      {"move send, no",
       command::kMoveFrame,
       "sendList",
       Answer::No,
       {"This frame is for immediate response!", "Delete all immediate response [S1]?"},
       "The Receive frames of group G cannot answer with a frame of group OTHER.",
       false},
      {"move receive, ok",
       command::kMoveFrame,
       "receiveList",
       Answer::Ok,
       {moveR0},
       "The frame it answers with stays in its group.",
       true},
      {"move receive, cancel",
       command::kMoveFrame,
       "receiveList",
       Answer::Cancel,
       {moveR0},
       "The frame it answers with stays in its group.",
       false},
  };
  for (const Case& c : cases) {
    TestWindow t;
    Project project = Answering();
    // A move needs a second group. OTHER has no frames, so one moved there lands in its slot 0.
    project.groups.push_back(ProjectBuilder().group("OTHER").build().groups[0]);
    t.Load(project);
    // A marker: if it is still there afterwards, the command has not written to the clipboard.
    QGuiApplication::clipboard()->setText("before");
    auto* list = Find<QListWidget>(t.window, c.list);
    ASSERT_TRUE(test::FocusOn(list));
    list->setCurrentRow(0);
    DialogScript script;
    // Only the move opens a dialog, asking for the group to move to; a cut goes straight to its
    // question.
    if (c.command == command::kMoveFrame) {
      script.Then([](QDialog& dialog) {
        static_cast<QInputDialog&>(dialog).setTextValue("OTHER");
        dialog.accept();
      });
    }
    t.prompter.answers = {c.answer};
    t.window->Dispatch(c.command);
    EXPECT_EQ(t.Messages(), c.asked) << c.name;
    ASSERT_FALSE(t.prompter.shown.empty()) << c.name;
    EXPECT_EQ(t.prompter.shown.back().detail, c.detail) << c.name;
    const Project& now = t.window->workspace().project;
    const bool sendGone = !now.groups[0].frames[1].has_value();
    // Counts on the frames closing up: when R0 moves out, S1 takes slot 0 and slot 1 falls empty,
    // so both flags are then true. When S1 goes, R0 keeps slot 0 and only sendGone is true.
    const bool receiveGone = TextOf(now.groups[0].frames[0]->name) != "R0";
    EXPECT_EQ(sendGone || receiveGone, c.taken) << c.name;
    EXPECT_EQ(t.window->Action(command::kUndo)->isEnabled(), c.taken) << c.name;
    // The marker has to survive in every case but one, a cut that was agreed to; a move leaves the
    // clipboard alone whether it is made or not.
    EXPECT_EQ(QGuiApplication::clipboard()->text() == "before",
              !c.taken || c.command != command::kCut)
        << c.name << ": a cut that is not made copies nothing";
    if (!c.taken) {
      EXPECT_EQ(now.groups, project.groups) << c.name;
      continue;
    }
    // Where the loss shows depends on the frame taken. A moved R0 is looked up in OTHER and has
    // lost its response there; when S1 is cut or moved, R0 is still in G and has lost it in place.
    if (c.command == command::kMoveFrame && std::string(c.list) == "receiveList") {
      ASSERT_TRUE(now.groups[1].frames[0].has_value()) << c.name;
      EXPECT_EQ(TextOf(now.groups[1].frames[0]->immediateResponse), "") << c.name;
    } else {
      EXPECT_EQ(TextOf(now.groups[0].frames[0]->immediateResponse), "") << c.name;
    }
    t.window->Dispatch(command::kUndo);
    EXPECT_EQ(t.window->workspace().project.groups, project.groups) << c.name;
  }
}

TEST(EditingWindowTest, MoveAFrameToAnotherGroup) {
  TestWindow t;
  t.Load(ProjectBuilder().group("A").receive("R").constHex("01").group("B").build());
  auto* receive = Find<QListWidget>(t.window, "receiveList");
  ASSERT_TRUE(test::FocusOn(receive));
  receive->setCurrentRow(0);
  DialogScript script;
  // Answers the question for the target group. The cast holds only as long as the command asks
  // with a QInputDialog.
  script.Then([](QDialog& dialog) {
    static_cast<QInputDialog&>(dialog).setTextValue("B");
    dialog.accept();
  });
  t.window->Dispatch(command::kMoveFrame);
  const Project& project = t.window->workspace().project;
  EXPECT_FALSE(project.groups[0].frames[0].has_value());
  ASSERT_TRUE(project.groups[1].frames[0].has_value());
  EXPECT_EQ(TextOf(project.groups[1].frames[0]->name), "R");
  // The window follows the frame to its new group instead of staying in A.
  EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->currentText(), "B");
  t.window->Dispatch(command::kUndo);
  EXPECT_TRUE(t.window->workspace().project.groups[0].frames[0].has_value());
}

// Frames found by name or by CONST bytes across the groups; F3 goes on to the
// next, and round to the first.
TEST(EditingWindowTest, FindAndF3SelectEachMatchInItsGroup) {
  // The names ALPHA and alpha2 differ in case, and the bytes 02 41 31 and 41 31 0D share the run
  // 41 31 at different offsets, so the same two frames match both the first and the second search.
  const Project project = ProjectBuilder()
                              .group("A")
                              .receive("ALPHA")
                              .constHex("024131")
                              .send("BETA")
                              .constHex("0D0A")
                              .group("B")
                              .receive("R")
                              .constHex("03")
                              .send("alpha2")
                              .constHex("41310D")
                              .build();
  // In the first row the third place is the first match again, reached by going round. In the last
  // row only BETA holds 0D 0A, so F3 comes back to the same frame.
  struct Case {
    const char* name;
    const char* typed;
    std::vector<std::string> found;  // "group/list/row" after Find, then each F3
  } const cases[] = {
      {"name in any case", "Alpha", {"A/receiveList/0", "B/sendList/0", "A/receiveList/0"}},
      {"const bytes", "41 31", {"A/receiveList/0", "B/sendList/0"}},
      {"bytes across segment data only", "0D0A", {"A/sendList/0", "A/sendList/0"}},
  };
  for (const Case& c : cases) {
    TestWindow t;
    t.Load(project);
    // Says where the user now is, from the group shown, the name of the widget with the focus and
    // its current row. The row is -1 if the focus is not on a list, and the name is empty if
    // nothing has the focus.
    const auto place = [&] {
      QWidget* focus = QApplication::focusWidget();
      auto* list = qobject_cast<QListWidget*>(focus);
      return Find<QComboBox>(t.window, "groupList")->currentText().toStdString() + "/" +
             (focus ? focus->objectName().toStdString() : "") + "/" +
             std::to_string(list ? list->currentRow() : -1);
    };
    DialogScript script;
    script.Then([&](QDialog& dialog) {
      static_cast<QInputDialog&>(dialog).setTextValue(c.typed);
      dialog.accept();
    });
    ASSERT_TRUE(test::FocusOn(Find<QComboBox>(t.window, "groupList")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    // Find itself has already gone to the first match, so that place is noted before any F3; three
    // places expected take two key presses.
    std::vector<std::string> found{place()};
    while (found.size() < c.found.size()) {
      ASSERT_NE(QApplication::focusWidget(), nullptr) << c.name;
      // Each match moves the focus to its own list, so the key goes to whichever widget has the
      // focus now.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
      found.push_back(place());
    }
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(script.Pending(), 0u) << c.name;
  }

  TestWindow t;
  t.Load(project);
  DialogScript script;
  script.Then([](QDialog& dialog) {
    static_cast<QInputDialog&>(dialog).setTextValue("GAMMA");
    dialog.accept();
  });
  t.window->Dispatch(command::kFind);
  // A search without a match is told in the status line, not in a message box, and leaves the
  // selection as it was: no list is active.
  EXPECT_EQ(t.window->StatusText(), "No frame matches \"GAMMA\".");
  EXPECT_EQ(t.window->workspace().selection.activeList, FrameList::None);
}

// Ctrl+Up and Ctrl+Down move a frame within its own list, as one undo step.
TEST(EditingWindowTest, MoveUpAndDownKeepEachFrameInItsList) {
  const Project project =
      ProjectBuilder().group("G").receive("R0").receive("R1").send("S0").send("S1").build();
  // Rows count within one list, while the order is that of the whole group: row 0 of the send list
  // is the third frame, S0. Two of the rows try to cross the border between receives and sends and
  // must change nothing.
  struct Case {
    const char* name;
    const char* list;
    int row;
    Qt::Key key;
    std::vector<std::string> order;  // the group's frames by slot afterwards
    int rowAfter;
  } const cases[] = {
      {"receive down", "receiveList", 0, Qt::Key_Down, {"R1", "R0", "S0", "S1"}, 1},
      {"receive up", "receiveList", 1, Qt::Key_Up, {"R1", "R0", "S0", "S1"}, 0},
      {"last receive stays before the sends",
       "receiveList",
       1,
       Qt::Key_Down,
       {"R0", "R1", "S0", "S1"},
       1},
      {"first send stays after the receives",
       "sendList",
       0,
       Qt::Key_Up,
       {"R0", "R1", "S0", "S1"},
       0},
      {"send down", "sendList", 0, Qt::Key_Down, {"R0", "R1", "S1", "S0"}, 1},
  };
  for (const Case& c : cases) {
    TestWindow t;
    t.Load(project);
    auto* list = Find<QListWidget>(t.window, c.list);
    ASSERT_TRUE(test::FocusOn(list));
    list->setCurrentRow(c.row);
    QTest::keyClick(list, c.key, Qt::ControlModifier);
    std::vector<std::string> order;
    for (const auto& frame : t.window->workspace().project.groups[0].frames) {
      // Slots without a frame are skipped, so the order holds just the four names.
      if (frame) order.push_back(TextOf(frame->name));
    }
    EXPECT_EQ(order, c.order) << c.name;
    EXPECT_EQ(list->currentRow(), c.rowAfter) << c.name;
    // Worked out from the order that results. At the border nothing moves, and a key press without
    // effect must not mark the project as changed.
    const bool moved = order != std::vector<std::string>{"R0", "R1", "S0", "S1"};
    EXPECT_EQ(t.window->workspace().project.modified, moved) << c.name;
    if (!moved) continue;
    EXPECT_EQ(t.window->Action(command::kUndo)->text().toStdString(),
              c.key == Qt::Key_Up ? "&Undo Move Up" : "&Undo Move Down")
        << c.name;
    t.window->Dispatch(command::kUndo);
    EXPECT_EQ(t.window->workspace().project.groups, project.groups) << c.name;
  }
}

}  // namespace
}  // namespace kora
