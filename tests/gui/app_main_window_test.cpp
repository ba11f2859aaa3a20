/*
 * Drives the main window as a user would, with clicks, keys, dropped files and dispatched command
 * ids, then checks its lists, labels, title and menus against the workspace behind them. Dialogs
 * are answered by a DialogScript, whose steps must be queued before the action that opens the
 * dialog; questions and file choices are answered from lists put into the test prompter
 * beforehand. Online, print and browser commands are replaced by lambdas in commands(), which
 * count calls or play the device. A later run of the program is played by a second TestWindow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>

#include "app/about_dialog.h"
#include "app/edit_group_dialog.h"
#include "app/main_window.h"
#include "app/menu_bar_view.h"
#include "app/settings.h"
#include "app_gui_support.h"
#include "find_widget.h"
#include "image/file_commands.h"
#include "model/frame_info.h"
#include "model/i18n.h"
#include "project_builder.h"
#include "widgets/dialog_view.h"

namespace kora {
namespace {

using test::Find;
using test::FocusOn;
using test::ProjectBuilder;
using test::TestWindow;
using test::TypeInto;

QStringList Rows(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

QStringList GroupEntries(const QComboBox* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  return entries;
}

// Reads the selection, not the current row. A list can keep its caret row after the other list has
// taken the selection, and then gives -1 here.
int SelectedRow(const QListWidget* list) {
  const auto items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.first());
}

// Edit Group steps: type a name, set the check box, press OK.
DialogScript::Step EnterGroup(const QString& name, bool ascii = false) {
  // The step runs later, when the dialog opens, so it holds copies of the name and the flag
  // instead of references to arguments that are gone by then.
  return [name, ascii](QDialog& dialog) {
    auto& d = static_cast<EditGroupDialog&>(dialog);
    TypeInto(Find<QLineEdit>(d, "nameEdit"), name);
    Find<QCheckBox>(d, "asciiCheck")->setChecked(ascii);
    QTest::mouseClick(Find<QPushButton>(d, "okButton"), Qt::LeftButton);
  };
}

DialogScript::Step PressCancel() {
  // Finds the button by name in the plain QDialog, so the step fits a dialog of any class with a
  // cancelButton. The assertion leaves the step before a click on a null button.
  return [](QDialog& dialog) {
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
  };
}

DialogScript::Step ChooseType(LinkType type) {
  return [type](QDialog& dialog) {
    auto& d = static_cast<LinkTypeDialog&>(dialog);
    // Row 0 of the list is KORA and row 1 is KORAX; if the rows are reordered, this index must
    // follow.
    Find<QComboBox>(d, "typeList")->setCurrentIndex(type == LinkType::Korax ? 1 : 0);
    QTest::mouseClick(Find<QPushButton>(d, "okButton"), Qt::LeftButton);
  };
}

// Saves the project as the file and returns its path.
std::string SaveAt(TestWindow& t, const char* name, Project project) {
  // The project is taken by value, so the path is set in this copy and the caller's project keeps
  // its own.
  const std::string path = (t.dir.path() + "/" + name).toStdString();
  HeldImages images;
  project.filePath = path;
  // An EXPECT, since the fatal ASSERT macros of gtest can stand only in functions that return
  // void, and this one returns the path.
  EXPECT_TRUE(SaveProject(project, images, t.prompter, false));
  return path;
}

// The whole message, so that a comparison with it covers the icon and the title as well as the
// text.
Message SaveQuestion() {
  return {MessageIcon::Question, "Kora Editor", "This file is Modified. Save this file?"};
}

// Flattens each menu into one line, with a dash for a separator. The texts keep their ampersands,
// so a changed mnemonic fails the test just as a changed order does. A submenu such as Recent
// Files counts as one item, and its own entries are not walked.
TEST(MainWindowTest, MenuBarItemsAndSeparators) {
  TestWindow t;
  QStringList menus;
  for (QAction* popup : t.window->menuBar()->actions()) {
    QStringList items;
    for (QAction* item : popup->menu()->actions()) {
      items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    menus << popup->text() + ": " + items.join(", ");
  }
  EXPECT_EQ(
      menus,
      (QStringList{
          "&File: &New, &Open..., &Recent Files, -, &Save, Save &As..., -, &Print..., "
          "Print Pre&view..., &Export PDF..., -, Select &TYPE, -, E&xit",
          "&Edit: &Undo, &Redo, -, Cu&t, &Copy, &Paste, &Duplicate, "
          "&Move Frame to Group..., Move &Up, Move Do&wn, -, &Find..., Find &Next, -, "
          "&Basic Parameters...",
          "O&nline: &Connect, &Disconnect, &Read..., &Write..., Co&mpare with "
          "Module..., -, &Setting Remote",
          "&Tools: &Test Frames..., &Check Project, &Emulate Module..., &Frames from Capture...",
          "&Option: &Port..., &Language",
          "&Help: &Manual, -, &About Kora Editor...",
      }));
}

// With no settings file there is no project to reopen, so StartUp goes to the TYPE dialog with an
// unnamed, empty project. The three rows differ in how that dialog ends.
TEST(MainWindowTest, StartUpWithoutSettings) {
  struct Case {
    const char* name;
    std::optional<LinkType> chosen;  // nothing: TYPE cancelled
    const char* linkLabel;
  } cases[] = {
      {"type cancelled", std::nullopt, ""},
      {"KORAX chosen", LinkType::Korax, "LINK : KORAX"},
      {"KORA chosen", LinkType::Kora, "LINK : KORA"},
  };
  for (const auto& c : cases) {
    TestWindow t;
    DialogScript script;
    script.Then(c.chosen ? ChooseType(*c.chosen) : PressCancel());
    t.window->StartUp();
    EXPECT_EQ(script.opened, QStringList{"LinkTypeDialog"}) << c.name;
    EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[NONAME]") << c.name;
    EXPECT_EQ(Find<QLabel>(t.window, "linkLabel")->text(), c.linkLabel) << c.name;
    // In the cancelled row the project has the Kora type all the same, while the link label
    // checked above stays blank.
    EXPECT_EQ(t.window->workspace().project.linkType, c.chosen.value_or(LinkType::Kora)) << c.name;
    EXPECT_TRUE(t.window->Action(command::kConnect)->isEnabled()) << c.name;
    // No port is open, so the commands that need a connection are disabled, whichever way the
    // dialog ended.
    for (int id : {command::kDisconnect, command::kRead, command::kWrite, command::kCompare}) {
      EXPECT_FALSE(t.window->Action(id)->isEnabled()) << c.name << " " << id;
    }
    EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->count(), 0) << c.name;
    EXPECT_EQ(Find<QLabel>(t.window, "cpuLabel")->text(), "") << c.name;
    EXPECT_TRUE(t.prompter.shown.empty()) << c.name;
  }
}

// Groups are put in by name, not in the order of entry: Beta, Alpha, Gamma are typed and Alpha,
// Beta, Gamma are listed. Each of the three clicks opens one dialog and uses up one step of the
// script.
TEST(MainWindowTest, AddedGroupsAreListedInNameOrder) {
  TestWindow t;
  DialogScript script;
  script.Then(EnterGroup("Beta")).Then(EnterGroup("Alpha", true)).Then(EnterGroup("Gamma"));
  for (int i = 0; i < 3; ++i)
    QTest::mouseClick(Find<QPushButton>(t.window, "addButton"), Qt::LeftButton);
  EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")),
            (QStringList{"Alpha", "Beta", "Gamma"}));
  // The group added last is the selected one. Gamma was entered without the check box, hence the
  // label "none" below.
  EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->currentText(), "Gamma");
  EXPECT_EQ(Find<QLabel>(t.window, "asciiLabel")->text(), "ASCII Conversion : none");
  // A new group has no frames, so both lists hold the Add row alone.
  EXPECT_EQ(Rows(Find<QListWidget>(t.window, "receiveList")), QStringList{kAddRowText});
  EXPECT_EQ(Rows(Find<QListWidget>(t.window, "sendList")), QStringList{kAddRowText});
  EXPECT_TRUE(t.window->workspace().project.modified);

  // Renaming Alpha to Zulu moves it to the end of the list and of the table.
  Find<QComboBox>(t.window, "groupList")->setCurrentIndex(0);
  // Index 0 is Alpha, the one group entered with the check box set. The label must change from
  // that of Gamma.
  EXPECT_EQ(Find<QLabel>(t.window, "asciiLabel")->text(), "ASCII Conversion : set");
  // Edit opens the same dialog as Add, but filled with the selected group. The name and the check
  // box are compared before the new name is typed over them.
  script.Then([](QDialog& dialog) {
    auto& d = static_cast<EditGroupDialog&>(dialog);
    EXPECT_EQ(Find<QLineEdit>(d, "nameEdit")->text(), "Alpha");
    EXPECT_TRUE(Find<QCheckBox>(d, "asciiCheck")->isChecked());
    TypeInto(Find<QLineEdit>(d, "nameEdit"), "Zulu");
    QTest::mouseClick(Find<QPushButton>(d, "okButton"), Qt::LeftButton);
  });
  QTest::mouseClick(Find<QPushButton>(t.window, "editButton"), Qt::LeftButton);
  EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")),
            (QStringList{"Beta", "Gamma", "Zulu"}));
  // The table of the project is sorted too, not just the list on the screen: Zulu has moved from
  // index 0 to 2, and the selection has moved along with it.
  EXPECT_EQ(TextOf(t.window->workspace().project.groups[2].name), "Zulu");
  EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->currentIndex(), 2);
  EXPECT_EQ(script.unexpected, 0);
  EXPECT_TRUE(t.prompter.shown.empty());
}

// A refused name gives one message and leaves the dialog open with the name selected, so that the
// next key replaces it. The third name is Grün: its ü is U+00FC, above 0x7F, and TypeInto sends it
// as text because no ASCII key stands for it.
TEST(MainWindowTest, RefusedGroupNameKeepsTheDialogOpenWithTheNameSelected) {
  struct Case {
    const char* name;
    QString typed;
    const char* message;
  } cases[] = {
      {"duplicate", "Alpha", "Editig Error : This Group Name is already exist!"},
      {"empty", "", "Editig Error : Group Name is invalid!"},
      {"above 0x7F", QString::fromUtf8("Gr\xC3\xBCn"), "Editig Error : Group Name is invalid!"},
  };
  for (const auto& c : cases) {
    TestWindow t;
    t.Load(ProjectBuilder().group("Alpha").build());
    DialogScript script;
    // Starts as false and is set inside the step, so the check after the click also fails when no
    // dialog came up at all.
    bool stillOpen = false;
    // The state after the refusal can be read only while the dialog is up, so the checks stand
    // inside the step. The Cancel at its end closes the dialog and lets the click on the Add
    // button return.
    script.Then([&](QDialog& dialog) {
      auto& d = static_cast<EditGroupDialog&>(dialog);
      TypeInto(Find<QLineEdit>(d, "nameEdit"), c.typed);
      QTest::mouseClick(Find<QPushButton>(d, "okButton"), Qt::LeftButton);
      stillOpen = d.isVisible();
      EXPECT_EQ(d.focusWidget(), Find<QLineEdit>(d, "nameEdit")) << c.name;
      // For the empty name the selected text is empty as well, so the same comparison fits the
      // three rows.
      EXPECT_EQ(Find<QLineEdit>(d, "nameEdit")->selectedText(), c.typed) << c.name;
      QTest::mouseClick(Find<QPushButton>(d, "cancelButton"), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(t.window, "addButton"), Qt::LeftButton);
    EXPECT_TRUE(stillOpen) << c.name;
    EXPECT_EQ(t.Messages(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")), QStringList{"Alpha"}) << c.name;
    EXPECT_EQ(t.window->workspace().selection.selectedGroup, 0) << c.name;
    // Neither the refused name nor the Cancel after it may count as an edit.
    EXPECT_FALSE(t.window->workspace().project.modified) << c.name;
  }
}

// Seventeen letters, A to Q, are typed. The sixteenth is P, so the field drops the Q, and OK then
// accepts the shortened name without a message box to answer.
TEST(MainWindowTest, GroupNameTakesAtMostSixteenCharacters) {
  TestWindow t;
  DialogScript script;
  script.Then([](QDialog& dialog) {
    auto& d = static_cast<EditGroupDialog&>(dialog);
    QTest::keyClicks(Find<QLineEdit>(d, "nameEdit"), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(Find<QLineEdit>(d, "nameEdit")->text(), "ABCDEFGHIJKLMNOP");
    QTest::mouseClick(Find<QPushButton>(d, "okButton"), Qt::LeftButton);
  });
  QTest::mouseClick(Find<QPushButton>(t.window, "addButton"), Qt::LeftButton);
  EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")), QStringList{"ABCDEFGHIJKLMNOP"});
}

TEST(MainWindowTest, TwentyFirstGroupIsRefusedWithoutDialog) {
  ProjectBuilder builder;
  // Numbers from 10 up have two digits, so the names sort as text in the order of their numbers.
  // Counting from 0 would sort G10 before G2.
  for (int i = 0; i < kMaxGroups; ++i) builder.group("G" + std::to_string(10 + i));
  TestWindow t;
  t.Load(builder.build());
  // The script has no steps. It is there to record what opens, and the empty list shows that the
  // limit is checked before the dialog comes up, not when its OK is pressed.
  DialogScript script;
  QTest::mouseClick(Find<QPushButton>(t.window, "addButton"), Qt::LeftButton);
  EXPECT_TRUE(script.opened.isEmpty());
  EXPECT_EQ(t.Messages(), std::vector<std::string>{"Editing Error : Can't add group!"});
  EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->count(), kMaxGroups);
}

// Deleting asks first and names the group in the question. Ok removes it and marks the project
// modified; Cancel leaves both the list and the mark as they were.
TEST(MainWindowTest, DeleteGroup) {
  struct Case {
    const char* name;
    Answer answer;
    QStringList left;
    bool modified;
  } cases[] = {
      {"ok", Answer::Ok, {"A"}, true},
      {"cancel", Answer::Cancel, {"A", "B"}, false},
  };
  for (const auto& c : cases) {
    TestWindow t;
    // The second argument selects index 1, group B. The question must name B, and A, the first in
    // the list, must stay.
    t.Load(ProjectBuilder().group("A").group("B").receive("R").build(), 1);
    t.prompter.answers = {c.answer};
    QTest::mouseClick(Find<QPushButton>(t.window, "deleteButton"), Qt::LeftButton);
    EXPECT_EQ(t.Messages(), std::vector<std::string>{"Delete selected group[B]?"}) << c.name;
    EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")), c.left) << c.name;
    EXPECT_EQ(t.window->workspace().project.modified, c.modified) << c.name;
  }
}

TEST(MainWindowTest, DeletingTheOnlyGroupEmptiesTheViews) {
  TestWindow t;
  // The group has ASCII conversion set and one frame with data, so the label, the summary and the
  // segment text all have something to lose.
  t.Load(ProjectBuilder().group("A", kAsciiConversionSet).receive("R").constHex("01").build());
  // Selecting the frame fills the information box. Without this the empty views checked after the
  // deletion would prove nothing.
  Find<QListWidget>(t.window, "receiveList")->setCurrentRow(0);
  EXPECT_EQ(Find<QGroupBox>(t.window, "frameInfoBox")->title(), "Frame Information[00:R]");
  // No answer is queued, so the test relies on the prompter's answer for an empty list to confirm
  // the deletion.
  QTest::mouseClick(Find<QPushButton>(t.window, "deleteButton"), Qt::LeftButton);
  EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->count(), 0);
  // Zero rows, not one: without a group the lists lose the Add row as well.
  EXPECT_EQ(Find<QListWidget>(t.window, "receiveList")->count(), 0);
  EXPECT_EQ(Find<QListWidget>(t.window, "sendList")->count(), 0);
  EXPECT_EQ(Find<QLabel>(t.window, "asciiLabel")->text(), "");
  EXPECT_EQ(Find<QGroupBox>(t.window, "frameInfoBox")->title(), "Frame Information");
  EXPECT_EQ(Find<QLabel>(t.window, "summaryLabel")->text(), "");
  EXPECT_EQ(Find<QPlainTextEdit>(t.window, "segmentText")->toPlainText(), "");
}

// Both lists share one run of slot numbers, receive frames first: after three receive frames, 00
// to 02, the first send frame is 03. A list ends in the Add row until it holds eight frames. In
// the second case the receive list is full and has none, while the send list starts at 08 and
// still has one.
TEST(MainWindowTest, FrameListRows) {
  ProjectBuilder full;
  full.group("FULL");
  for (int i = 0; i < 8; ++i) full.receive("R" + std::to_string(i));
  for (int i = 0; i < 8; ++i) full.send("S" + std::to_string(i));
  ProjectBuilder eightReceive;
  eightReceive.group("EIGHT");
  for (int i = 0; i < 8; ++i) eightReceive.receive("R" + std::to_string(i));
  eightReceive.send("S");
  struct Case {
    const char* name;
    Project project;
    QStringList receive;
    QStringList send;
  } cases[] = {
      {"three receive and two send",
       ProjectBuilder()
           .group("G")
           .receive("A")
           .receive("B")
           .receive("C")
           .send("D")
           .send("E")
           .build(),
       {"00 A", "01 B", "02 C", kAddRowText},
       {"03 D", "04 E", kAddRowText}},
      {"eight receive frames",
       eightReceive.build(),
       {"00 R0", "01 R1", "02 R2", "03 R3", "04 R4", "05 R5", "06 R6", "07 R7"},
       {"08 S", kAddRowText}},
      {"sixteen frames",
       full.build(),
       {"00 R0", "01 R1", "02 R2", "03 R3", "04 R4", "05 R5", "06 R6", "07 R7"},
       {"08 S0", "09 S1", "10 S2", "11 S3", "12 S4", "13 S5", "14 S6", "15 S7"}},
  };
  for (const auto& c : cases) {
    TestWindow t;
    t.Load(c.project);
    EXPECT_EQ(Rows(Find<QListWidget>(t.window, "receiveList")), c.receive) << c.name;
    EXPECT_EQ(Rows(Find<QListWidget>(t.window, "sendList")), c.send) << c.name;
  }
}

// One row at most is selected across the two lists, and the information box follows it. R0 has
// slot 0 and S1 slot 1, since send frames are numbered after the receive frames.
TEST(MainWindowTest, SelectingRowsShowsTheFrameAndKeepsOneRowSelected) {
  TestWindow t;
  t.Load(ProjectBuilder()
             .group("G")
             .receive("R0")
             .immediateResponse("S1")
             .constHex("0102")
             .send("S1", true)
             .area("%MB100")
             .array(10)
             .build());
  MainWindow& w = *t.window;
  Find<QListWidget>(w, "receiveList")->setCurrentRow(0);
  EXPECT_EQ(Find<QGroupBox>(w, "frameInfoBox")->title(), "Frame Information[00:R0]");
  // The constant 0102 is two bytes long, which gives the 2byte of the summary and the single HEX
  // line of the segment text.
  EXPECT_EQ(Find<QLabel>(w, "summaryLabel")->text(), "Receive, 2byte ,Immediate Response:S1");
  EXPECT_EQ(Find<QPlainTextEdit>(w, "segmentText")->toPlainText(), "HEX\t: 0102\n");

  // Row 0 of the send list is slot 1 here: the row number plus the one receive frame before it.
  Find<QListWidget>(w, "sendList")->setCurrentRow(0);
  EXPECT_EQ(SelectedRow(Find<QListWidget>(w, "receiveList")), -1);
  EXPECT_EQ(Find<QGroupBox>(w, "frameInfoBox")->title(), "Frame Information[01:S1]");
  EXPECT_EQ(Find<QLabel>(w, "summaryLabel")->text(),
            "Send, 10byte, Immediate Response Sending, Sending Area:%MB100");
  EXPECT_EQ(w.workspace().selection.activeList, FrameList::Send);
  EXPECT_EQ(w.workspace().selection.selectedSlot, 1);

  Find<QListWidget>(w, "sendList")->setCurrentRow(1);  // the Add row
  EXPECT_EQ(Find<QGroupBox>(w, "frameInfoBox")->title(), "Frame Information");
  EXPECT_EQ(Find<QLabel>(w, "summaryLabel")->text(), "");
  EXPECT_EQ(Find<QPlainTextEdit>(w, "segmentText")->toPlainText(), "");
  // The Add row stands for the next free slot: with one receive and one send frame in slots 0 and
  // 1, that is 2. No frame is there yet, so the views are blank.
  EXPECT_EQ(w.workspace().selection.selectedSlot, 2);
}

// The selection is kept as a list and a row, and the slot is worked out anew for the new group.
// Row 0 of the send list is slot 1 in A, after one receive frame, and slot 2 in B, after two.
TEST(MainWindowTest, ChangingGroupKeepsTheRowAndShowsItsSlotInTheNewGroup) {
  TestWindow t;
  t.Load(ProjectBuilder()
             .group("A")
             .receive("RA")
             .send("SA")
             .group("B")
             .receive("RB0")
             .receive("RB1")
             .send("SB")
             .build());
  MainWindow& w = *t.window;
  Find<QListWidget>(w, "sendList")->setCurrentRow(0);
  EXPECT_EQ(Find<QGroupBox>(w, "frameInfoBox")->title(), "Frame Information[01:SA]");
  Find<QComboBox>(w, "groupList")->setCurrentIndex(1);
  EXPECT_EQ(SelectedRow(Find<QListWidget>(w, "sendList")), 0);
  EXPECT_EQ(Find<QGroupBox>(w, "frameInfoBox")->title(), "Frame Information[02:SB]");
  EXPECT_EQ(w.workspace().selection.selectedSlot, 2);
}

// The operation depends on the row and on what follows it. On the receive Add row a new frame
// takes slot 1, which S1 holds, so the operation is an insertion; the send Add row is slot 2, with
// nothing behind it, so the frame is simply new.
TEST(MainWindowTest, EnterInsertAndDoubleClickOpenTheFrameEditor) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").receive("R0").send("S1").build());
  MainWindow& w = *t.window;
  struct Case {
    const char* name;
    QListWidget* list;
    int row;
    std::function<void(QListWidget*)> press;
    EditOperation operation;
    int slot;
  } cases[] = {
      {"enter on a receive frame", Find<QListWidget>(w, "receiveList"), 0,
       [](QListWidget* l) { QTest::keyClick(l, Qt::Key_Return); }, EditOperation::EditReceiveFrame,
       0},
      {"enter on the receive add row", Find<QListWidget>(w, "receiveList"), 1,
       [](QListWidget* l) { QTest::keyClick(l, Qt::Key_Enter); }, EditOperation::InsertReceiveFrame,
       1},
      {"insert on the send add row", Find<QListWidget>(w, "sendList"), 1,
       [](QListWidget* l) {
         QTest::keyClick(l, Qt::Key_Insert);
         // The Insert key posts its command instead of running it at once, so the event loop has
         // to turn before the editor run can be counted.
         QApplication::processEvents();
       },
       EditOperation::NewSendFrame, 2},
      {"double click on a send frame", Find<QListWidget>(w, "sendList"), 0,
       [](QListWidget* l) {
         // visualItemRect() gives viewport coordinates, and an item view takes its mouse events on
         // the viewport, so the clicks are sent there and not to the list itself.
         const QRect rect = l->visualItemRect(l->item(0));
         // A real double click starts with a single one, which selects the row before the editor
         // opens.
         QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, rect.center());
         QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, rect.center());
       },
       EditOperation::EditSendFrame, 1},
  };
  for (const auto& c : cases) {
    // Focus comes before the row is set, because a list that gains the focus selects its caret row
    // by itself.
    ASSERT_TRUE(FocusOn(c.list)) << c.name;
    c.list->setCurrentRow(c.row);
    // The cases share one window, so the counter is compared with its value before the key. The
    // stub editor returns false and changes no frame, which keeps the slots the same from one case
    // to the next.
    const int runs = t.frameEditorRuns;
    c.press(c.list);
    EXPECT_EQ(t.frameEditorRuns, runs + 1) << c.name;
    EXPECT_EQ(t.lastEditorOperation, c.operation) << c.name;
    EXPECT_EQ(t.lastEditorSlot, c.slot) << c.name;
    // The operation is set for the length of the editor run only and must be cleared afterwards,
    // even when the editor reports no change.
    EXPECT_EQ(w.workspace().selection.operation, EditOperation::None) << c.name;
  }
}

// On the group list Insert opens the dialog for a new group, while Return, Delete and Escape have
// no effect: no editor, no question and no closed window.
TEST(MainWindowTest, KeysOnTheGroupListAndEscape) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").receive("R0").build());
  MainWindow& w = *t.window;
  ASSERT_TRUE(FocusOn(Find<QComboBox>(w, "groupList")));
  DialogScript script;
  // An empty name field tells that the dialog was opened to add a group; for an edit it would hold
  // the name G.
  script.Then([](QDialog& dialog) { EXPECT_EQ(Find<QLineEdit>(dialog, "nameEdit")->text(), ""); });
  QTest::keyClick(Find<QComboBox>(w, "groupList"), Qt::Key_Insert);
  QApplication::processEvents();
  EXPECT_EQ(script.opened, QStringList{"EditGroupDialog"});

  // The dialog has taken the focus meanwhile, so it is given back before the next keys.
  ASSERT_TRUE(FocusOn(Find<QComboBox>(w, "groupList")));
  QTest::keyClick(Find<QComboBox>(w, "groupList"), Qt::Key_Return);
  QTest::keyClick(Find<QComboBox>(w, "groupList"), Qt::Key_Delete);
  // Lets a command posted by the Delete key run now, so that its question would be seen in the
  // checks below.
  QApplication::processEvents();
  QTest::keyClick(Find<QComboBox>(w, "groupList"), Qt::Key_Escape);
  EXPECT_EQ(t.frameEditorRuns, 0);
  EXPECT_TRUE(t.prompter.shown.empty());
  EXPECT_EQ(script.opened.size(), 1);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Find<QComboBox>(w, "groupList")->count(), 1);
}

// Nothing is loaded, so no group is selected and the list is empty. Enter is tried both as a key
// and as a dispatched command, since the check must hold for either route.
TEST(MainWindowTest, EnterWithoutSelectedGroupOpensNothing) {
  TestWindow t;
  ASSERT_TRUE(FocusOn(Find<QListWidget>(t.window, "receiveList")));
  QTest::keyClick(Find<QListWidget>(t.window, "receiveList"), Qt::Key_Return);
  t.window->Dispatch(command::kEnter);
  EXPECT_EQ(t.frameEditorRuns, 0);
}

TEST(MainWindowTest, DeleteKeyDeletesTheCaretFrame) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").receive("R0").receive("R1").receive("R2").build());
  MainWindow& w = *t.window;
  // The focus is set first and the row second; the other way round, gaining the focus could act on
  // the selection again.
  ASSERT_TRUE(FocusOn(Find<QListWidget>(w, "receiveList")));
  Find<QListWidget>(w, "receiveList")->setCurrentRow(1);
  QTest::keyClick(Find<QListWidget>(w, "receiveList"), Qt::Key_Delete);
  QApplication::processEvents();
  // The frame at the caret is R1, in row 1. The answer is again the one that the prompter gives
  // when none is queued.
  EXPECT_EQ(t.Messages(), std::vector<std::string>{"Delete selected frame[R1]?"});
  EXPECT_EQ(Rows(Find<QListWidget>(w, "receiveList")),
            (QStringList{"00 R0", "01 R2", kAddRowText}));
  // The caret stays in row 1, where R2 has moved up, so its title now says 01 instead of 02.
  EXPECT_EQ(SelectedRow(Find<QListWidget>(w, "receiveList")), 1);
  EXPECT_EQ(Find<QGroupBox>(w, "frameInfoBox")->title(), "Frame Information[01:R2]");
  EXPECT_TRUE(w.workspace().project.modified);

  // On the Add row the key does nothing and says nothing.
  Find<QListWidget>(w, "receiveList")->setCurrentRow(2);
  QTest::keyClick(Find<QListWidget>(w, "receiveList"), Qt::Key_Delete);
  QApplication::processEvents();
  // Still the one question from R1. The three rows below are the two frames left and the Add row.
  EXPECT_EQ(t.prompter.shown.size(), 1u);
  EXPECT_EQ(Find<QListWidget>(w, "receiveList")->count(), 3);
}

// The focus alone moves the selection: no row of the send list is ever set here, yet its row 0
// gets selected and the receive list loses its own.
TEST(MainWindowTest, FocusGainedSelectsTheCaretRow) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").receive("R0").send("S1").build());
  MainWindow& w = *t.window;
  Find<QListWidget>(w, "receiveList")->setCurrentRow(0);
  ASSERT_TRUE(FocusOn(Find<QListWidget>(w, "sendList")));
  EXPECT_EQ(SelectedRow(Find<QListWidget>(w, "sendList")), 0);
  EXPECT_EQ(SelectedRow(Find<QListWidget>(w, "receiveList")), -1);
  EXPECT_EQ(Find<QGroupBox>(w, "frameInfoBox")->title(), "Frame Information[01:S1]");
}

// The group has no frames, so the receive list shows just the Add row, with free space under it. A
// click there has to give the list the focus and leave the caret row selected, so that Return
// works at once.
TEST(MainWindowTest, ClickBelowTheRowsKeepsTheCaretRowSelected) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").build());
  MainWindow& w = *t.window;
  // The focus starts elsewhere, so that it is the click that brings it to the list.
  ASSERT_TRUE(FocusOn(Find<QComboBox>(w, "groupList")));
  QListWidget* list = Find<QListWidget>(w, "receiveList");
  // Half way across and two pixels above the lower edge of the viewport. The assertion after it
  // makes sure that no row reaches down that far.
  const QPoint below(list->viewport()->width() / 2, list->viewport()->height() - 2);
  ASSERT_EQ(list->itemAt(below), nullptr);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
  EXPECT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(SelectedRow(list), 0);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(t.frameEditorRuns, 1);
  // With no frame of either kind the Add row is slot 0 and the frame is new, not inserted before a
  // send frame.
  EXPECT_EQ(t.lastEditorOperation, EditOperation::NewReceiveFrame);
  EXPECT_EQ(t.lastEditorSlot, 0);
}

// The main window has a real frame selected. If a key pressed in the other dialog got through,
// Delete would show a question and Insert would run the frame editor, and both are checked
// afterwards.
TEST(MainWindowTest, KeysInAnotherDialogChangeNothingInTheMainWindow) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").receive("R0").build());
  MainWindow& w = *t.window;
  ASSERT_TRUE(FocusOn(Find<QListWidget>(w, "receiveList")));
  Find<QListWidget>(w, "receiveList")->setCurrentRow(0);
  DialogScript script;
  script.Then([](QDialog& dialog) {
    auto& d = static_cast<AboutDialog&>(dialog);
    ASSERT_TRUE(FocusOn(Find<QPushButton>(d, "okButton")));
    QTest::keyClick(Find<QPushButton>(d, "okButton"), Qt::Key_Delete);
    QTest::keyClick(Find<QPushButton>(d, "okButton"), Qt::Key_Insert);
    // Runs posted commands while the dialog is still up, which is when a leaked key would do its
    // work.
    QApplication::processEvents();
  });
  w.Dispatch(command::kAbout);
  EXPECT_EQ(script.opened, QStringList{"AboutDialog"});
  EXPECT_TRUE(t.prompter.shown.empty());
  EXPECT_EQ(t.frameEditorRuns, 0);
  // R0 and the Add row.
  EXPECT_EQ(Find<QListWidget>(w, "receiveList")->count(), 2);
}

// Exit with unsaved edits asks first. Cancel keeps the window and the project; No closes without
// asking for a file name and without a save.
TEST(MainWindowTest, CloseAsksToSaveAndCancelKeepsItOpen) {
  struct Case {
    const char* name;
    Answer answer;
    bool closed;
  } cases[] = {
      {"cancel keeps the window", Answer::Cancel, false},
      {"no closes without saving", Answer::No, true},
  };
  for (const auto& c : cases) {
    TestWindow t;
    t.Load(ProjectBuilder().group("G").build());
    t.window->workspace().project.modified = true;
    t.prompter.answers = {c.answer};
    t.window->Dispatch(command::kExit);
    EXPECT_EQ(t.prompter.shown, std::vector<Message>{SaveQuestion()}) << c.name;
    EXPECT_EQ(!t.window->isVisible(), c.closed) << c.name;
    // Closing clears the project, so its group count drops to 0, while a cancelled close leaves
    // the one group.
    EXPECT_EQ(t.window->workspace().project.groupCount(), c.closed ? 0 : 1) << c.name;
    EXPECT_TRUE(t.prompter.fileRequests.empty()) << c.name;
    // The settings are written when the window closes, not before, so the file is missing as long
    // as the close was refused.
    EXPECT_EQ(QFile::exists(QString::fromStdString(t.SettingsPath())), c.closed) << c.name;
  }
}

// The two commands treat a cancelled save question differently. New still applies the type chosen
// in its dialog and keeps the groups and the modified mark; Select TYPE does not open the dialog
// at all.
TEST(MainWindowTest, NewAndSelectTypeWithCancelAtTheSavePrompt) {
  {
    TestWindow t;
    t.Load(ProjectBuilder().group("G").build());
    t.window->workspace().project.modified = true;
    t.prompter.answers = {Answer::Cancel};
    DialogScript script;
    script.Then(ChooseType(LinkType::Korax));
    t.window->Dispatch(command::kNew);
    EXPECT_EQ(script.opened, QStringList{"LinkTypeDialog"});
    EXPECT_EQ(t.window->workspace().project.linkType, LinkType::Korax);
    EXPECT_EQ(Find<QLabel>(t.window, "linkLabel")->text(), "LINK : KORAX");
    EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->count(), 1);
    EXPECT_TRUE(t.window->workspace().project.modified);
  }
  {
    TestWindow t;
    t.Load(ProjectBuilder().group("G").build());
    t.window->workspace().project.modified = true;
    t.prompter.answers = {Answer::Cancel};
    DialogScript script;
    t.window->Dispatch(command::kSelectType);
    EXPECT_TRUE(script.opened.isEmpty());
    EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->count(), 1);
  }
}

// New resets the groups, the file name and the selection, but the basic parameters stay. The
// project is not marked modified, so no save question has to be answered here.
TEST(MainWindowTest, NewClearsTheProjectButKeepsTheParameters) {
  TestWindow t;
  Project project = ProjectBuilder().group("G").receive("R").build();
  project.parameters.ipAddress = {10, 1, 2, 3};
  // A name and a path are set so that the title has something to lose when it goes back to NONAME.
  project.fileName = "OLD.kor";
  project.filePath = "/tmp/OLD.kor";
  t.Load(project);
  DialogScript script;
  script.Then(ChooseType(LinkType::Kora));
  t.window->Dispatch(command::kNew);
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[NONAME]");
  EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->count(), 0);
  EXPECT_EQ(Find<QListWidget>(t.window, "receiveList")->count(), 0);
  EXPECT_EQ(t.window->workspace().selection.selectedGroup, -1);
  EXPECT_EQ(t.window->workspace().project.parameters.ipAddress, (Address{10, 1, 2, 3}));
}

TEST(MainWindowTest, ReadWithCancelAtTheSavePromptOpensNoReadDialog) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").build());
  t.window->workspace().project.modified = true;
  int reads = 0;
  // Counts the calls and reads nothing. Dispatch reaches the command even though no port is open,
  // so the count of 0 below is due to the cancelled question alone.
  t.window->commands().read = [&](QWidget*, Workspace&, Project&, Selection&, Prompter&) {
    ++reads;
    return TransferOutcome::Done;
  };
  t.prompter.answers = {Answer::Cancel};
  t.window->Dispatch(command::kRead);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(Find<QComboBox>(t.window, "groupList")->count(), 1);

  t.prompter.answers = {Answer::No};
  // Read fills a project of its own, which is empty on entry, and a selection to go with it. They
  // take the place of the shown ones when the outcome is Done.
  t.window->commands().read = [&](QWidget*, Workspace&, Project& into, Selection& selection,
                                  Prompter&) {
    ++reads;
    EXPECT_EQ(into.groupCount(), 0);
    into = ProjectBuilder().group("READ").build();
    into.modified = true;
    selection.selectedGroup = 0;
    return TransferOutcome::Done;
  };
  t.window->Dispatch(command::kRead);
  // One call in all: the cancelled attempt above added none.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")), QStringList{"READ"});
}

// A Read that reads nothing leaves the edits as the save question left them.
TEST(MainWindowTest, AReadThatReadsNothingKeepsTheSaveQuestionsAnswer) {
  struct Case {
    const char* name;
    Answer answer;
    bool modified;
  } const cases[] = {
      {"not saved", Answer::No, true},
      {"saved", Answer::Yes, false},
  };
  // Both answers let the Read start, and it then fails with a half-read project, which must be
  // thrown away. What stays is the old group, modified after No and saved after Yes.
  for (const Case& c : cases) {
    TestWindow t;
    Project project = ProjectBuilder().group("G").build();
    // With a path set, Yes saves straight to this file. No file choice is queued, so the save
    // could not ask for a name.
    project.filePath = (t.dir.path() + "/PLANT.kor").toStdString();
    project.fileName = "PLANT.kor";
    t.Load(project);
    t.window->workspace().project.modified = true;
    t.prompter.answers = {c.answer};
    t.window->commands().read = [](QWidget*, Workspace&, Project& into, Selection&, Prompter&) {
      into = ProjectBuilder().group("HALF").build();  // what a failed read got
      return TransferOutcome::Failed;
    };
    t.window->Dispatch(command::kRead);
    EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")), QStringList{"G"}) << c.name;
    EXPECT_EQ(t.window->workspace().project.modified, c.modified) << c.name;
    EXPECT_EQ(test::ShownTitle(*t.window),
              c.modified ? "Kora Editor[PLANT.kor]*" : "Kora Editor[PLANT.kor]")
        << c.name;
    // Nothing has written this file before, so its existence shows that the save took place, in
    // the Yes row and not in the other.
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(project.filePath)), !c.modified) << c.name;
  }
}

TEST(MainWindowTest, OnlineCommandsRefreshTheMenuAndTheCpuLabel) {
  TestWindow t;
  t.window->ResetProject(true);
  MainWindow& w = *t.window;
  // Stands in for a successful connection: an OpenPort is open from its construction, and the mode
  // set here gives the text of the CPU label.
  w.commands().connect = [](QWidget*, Workspace& workspace, Prompter&) {
    workspace.cpu.port = std::make_unique<test::OpenPort>();
    workspace.cpu.connectedMode = CpuMode::RedundancyA;
    return true;
  };
  w.Dispatch(command::kConnect);
  EXPECT_EQ(Find<QLabel>(w, "cpuLabel")->text(), "CPU : Redundancy-A");
  EXPECT_FALSE(w.Action(command::kConnect)->isEnabled());
  for (int id : {command::kDisconnect, command::kRead, command::kWrite, command::kCompare}) {
    EXPECT_TRUE(w.Action(id)->isEnabled()) << id;
  }

  // The port is closed but the object stays in the workspace, so the label and the menu must go by
  // whether the port is open, not by whether there is one.
  w.commands().disconnect = [](QWidget*, Workspace& workspace, Prompter&) {
    workspace.cpu.port->Close();
  };
  w.Dispatch(command::kDisconnect);
  EXPECT_EQ(Find<QLabel>(w, "cpuLabel")->text(), "");
  EXPECT_TRUE(w.Action(command::kConnect)->isEnabled());
  EXPECT_FALSE(w.Action(command::kWrite)->isEnabled());
}

TEST(MainWindowTest, ALineLostDuringAWriteShowsDisconnectedAtOnce) {
  TestWindow t;
  MainWindow& w = *t.window;
  w.workspace().cpu.port = std::make_unique<test::OpenPort>();
  // The port was put in directly, not by a command, so the window has to be told to look at it
  // again.
  w.RefreshOnlineState();
  ASSERT_EQ(Find<QLabel>(w, "cpuLabel")->text(), "CPU : Single");
  QString labelAfterTransfer;
  // Starts at the value that would fail, so that a write stub that was not run cannot pass the
  // test.
  bool connectAfterTransfer = false;
  w.commands().write = [&](QWidget*, Workspace& workspace, Prompter&) {
    {
      // The claim holds the line until the inner block ends. The window must refresh at that
      // moment: the label and the action are read while the Write command is still running, before
      // Dispatch could refresh them.
      const TransferSession::Claim claim = workspace.line.Start(LineWork::Write);
      workspace.cpu.port->Close();  // the device went away
    }
    // The Write window is still open here.
    labelAfterTransfer = Find<QLabel>(w, "cpuLabel")->text();
    connectAfterTransfer = w.Action(command::kConnect)->isEnabled();
  };
  w.Dispatch(command::kWrite);
  EXPECT_EQ(labelAfterTransfer, "");
  EXPECT_TRUE(connectAfterTransfer);
}

// The stub opens a port and then reports failure. The window must not keep such a half-made
// connection: the port gets closed and Connect stays available.
TEST(MainWindowTest, FailedConnectThatLeftThePortOpenClosesIt) {
  TestWindow t;
  t.window->commands().connect = [](QWidget*, Workspace& workspace, Prompter&) {
    workspace.cpu.port = std::make_unique<test::OpenPort>();
    return false;
  };
  t.window->Dispatch(command::kConnect);
  EXPECT_FALSE(t.window->workspace().cpu.IsOpen());
  EXPECT_TRUE(t.window->Action(command::kConnect)->isEnabled());
}

TEST(MainWindowTest, DoesNotCloseWhileConnectWaitsOnTheLine) {
  TestWindow t;
  t.window->show();
  // Starts as true, so the test fails as well if connect was not run. QWidget::close() returns
  // false when the close event was refused.
  bool closed = true;
  t.window->commands().connect = [&](QWidget* owner, Workspace&, Prompter&) {
    // A close request from the window system arriving during the wait.
    closed = owner->close();
    return false;
  };
  t.window->Dispatch(command::kConnect);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(t.window->isVisible());
  EXPECT_TRUE(t.prompter.shown.empty());  // not even the save question
}

// While Connect or Disconnect waits, its event loop still delivers keys and commands. The holder
// tries to start a list of other commands from inside its own run, and none may start, neither at
// once nor after the line is free.
TEST(MainWindowTest, NothingStartsWhileConnectOrDisconnectHoldsTheLine) {
  for (const int holder : {command::kConnect, command::kDisconnect}) {
    TestWindow t;
    t.Load(ProjectBuilder().group("G").receive("R").build());
    MainWindow& w = *t.window;
    ASSERT_TRUE(test::FocusOn(Find<QListWidget>(w, "receiveList")));
    int started = 0;
    const auto count = [&](QWidget*, Workspace&, Prompter&) { ++started; };
    // One counter serves the three commands, as their signatures are the same. Read and print have
    // signatures of their own and need their own lambdas.
    w.commands().write = w.commands().port = w.commands().remoteSetting = count;
    w.commands().read = [&](QWidget*, Workspace&, Project&, Selection&, Prompter&) {
      ++started;
      return TransferOutcome::Done;
    };
    w.commands().print = [&](QWidget*, const Workspace&) { return ++started, 0; };
    bool busyCursor = false;
    QString status;
    // Called by the holder from inside its run. The wait cursor and the status text are read here
    // because both are taken back before Dispatch returns.
    const auto during = [&] {
      busyCursor = QApplication::overrideCursor() != nullptr &&
                   QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      status = w.StatusText();
      // Connect and Disconnect are in the list too, so the holder also tries to start itself and
      // its counterpart. Each stub that runs adds to holders, which therefore must end at 1.
      for (int id : {command::kConnect, command::kDisconnect, command::kWrite, command::kRead,
                     command::kPort, command::kRemoteSetting, command::kPrint, command::kNew,
                     command::kOpen, command::kAddGroup, command::kEnter})
        w.Dispatch(id);
      // A key command is posted, and delivered by the wait's event loop.
      QTest::keyClick(Find<QListWidget>(w, "receiveList"), Qt::Key_Insert);
      QApplication::processEvents();
    };
    int holders = 0;
    w.commands().connect = [&](QWidget*, Workspace&, Prompter&) {
      ++holders;
      during();
      return false;
    };
    w.commands().disconnect = [&](QWidget*, Workspace&, Prompter&) {
      ++holders;
      during();
    };
    // Both stubs are in place, but only the one under test is dispatched.
    w.Dispatch(holder);
    // Gives a command that was posted during the wait a chance to run late, which must not happen
    // either.
    QApplication::processEvents();
    EXPECT_EQ(holders, 1) << holder;
    EXPECT_EQ(started, 0) << holder;
    // The Enter command and the Insert key would both have led to the frame editor, since a frame
    // list with rows has the focus.
    EXPECT_EQ(t.frameEditorRuns, 0) << holder;
    EXPECT_TRUE(t.prompter.shown.empty()) << holder;
    EXPECT_TRUE(t.prompter.fileRequests.empty()) << holder;
    EXPECT_TRUE(busyCursor) << holder;
    EXPECT_EQ(status.toStdString(), "Waiting for the PLC\u2026") << holder;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << holder;
    EXPECT_EQ(w.StatusText().toStdString(), "") << holder;
  }
}

// The alternate write sets the frame area just for its own run. The stub notes the area as it is
// called: Alternate first, then Primary for the plain Write that follows, which shows that the
// setting was taken back in between.
TEST(MainWindowTest, HiddenCommandsAreHandled) {
  TestWindow t;
  MainWindow& w = *t.window;
  std::vector<FrameArea> areas;
  int prints = 0;
  int previews = 0;
  w.commands().write = [&](QWidget*, Workspace& workspace, Prompter&) {
    areas.push_back(workspace.frameArea);
  };
  w.commands().print = [&](QWidget*, const Workspace&) { return ++prints, 0; };
  w.commands().preview = [&](QWidget*, const Workspace&) { ++previews; };
  w.Dispatch(command::kWriteAlternate);
  w.Dispatch(command::kWrite);
  w.Dispatch(command::kPrint);
  w.Dispatch(command::kPreview);
  EXPECT_EQ(areas, (std::vector<FrameArea>{FrameArea::Alternate, FrameArea::Primary}));
  EXPECT_EQ(w.workspace().frameArea, FrameArea::Primary);
  EXPECT_EQ(prints, 1);
  EXPECT_EQ(previews, 1);
}

// Help / Manual opens the manual shipped beside the program (in a build tree as
// installed), in the language of the editor, in the desktop's browser; a
// browser that does not open says so.
TEST(MainWindowTest, HelpManualOpensTheManualInTheEditorsLanguage) {
  struct Case {
    const char* name;
    Language language;
    bool browserOpens;
    const char* page;  // the end of the page's path
    size_t messages;
  } const cases[] = {
      {"English", Language::English, true, "share/doc/kora-editor/manual/en/index.html", 0},
      {"Korean", Language::Korean, true, "share/doc/kora-editor/manual/ko/index.html", 0},
      {"NoBrowser", Language::English, false, "share/doc/kora-editor/manual/en/index.html", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The language is set before the window is built, so that its menu and its manual path go by
    // it.
    InstallTranslators(c.language);
    TestWindow t;
    std::vector<std::string> opened;
    t.window->commands().openPage = [&](const std::string& path) {
      opened.push_back(path);
      return c.browserOpens;
    };
    // Triggers the menu action itself instead of dispatching the id, so the link between the two
    // is tested as well.
    t.window->Action(command::kManual)->trigger();
    // English comes back before the first assertion that can leave the test; otherwise a failure
    // in the Korean row would leave the later tests in Korean.
    InstallTranslators(Language::English);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(opened[0]).endsWith(c.page)) << opened[0];
    // The path must lead to a real page, not just have the right ending.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(opened[0])).isFile());
    EXPECT_EQ(t.Messages().size(), c.messages);
  }
}

// With no group there are no rows, and no focused row to show where the keys go.
TEST(MainWindowTest, AnEmptyFrameListShowsThatItHasTheFocus) {
  TestWindow t;
  t.window->show();
  auto* list = t.window->findChild<QListWidget*>("receiveList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 0);
  // The other list takes the focus first, so the first picture surely shows the list without it.
  // The window is active for both pictures, which leaves the focus as the difference.
  ASSERT_TRUE(test::FocusOn(t.window->findChild<QListWidget*>("sendList")));
  const QImage unfocused = list->grab().toImage();
  ASSERT_TRUE(test::FocusOn(list));
  // Asks only that the two pictures differ, not how the focus is drawn.
  EXPECT_NE(list->grab().toImage(), unfocused);
}

// The project has no file yet, so Save asks for one, as Save As would. The single request must be
// for saving, and the chosen name then appears in the title without a modified mark.
TEST(MainWindowTest, SaveShowsTheFileNameInTheTitle) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").receive("R").build());
  const std::string path = (t.dir.path() + "/PLANT.kor").toStdString();
  t.prompter.files = {path};
  t.window->Dispatch(command::kSave);
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[PLANT.kor]");
  ASSERT_EQ(t.prompter.fileRequests.size(), 1u);
  EXPECT_TRUE(t.prompter.fileRequests[0].save);
  EXPECT_FALSE(t.window->workspace().project.modified);
}

TEST(MainWindowTest, FailedSaveAsSaysSoAndKeepsTheProjectsFile) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").receive("R").build());
  const std::string path = (t.dir.path() + "/PLANT.kor").toStdString();
  t.prompter.files = {path};
  t.window->Dispatch(command::kSave);
  // The bytes of the good file, read at once by a lambda so that the value can be const. A file
  // that does not open gives an empty array, which the assertion below turns into a failure.
  const QByteArray saved = [&] {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  ASSERT_FALSE(saved.isEmpty());

  // A folder stands where the new file would go.
  const std::string folder = (t.dir.path() + "/OTHER.kor").toStdString();
  // A directory cannot be opened for writing as a file, so the save fails whatever rights the test
  // runs with.
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
  t.window->workspace().project.modified = true;
  t.prompter.files = {folder};
  t.window->Dispatch(command::kSaveAs);
  EXPECT_EQ(t.Messages(), std::vector<std::string>{"[" + folder + "] Can't Save File!"});
  // The title keeps the old name and gains the star: the failed save neither renames the project
  // nor clears its edits.
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[PLANT.kor]*");
  EXPECT_TRUE(t.window->workspace().project.modified);
  EXPECT_EQ(t.window->workspace().project.filePath, path);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file saved earlier is compared byte by byte, so a failed save under another name may not
  // touch it.
  EXPECT_EQ(file.readAll(), saved);

  // Closing remembers the project's own file.
  t.window->Dispatch(command::kExit);
  EXPECT_EQ(ReadSettings(t.SettingsPath()).filePath, path);
}

TEST(MainWindowTest, StartUpReopensTheLastProjectBeforeTheTypeDialog) {
  TestWindow t;
  const std::string path = (t.dir.path() + "/PLANT.kor").toStdString();
  {
    // Plays the run before: it writes a project and the settings that name it, then goes away, so
    // the window can know of them only through the files.
    Workspace saved;
    saved.project = ProjectBuilder().korax().group("LINE").receive("R0").constHex("01").build();
    saved.project.filePath = path;
    saved.project.fileName = "PLANT.kor";
    ASSERT_TRUE(SaveProject(saved.project, saved.images, t.prompter, false));
    // A setting that has nothing to do with the file, to show further down that the rest of the
    // settings is restored too.
    saved.cpu.portIndex = 2;
    ASSERT_TRUE(SaveSettings(t.SettingsPath(), saved));
  }
  DialogScript script;
  // The step runs inside StartUp, while the TYPE dialog is open, so what it sees was loaded before
  // the dialog came up.
  script.Then([&](QDialog& dialog) {
    // The project is there already, read in the layout that its file names.
    EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[PLANT.kor]");
    EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")), QStringList{"LINE"});
    EXPECT_EQ(Rows(Find<QListWidget>(t.window, "receiveList")),
              (QStringList{"00 R0", kAddRowText}));
    EXPECT_EQ(Find<QLabel>(t.window, "linkLabel")->text(), "LINK : KORAX");
    EXPECT_EQ(Find<QComboBox>(dialog, "typeList")->currentText(), "KORAX");
    // Cancel leaves the type as the file has it, and the project stays unmodified, as the last
    // check says.
    QTest::mouseClick(Find<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
  });
  t.window->StartUp();
  EXPECT_EQ(script.opened, QStringList{"LinkTypeDialog"});
  EXPECT_TRUE(t.prompter.shown.empty());
  EXPECT_TRUE(t.prompter.fileRequests.empty());
  EXPECT_EQ(t.window->workspace().cpu.portIndex, 2);
  EXPECT_FALSE(t.window->workspace().project.modified);
}

// A last project that cannot be opened gives one message and leaves an unnamed project. It drops
// out of the recent files at once, and out of the stored settings when the window closes.
TEST(MainWindowTest, MissingLastProjectIsForgottenAtTheNextClose) {
  TestWindow t;
  StoredSettings settings;
  settings.fileName = "GONE.kor";
  settings.filePath = (t.dir.path() + "/GONE.kor").toStdString();
  ASSERT_TRUE(WriteSettings(t.SettingsPath(), settings));
  const std::string other = SaveAt(t, "OTHER.kor", ProjectBuilder().build());
  // Goes into the same settings file as the line before and has to leave the stored project path
  // there, or StartUp would have nothing to report as missing.
  ASSERT_TRUE(WriteRecentFiles(t.SettingsPath(), {settings.filePath, other}));
  DialogScript script;
  script.Then(PressCancel());
  t.window->StartUp();
  EXPECT_EQ(t.Messages(), std::vector<std::string>{"[" + settings.filePath + "] Can't Open File!"});
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[NONAME]");
  // OTHER.kor exists and keeps its place; only the file that failed to open is taken off the list.
  EXPECT_EQ(t.window->document().RecentFiles(), std::vector<std::string>{other});
  t.window->Dispatch(command::kExit);
  // The whole record is compared with a default one, so no other setting may differ after this
  // close either.
  EXPECT_EQ(ReadSettings(t.SettingsPath()), StoredSettings{});
}

TEST(MainWindowTest, SavedProjectIsRememberedAndOpenedAgain) {
  TestWindow t;
  t.Load(ProjectBuilder().group("G").receive("R").build());
  const std::string path = (t.dir.path() + "/PLANT.kor").toStdString();
  t.prompter.files = {path};
  t.window->Dispatch(command::kSaveAs);
  t.window->Dispatch(command::kExit);
  ASSERT_FALSE(t.window->isVisible());
  EXPECT_EQ(ReadSettings(t.SettingsPath()).filePath, path);

  // This window has a directory and settings of its own, so it learns of the file only through the
  // file choice. The first window must stay alive until the end, since its temporary directory
  // holds the file and is removed with it.
  TestWindow again;
  again.prompter.files = {path};
  again.window->Dispatch(command::kOpen);
  EXPECT_EQ(test::ShownTitle(*again.window), "Kora Editor[PLANT.kor]");
  EXPECT_EQ(GroupEntries(Find<QComboBox>(again.window, "groupList")), QStringList{"G"});
  EXPECT_EQ(Rows(Find<QListWidget>(again.window, "receiveList")),
            (QStringList{"00 R", kAddRowText}));
  EXPECT_EQ(Find<QLabel>(again.window, "linkLabel")->text(), "LINK : KORA");
}

QStringList MenuTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) texts << action->text();
  return texts;
}

// The TYPE dialog at start may take the other layout than the reopened file's:
// the status bar says how the project will then be saved.
TEST(MainWindowTest, AStartUpLinkTypeOtherThanTheFilesIsNamedInTheStatusBar) {
  struct Case {
    const char* name;
    LinkType chosen;
    QString status;
  } const cases[] = {
      {"the file's", LinkType::Kora, ""},
      {"the other", LinkType::Korax, "The project will be saved in the KORAX layout."},
  };
  for (const Case& c : cases) {
    TestWindow t;
    const std::string given = SaveAt(t, "GIVEN.kor", ProjectBuilder().group("G").build());
    DialogScript script;
    script.Then(ChooseType(c.chosen));
    t.window->StartUp(given);
    EXPECT_EQ(t.window->StatusText(), c.status) << c.name;
  }
}

// A file passed to StartUp wins over the one in the settings. The two files differ in group name
// and layout, so the checks in the step can tell which of them was opened.
TEST(MainWindowTest, StartUpOpensTheFileGivenInPlaceOfTheLastProject) {
  TestWindow t;
  const std::string last = SaveAt(t, "LAST.kor", ProjectBuilder().group("OLD").build());
  const std::string given =
      SaveAt(t, "GIVEN.kor", ProjectBuilder().korax().group("NEW").receive("R0").build());
  StoredSettings settings;
  settings.filePath = last;
  settings.fileName = "LAST.kor";
  // Comes back as portIndex 2 below: a given file replaces the stored project, not the other
  // settings.
  settings.comPort = 2;
  ASSERT_TRUE(WriteSettings(t.SettingsPath(), settings));
  DialogScript script;
  script.Then([&](QDialog& dialog) {
    EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[GIVEN.kor]");
    EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")), QStringList{"NEW"});
    EXPECT_EQ(Find<QComboBox>(dialog, "typeList")->currentText(), "KORAX");
    QTest::mouseClick(Find<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
  });
  t.window->StartUp(given);
  EXPECT_EQ(script.opened, QStringList{"LinkTypeDialog"});
  EXPECT_TRUE(t.prompter.shown.empty());
  EXPECT_TRUE(t.prompter.fileRequests.empty());
  EXPECT_EQ(t.window->workspace().cpu.portIndex, 2);
  // LAST.kor is not listed, because it was named in the settings but not opened.
  EXPECT_EQ(t.window->document().RecentFiles(), std::vector<std::string>{given});

  // A given file that cannot be read leaves the project unnamed.
  TestWindow gone;
  // The settings still name LAST.kor, which exists. The title NONAME below thus shows that a given
  // file that fails does not fall back on the last project.
  ASSERT_TRUE(WriteSettings(gone.SettingsPath(), settings));
  const std::string missing = (gone.dir.path() + "/GONE.kor").toStdString();
  DialogScript cancel;
  cancel.Then(PressCancel());
  gone.window->StartUp(missing);
  EXPECT_EQ(gone.Messages(), std::vector<std::string>{"[" + missing + "] Can't Open File!"});
  EXPECT_EQ(test::ShownTitle(*gone.window), "Kora Editor[NONAME]");
}

TEST(MainWindowTest, RecentFilesOutliveTheRunAndAFileThatIsGoneLeavesThem) {
  TestWindow t;
  const std::string first = SaveAt(t, "FIRST.kor", ProjectBuilder().group("A").build());
  // The ampersand matters in the menu, where it would mark a mnemonic. The entry must show it
  // doubled, as A&&B.kor, while the list of files keeps the plain path.
  const std::string second = (t.dir.path() + "/A&B.kor").toStdString();
  t.prompter.files = {first};
  t.window->Dispatch(command::kOpen);
  t.prompter.files = {second};
  t.window->Dispatch(command::kSaveAs);
  // The newest file comes first, and each entry is numbered from 1 with the digit as its mnemonic.
  EXPECT_EQ(MenuTexts(t.window->menu().RecentMenu()),
            (QStringList{"&1 " + QString::fromStdString(second).replace("&", "&&"),
                         "&2 " + QString::fromStdString(first)}));
  t.window->Dispatch(command::kExit);

  TestWindow again;
  // Hands the settings of the first run to the second window, whose own directory is empty.
  // QFile::copy() does not overwrite, so this has to come before the second window writes a file
  // of its own.
  QFile::copy(QString::fromStdString(t.SettingsPath()),
              QString::fromStdString(again.SettingsPath()));
  DialogScript script;
  script.Then(PressCancel());
  again.window->StartUp();
  EXPECT_EQ(test::ShownTitle(*again.window), "Kora Editor[A&B.kor]");
  EXPECT_EQ(again.window->document().RecentFiles(), (std::vector<std::string>{second, first}));

  // Choosing one asks to save first, as Open does.
  again.window->workspace().project.modified = true;
  again.prompter.answers = {Answer::Cancel};
  // Index 1 is FIRST.kor, the older one. After Cancel the title still has A&B.kor.
  again.window->menu().RecentMenu()->actions().at(1)->trigger();
  EXPECT_EQ(test::ShownTitle(*again.window), "Kora Editor[A&B.kor]");
  again.prompter.answers = {Answer::No};
  again.window->menu().RecentMenu()->actions().at(1)->trigger();
  EXPECT_EQ(test::ShownTitle(*again.window), "Kora Editor[FIRST.kor]");
  // Opening a listed file moves it to the front, so the order is now the reverse and index 1
  // stands for A&B.kor.
  EXPECT_EQ(again.window->document().RecentFiles(), (std::vector<std::string>{first, second}));

  ASSERT_TRUE(QFile::remove(QString::fromStdString(second)));
  // The two save questions are cleared away, so that the check below sees the messages of the
  // failed open alone.
  again.prompter.shown.clear();
  again.window->menu().RecentMenu()->actions().at(1)->trigger();
  EXPECT_EQ(again.Messages(), std::vector<std::string>{"[" + second + "] Can't Open File!"});
  EXPECT_EQ(test::ShownTitle(*again.window), "Kora Editor[FIRST.kor]");
  // Lets the event loop finish what the triggered action left to it before the menu is read again.
  QCoreApplication::processEvents();
  EXPECT_EQ(MenuTexts(again.window->menu().RecentMenu()),
            QStringList{"&1 " + QString::fromStdString(first)});
  again.window->Dispatch(command::kExit);
  EXPECT_EQ(ReadRecentFiles(again.SettingsPath()), std::vector<std::string>{first});
}

TEST(MainWindowTest, DroppedProjectFileOpensAfterTheSaveQuestion) {
  TestWindow t;
  // The extension is in capitals, which a drop must accept as well as the small letters used
  // elsewhere.
  const std::string path = SaveAt(t, "DROP.KOR", ProjectBuilder().korax().group("D").build());
  t.Load(ProjectBuilder().group("MINE").group("OTHER").build());
  // A step to undo, which belongs to this project only.
  t.window->Dispatch(command::kDeleteGroup);
  ASSERT_TRUE(t.window->Action(command::kUndo)->isEnabled());
  t.prompter.shown.clear();
  // Dropped on the frame information text, the biggest part of the window: the
  // events go to the first widget under the point, upwards, that takes drops,
  // and on to its parents while they are refused.
  auto drop = [&](const QString& file) {
    QWidget* over = Find<QWidget>(t.window, "segmentText");
    const QPoint at = over->mapTo(t.window.get(), over->rect().center());
    // childAt() gives the innermost widget at the point, which is where the search upwards starts.
    QWidget* target = t.window->childAt(at);
    while (target != nullptr && !target->acceptDrops()) target = target->parentWidget();
    if (target == nullptr) return false;
    const QPointF local = target->mapFrom(t.window.get(), at);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As with a real drag, no drop follows an enter event that was refused. This is how notes.txt
    // ends, by its name alone, as no such file is made.
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    // The opening may be left to the event loop, so events are run before the caller looks at the
    // outcome.
    QCoreApplication::processEvents();
    return true;
  };
  EXPECT_FALSE(drop(t.dir.path() + "/notes.txt"));

  t.prompter.answers = {Answer::Cancel};
  // True means that the drop was accepted, not that the file was opened: the question comes
  // afterwards, and its Cancel keeps OTHER on the screen.
  ASSERT_TRUE(drop(QString::fromStdString(path)));
  EXPECT_EQ(t.Messages(), std::vector<std::string>{"This file is Modified. Save this file?"});
  EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")), QStringList{"OTHER"});

  t.prompter.answers = {Answer::No};
  ASSERT_TRUE(drop(QString::fromStdString(path)));
  EXPECT_EQ(test::ShownTitle(*t.window), "Kora Editor[DROP.KOR]");
  EXPECT_EQ(GroupEntries(Find<QComboBox>(t.window, "groupList")), QStringList{"D"});
  EXPECT_EQ(Find<QLabel>(t.window, "linkLabel")->text(), "LINK : KORAX");
  // Undoing the deletion of MINE here would apply a step of the old project to the new one.
  EXPECT_FALSE(t.window->Action(command::kUndo)->isEnabled())
      << "the steps of the project before are gone with it";
}

}  // namespace
}  // namespace kora
