// The Write and Read commands of the editor over an in-memory CPU.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../link/link_fixture.h"
#include "app/main_window.h"
#include "app/project_view.h"
#include "app/workspace.h"
#include "app_gui_support.h"
#include "image/module_image.h"
#include "image/project_file.h"
#include "link/transfer_choices.h"
#include "model/i18n.h"
#include "online/line_messages.h"
#include "online/online_dialogs.h"
#include "online/transfer_dialog.h"
#include "online/transfer_progress_dialog.h"
#include "project_builder.h"
#include "sim/cpu_simulator.h"

namespace kora {
namespace {

// The editor's workspace connected to a simulated CPU on the scripted peer.
struct Editor : test::LinkFixture {
  // Each request goes first to onRequest and then to the simulator, so a test's hook acts before
  // the answer exists: it can press Cancel or change what the module holds while the block is
  // still unanswered. When the simulator gives no answer, the peer gets an empty reply and stays
  // silent.
  Editor() {
    OpenPort();
    peer.responder = [this](const std::string& request) {
      if (onRequest) onRequest(request);
      const auto answer = sim.Answer(request);
      return answer ? ScriptedPort::Reply{{1, *answer}} : ScriptedPort::Reply{};
    };
    // The connection moves out of the fixture into the workspace, whose line the dialogs use. The
    // window fixtures below move it on again into their window's workspace, so it has one holder
    // at a time.
    workspace.cpu = std::move(cpu);
  }
  // Presses the action button of the Read/Write dialog with a slot and option,
  // then closes it.
  void Press(int slot, const char* option, std::optional<bool> verify = std::nullopt,
             const char* area = nullptr) {
    // Call this before the dialog is run. The zero timer fires once the dialog's own event loop
    // turns, and by then the dialog is the active modal widget. The arguments are captured by
    // value because Press has returned long before that.
    QTimer::singleShot(0, [this, slot, option, verify, area] {
      auto* dialog = qobject_cast<TransferDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QComboBox*>("slotList")->setCurrentIndex(slot);
      dialog->findChild<QRadioButton*>(option)->click();
      // Read before the area button is clicked, so it tells which area the dialog itself offered
      // and not the one the test picks next.
      alternateShown = dialog->findChild<QRadioButton*>("areaAlternate")->isChecked();
      if (area != nullptr) dialog->findChild<QRadioButton*>(area)->click();
      // The box's state is recorded before it is set, which lets a test see whether the last
      // choice was remembered. Without a verify argument the box stays as the dialog opened it.
      auto* verifyBox = dialog->findChild<QCheckBox*>("verifyBox");
      verifyShown = !verifyBox->isHidden();
      verifyChecked = verifyBox->isChecked();
      if (verify) verifyBox->setChecked(*verify);
      // Taken after slot, option, area and verify are set and before the press, so the text
      // belongs to the choices about to be written.
      scopeShown = dialog->findChild<QLabel*>("scopeLabel")->text().toStdString();
      // The click returns when the transfer is over, because the transfer runs its event loop
      // inside it. The lines below therefore see the state after the transfer, with the dialog
      // still open.
      dialog->findChild<QPushButton*>("actionButton")->click();
      imageTargetDuring = workspace.imageTarget;
      auto* result = dialog->findChild<QLabel*>("resultLabel");
      // An empty string stands for no result on show, so a test can tell a plain completion from a
      // cancel that left a message.
      resultShown = result->isVisibleTo(dialog) ? result->text().toStdString() : "";
      // Shown whole: the line wraps to as many lines as its text needs.
      resultWhole =
          result->wordWrap() && result->height() >= result->heightForWidth(result->width());
      // Closes the dialog, which stays open after a transfer. Without this click the Run...Dialog
      // call in the test would not return.
      dialog->findChild<QPushButton*>("cancelButton")->click();
    });
  }
  // Joins title and text of each message as "title: text", in the order shown, so that one
  // comparison checks the wording, the order and that nothing else was shown.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : prompter.shown) texts.push_back(m.title + ": " + m.text);
    return texts;
  }

  // Keeps what was written to its slots for the life of the fixture, so a later Read or Compare in
  // the same test sees the earlier writes.
  sim::CpuSimulator sim;
  Workspace workspace;
  // Called with the raw request before the simulator answers it. An empty function is skipped, so
  // a test can switch its hook off by assigning nullptr.
  std::function<void(const std::string&)> onRequest;
  // Where the workspace's images pointed after the transfer but before the dialog closed; the
  // tests compare it with the value after closing.
  ImageTarget imageTargetDuring = ImageTarget::File;
  bool verifyShown = false;
  bool verifyChecked = false;   // as the dialog opened
  bool alternateShown = false;  // as the dialog opened
  std::string scopeShown;       // what the Write dialog says it writes, as pressed
  std::string resultShown;      // what it said a write left behind, after the press
  bool resultWhole = false;
};

// The lines of the differences dialog once it opens, which it then closes.
struct DifferencesSeen {
  // Polls, because the differences dialog opens from inside a running compare or verify at a
  // moment the test cannot name. The object must exist before the command is run, and its timer
  // fires in the event loops of the modal dialogs.
  DifferencesSeen() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* dialog = QApplication::activeModalWidget();
      // The Read/Write dialog is modal too and is often the active one when the timer fires, so
      // the object name decides which dialog is meant.
      if (dialog == nullptr || dialog->objectName() != "DifferencesDialog") return;
      title = dialog->windowTitle().toStdString();
      const QString text = dialog->findChild<QPlainTextEdit*>("differenceText")->toPlainText();
      for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        lines.push_back(line.toStdString());
      // Ends the modal dialog so that the command which opened it can go on; otherwise the test
      // would wait here for a user.
      qobject_cast<QDialog*>(dialog)->reject();
    });
    timer.start(5);
  }
  QTimer timer;
  std::string title;
  std::vector<std::string> lines;
};

// One group with a send and a receive frame. The ttl of 99 differs from the default of 50, so a
// read or a verify shows whether the basic parameters really travelled.
Project Sample() {
  BasicParameters parameters;
  parameters.ttl = 99;
  return test::ProjectBuilder()
      .parameters(parameters)
      .group("G1")
      .send("S1", true)
      .constHex("0102")
      .receive("R1")
      .immediateResponse("S1")
      .array(4)
      .build();
}

// A project whose frame data takes many write blocks.
Project ManyBlocks() {
  // Six send frames, S0 to S5, in one group. Written in full the project takes 2 blocks of basic
  // parameters and 18 blocks of frame data, the numbers on which the cancel tests count.
  test::ProjectBuilder builder;
  builder.group("G1");
  for (int f = 0; f < 6; ++f) builder.send("S" + std::to_string(f)).constHex("0102030405060708");
  return builder.build();
}

// Turns a project into the bytes of its file, so two projects can be compared by content without
// naming their fields. A project that cannot be converted gives an empty block.
Block FileBytes(Project project) {
  RecordingPrompter prompter;
  return ProjectFileBytes(project, prompter).value_or(Block{});
}

// The round trip: a write into slot 2, then a read from it into an emptied project, must give the
// same file bytes. No answers are queued, so the prompter's default lets both questions pass.
TEST(WriteCommand, WritesAllThenReadGivesItBack) {
  Editor editor;
  editor.workspace.project = Sample();
  editor.Press(2, "optionAll");
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_EQ(editor.Texts(),
            (std::vector<std::string>{"Write: Write basic parameters and frame data?",
                                      "Transfer Frame Data: Completed."}))
      << "one \"Completed.\" for the whole write";
  // The stop request goes ahead of the blocks and names slot 02. In these literals the letter z
  // ends the \x02 escape, as it is no hex digit; a digit or a letter from a to f in its place
  // would be taken into the escape.
  EXPECT_EQ(editor.peer.requests.front(), "\x02z102006D\x03");
  // The images point at the module while the dialog is open and go back to the file when it
  // closes, and the two images made for the transfer are dropped with it.
  EXPECT_EQ(editor.imageTargetDuring, ImageTarget::Module);
  EXPECT_EQ(editor.workspace.imageTarget, ImageTarget::File);
  EXPECT_FALSE(editor.workspace.images.paraImage.has_value());
  EXPECT_FALSE(editor.workspace.images.frameImage.has_value());
  EXPECT_EQ(editor.workspace.writeTarget.slot, 2);
  EXPECT_EQ(editor.workspace.writeTarget.option, TransferOption::All);
  EXPECT_FALSE(editor.workspace.project.modified) << "a write changes nothing";

  editor.prompter.shown.clear();
  // Emptied first, so that whatever the comparison at the end finds must have come from the
  // module.
  editor.workspace.project = Project{};
  editor.Press(2, "optionAll");
  EXPECT_EQ(RunReadDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter),
            TransferOutcome::Done);
  EXPECT_EQ(editor.Texts(), (std::vector<std::string>{"Read: Read basic parameters and frame data?",
                                                      "Receive Basic Parameters: Completed.",
                                                      "Receive Frame Data: Completed."}));
  EXPECT_TRUE(editor.workspace.project.modified);
  EXPECT_EQ(editor.workspace.readTarget.slot, 2);
  EXPECT_EQ(FileBytes(editor.workspace.project), FileBytes(Sample()));
}

// A cancel says in the Write dialog, whole and in the session's language, what
// the module was left with, wherever it lands: within a block, between the
// basic parameters and the frames, or after the last block, in the verify.
TEST(WriteCommand, ACancelSaysWhatTheModuleWasLeftWith) {
  // With 2 parameter blocks and 18 frame blocks, block 2 ends the parameters, block 10 is frame
  // block 8 (10 - 2), block 20 is the last one written, and block 21 is the first read of the
  // verify. Changing ManyBlocks moves these borders.
  struct Case {
    const char* name;
    int at;  // the write or read block at which Cancel is pressed
    bool verify;
    const char* english;
  } const cases[] = {
      {"in the basic parameters", 1, false,
       "Write cancelled after 1 of 2 blocks; the module's basic parameters may be incomplete."},
      {"after the basic parameters", 2, false,
       "Write cancelled after the basic parameters; the frames were not written."},
      {"in the frames", 10, false,
       "Write cancelled after 8 of 18 blocks; the module's frame area may be incomplete."},
      {"at the last frame block", 20, true, "Written in full; the verify was cancelled."},
      {"in the verify", 21, true, "Written in full; the verify was cancelled."},
  };
  for (const Language language : {Language::English, Language::Korean}) {
    // The translators belong to the application and not to the editor, so the language is set
    // before the dialogs of this pass are built.
    InstallTranslators(language);
    for (const Case& c : cases) {
      Editor editor;
      editor.workspace.project = ManyBlocks();
      int blocks = 0;
      editor.onRequest = [&](const std::string& request) {
        // Position 0 holds the start byte, so the command begins at 1. The count goes up for write
        // and read blocks alone, since a request of another kind returns before the increment is
        // reached; the test then acts on exactly the one block asked for.
        if ((request.compare(1, 2, "z2") != 0 && request.compare(1, 2, "z4") != 0) ||
            ++blocks != c.at)
          return;
        // The progress dialog is looked up among the top-level widgets, since the test holds no
        // pointer to it. The click comes before the block is answered, yet that block still counts
        // as written: a cancel at block 1 reports "1 of 2".
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (auto* progress = qobject_cast<TransferProgressDialog*>(widget);
              progress && progress->isVisible())
            progress->findChild<QPushButton*>("cancelButton")->click();
        }
      };
      // Stands in for the status bar: it keeps the text that the line tells its observers, which
      // must be the same text as in the dialog.
      struct : LineObserver {
        void LeftBehind(const std::string& text) override { told = text; }
        std::string told;
      } statusBar;
      editor.workspace.line.AddObserver(&statusBar);
      editor.Press(0, "optionAll", c.verify);
      RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
      // The observer is destroyed before the editor and its line, so it has to be taken off the
      // line before this scope ends.
      editor.workspace.line.RemoveObserver(&statusBar);
      const std::string row = LanguageKey(language) + " " + c.name;
      EXPECT_EQ(editor.resultShown, statusBar.told) << row;
      EXPECT_TRUE(editor.resultWhole) << row;
      if (language == Language::English) {
        EXPECT_EQ(editor.resultShown, c.english) << row;
      } else {
        // The Korean wording is not spelled out here. The test asks that no English "Write" is
        // left in it, and that it is not empty, since an empty text would pass the first check as
        // well.
        EXPECT_EQ(QString::fromStdString(editor.resultShown).contains("Write"), false) << row;
        EXPECT_FALSE(editor.resultShown.empty()) << row;
      }
      // The word is looked up through the same translation as the messages, so the check also
      // holds in the Korean pass: a cancelled write must not report completion anywhere.
      for (const std::string& text : editor.Texts())
        EXPECT_EQ(text.find(Translate("Link", "Completed.")), std::string::npos) << row << text;
    }
  }
  // Put back because the translators outlive this test and the others compare English texts.
  InstallTranslators(Language::English);
}

// Slot, option and verify are kept beside the project file, which does not
// change, and come back with the project in the next run; the dialog says in
// words what the option writes.
TEST(WriteCommand, TheChoicesComeBackWithTheProject) {
  // Two windows, one after the other, play two runs of the program with the same settings file.
  // They share one simulated CPU, which is handed from window to window through the editor's
  // workspace.
  Editor editor;
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/PLANT.kor").toStdString();
  {
    Project project = Sample();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const Block bytes = FileBytes(project);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }
  // Reads the file afresh on each call; the bytes from before the write are compared with those
  // after it to show that the choices were stored elsewhere.
  const auto fileBytes = [&] {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray before = fileBytes();
  const std::string settings = (dir.path() + "/Kora32.ini").toStdString();
  // A reference to the place where the connection rests between the two windows. It is moved back
  // there before the first window is destroyed, or it would go down with that window.
  CpuConnection& cpu = editor.workspace.cpu;
  {
    MainWindow window(editor.prompter, settings);
    window.workspace().cpu = std::move(cpu);
    window.OpenFile(path);
    window.RefreshOnlineState();
    editor.Press(3, "optionAll", true);
    window.Dispatch(command::kWrite);
    EXPECT_EQ(editor.scopeShown, "Writes the basic parameters and the frames.");
    EXPECT_EQ(editor.Texts().back(), "Transfer Frame Data: Completed. Verified.");
    cpu = std::move(window.workspace().cpu);
  }
  EXPECT_EQ(fileBytes(), before) << "the project file is left as it was";
  ASSERT_TRUE(ReadTransferChoices(path).has_value());

  MainWindow window(editor.prompter, settings);
  window.workspace().cpu = std::move(cpu);
  window.RefreshOnlineState();
  // A copy, taken before the file is opened, while the reference below follows the workspace. Slot
  // 0 here and slot 3 after OpenFile show that the choice came with the project and not with the
  // settings file.
  const TransferTarget fresh = window.workspace().writeTarget;
  EXPECT_EQ(fresh.slot, 0);
  window.OpenFile(path);
  const TransferTarget& kept = window.workspace().writeTarget;
  EXPECT_EQ(kept.slot, 3);
  EXPECT_EQ(kept.option, TransferOption::All);
  EXPECT_TRUE(kept.verify);

  // The cases build on each other in one window: the first leaves the frames as they were written,
  // the second changes one. A write of the basic parameters alone then has to warn that the frames
  // in the module are out of date.
  struct Case {
    const char* name;
    bool changeFrames;
    const char* scope;
  } const cases[] = {
      {"frames as written", false, "Writes the basic parameters only."},
      {"frames changed since", true,
       "Writes the basic parameters only: the frames, changed since they were last written, "
       "are not written."},
  };
  for (const Case& c : cases) {
    // The second letter of the first frame's name becomes X, so "S1" turns into "SX"; one
    // character is enough to make the frames differ from the last write.
    if (c.changeFrames) window.workspace().project.groups[0].frames[0]->name[1] = 'X';
    editor.Press(3, "optionBasic", false);
    window.Dispatch(command::kWrite);
    EXPECT_EQ(editor.scopeShown, c.scope) << c.name;
  }
}

TEST(WriteCommand, FrameAreaIsChosenInTheDialogPrimaryFirst) {
  // The dialog opens with the workspace's frame area, and the test then writes the other one, so
  // both the preset and the user's choice are checked for both areas.
  for (const FrameArea opened : {FrameArea::Primary, FrameArea::Alternate}) {
    Editor editor;
    editor.workspace.project = Sample();
    editor.workspace.frameArea = opened;
    bool primaryShown = false;
    // Press is not used here because the area to click depends on what the dialog shows when it
    // opens.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TransferDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      primaryShown = dialog->findChild<QRadioButton*>("areaPrimary")->isChecked();
      // The other area is the one written.
      dialog->findChild<QRadioButton*>("optionFrames")->click();
      dialog->findChild<QRadioButton*>(primaryShown ? "areaAlternate" : "areaPrimary")->click();
      dialog->findChild<QPushButton*>("actionButton")->click();
      dialog->findChild<QPushButton*>("cancelButton")->click();
    });
    RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
    EXPECT_EQ(primaryShown, opened == FrameArea::Primary);
    // The written area is the opposite of the shown one: with primary preset the alternate area is
    // written, which is 22 on the line; otherwise it is the primary, 44.
    const std::string kind = primaryShown ? "22" : "44";
    // Request 0 is the stop request, so the first block is request 1. The size is asserted first
    // because the next line indexes into the list.
    ASSERT_GE(editor.peer.requests.size(), 2u);
    EXPECT_EQ(editor.peer.requests[1].substr(0, 7), "\x02z200" + kind) << kind;
  }
}

TEST(WriteCommand, CancelInTheProgressDialogSendsTheAbort) {
  Editor editor;
  editor.workspace.project = ManyBlocks();
  int writes = 0;
  editor.onRequest = [&](const std::string& request) {
    // Cancel is pressed at the second write block. The test on the command comes first, so the
    // stop request does not raise the count.
    if (request.compare(1, 2, "z2") != 0 || ++writes != 2) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* progress = qobject_cast<TransferProgressDialog*>(widget);
          progress && progress->isVisible())
        progress->findChild<QPushButton*>("cancelButton")->click();
    }
  };
  editor.Press(0, "optionFrames");
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_EQ(editor.Texts(), std::vector<std::string>{"Write: Write frame data?"});
  // Four requests: the stop, blocks 00 and 01, and the abort. The abort goes out in place of the
  // third block and carries that block's sequence number, 02, as its last two digits here.
  ASSERT_EQ(editor.peer.requests.size(), 4u);
  EXPECT_EQ(editor.peer.requests[3].substr(0, 11), "\x02z*00441102");
}

TEST(WriteCommand, CancelledQuestionSendsNothing) {
  Editor editor;
  editor.workspace.project = Sample();
  // A slot other than the one pressed, so the final check can tell a choice newly kept from one
  // left over.
  editor.workspace.writeTarget.slot = 6;
  // Answers are taken in order, so this one meets the question whether to write. Nothing may reach
  // the line before it, not even the stop request.
  editor.prompter.answers.push_back(Answer::Cancel);
  editor.Press(1, "optionBasic");
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_TRUE(editor.peer.requests.empty());
  EXPECT_EQ(editor.workspace.writeTarget.slot, 1) << "kept from the press, before the question";
}

// One slot goes through a verified write, a second write that shows the verify choice remembered,
// a compare with one changed frame, and a compare after the change is taken back.
TEST(CompareCommand, VerifiedWriteThenCompareFindsTheOneChangedFrame) {
  Editor editor;
  editor.workspace.project = Sample();
  editor.Press(2, "optionAll", true);
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_TRUE(editor.verifyShown);
  EXPECT_FALSE(editor.verifyChecked);
  EXPECT_EQ(editor.Texts(),
            (std::vector<std::string>{"Write: Write basic parameters and frame data?",
                                      "Transfer Frame Data: Completed. Verified."}));
  // The choice is remembered for the next Write.
  editor.Press(2, "optionAll");
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_TRUE(editor.verifyChecked);

  // The compare sends nothing but the reads, and changes nothing of the project.
  Project& project = editor.workspace.project;
  // The editor now says SX where the module still holds S1. The modified mark is cleared by hand
  // afterwards, so that a compare which set it would be noticed.
  project.groups[0].frames[0]->name[1] = 'X';
  project.modified = false;
  const Block before = FileBytes(project);
  editor.peer.requests.clear();
  editor.prompter.shown.clear();
  {
    // Must be alive before the compare runs, as it both records the differences dialog and closes
    // it. In its lines the editor's value stands on the left and the module's on the right.
    DifferencesSeen seen;
    editor.Press(2, "optionAll");
    RunCompareDialog(nullptr, editor.workspace.line, editor.workspace.Job(),
                     editor.workspace.compareTarget, editor.prompter);
    EXPECT_FALSE(editor.verifyShown);
    EXPECT_EQ(seen.title, "Compare with Module");
    EXPECT_EQ(seen.lines,
              (std::vector<std::string>{"group \"G1\", frame 00 SX: name: \"SX\" -> \"S1\""}));
  }
  EXPECT_TRUE(editor.prompter.shown.empty()) << editor.Texts().front();
  EXPECT_EQ(FileBytes(project), before);
  EXPECT_FALSE(project.modified);
  EXPECT_EQ(editor.workspace.compareTarget.slot, 2);
  EXPECT_EQ(editor.workspace.readTarget.slot, 0) << "the Read dialog keeps its own choice";
  // With the read command and slot 02 in front of each request, the compare has sent no stop and
  // no write.
  for (const std::string& request : editor.peer.requests)
    EXPECT_EQ(request.substr(0, 5), "\x02z402") << request;

  // Takes the change back, S1 again, so the same module now compares as equal and a message takes
  // the place of the differences dialog.
  project.groups[0].frames[0]->name[1] = '1';
  editor.Press(2, "optionFrames");
  RunCompareDialog(nullptr, editor.workspace.line, editor.workspace.Job(),
                   editor.workspace.compareTarget, editor.prompter);
  EXPECT_EQ(editor.Texts(), std::vector<std::string>{
                                "Compare with Module: The module holds the same configuration."});
}

// A write cancelled part way leaves its area incomplete; Compare of that area
// says that the module holds no valid configuration, and the other area is as
// it was. Compare and Read choose the area and remember it.
TEST(CompareCommand, ACancelledWriteLeavesItsAreaWithoutAValidConfiguration) {
  Editor editor;
  editor.workspace.project = ManyBlocks();
  // Both areas of slot 1 first get a whole, valid write, so that what the compares find later is
  // due to the cancelled write alone.
  for (const char* area : {"areaPrimary", "areaAlternate"}) {
    editor.Press(1, "optionFrames", std::nullopt, area);
    RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  }
  editor.prompter.shown.clear();
  int writes = 0;
  editor.onRequest = [&](const std::string& request) {
    if (request.compare(1, 2, "z2") != 0 || ++writes != 2) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* progress = qobject_cast<TransferProgressDialog*>(widget);
          progress && progress->isVisible())
        progress->findChild<QPushButton*>("cancelButton")->click();
    }
  };
  // Changed before the write that is cancelled. The primary area keeps the old name, which the
  // later compare with that area shows as SX against S0.
  editor.workspace.project.groups[0].frames[0]->name[1] = 'X';
  editor.Press(1, "optionFrames", std::nullopt, "areaAlternate");
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  ASSERT_EQ(editor.Texts(), std::vector<std::string>{"Write: Write frame data?"});
  EXPECT_EQ(editor.prompter.shown[0].detail, "Slot 1, alternate area.");
  // The hook has done its work; from here on the requests go straight to the simulator.
  editor.onRequest = nullptr;
  // The user turns to Compare a moment later, when the abort's answer has come.
  editor.clock.Advance(10);

  editor.prompter.shown.clear();
  editor.peer.requests.clear();
  editor.Press(1, "optionFrames", std::nullopt, "areaAlternate");
  RunCompareDialog(nullptr, editor.workspace.line, editor.workspace.Job(),
                   editor.workspace.compareTarget, editor.prompter);
  ASSERT_EQ(editor.prompter.shown.size(), 1u);
  // A search from the end that may start no later than position 0 is a test for the beginning of
  // the text. The checksum behind it is left open.
  EXPECT_EQ(editor.prompter.shown[0].text.rfind(
                "The module holds no valid frame configuration: checksum 0x", 0),
            0u)
      << editor.prompter.shown[0].text;
  EXPECT_EQ(editor.peer.requests.front().substr(0, 7), "\x02z40122") << "the alternate area";
  EXPECT_EQ(editor.workspace.compareTarget.area, FrameArea::Alternate);

  editor.prompter.shown.clear();
  DifferencesSeen seen;
  // Chooses the primary area, though the dialog opens with the alternate one, which the compare
  // before had kept.
  editor.Press(1, "optionFrames", std::nullopt, "areaPrimary");
  RunCompareDialog(nullptr, editor.workspace.line, editor.workspace.Job(),
                   editor.workspace.compareTarget, editor.prompter);
  EXPECT_TRUE(editor.alternateShown) << "the last compare's area comes first";
  EXPECT_EQ(seen.lines,
            (std::vector<std::string>{"group \"G1\", frame 00 SX: name: \"SX\" -> \"S0\""}))
      << "the primary area holds the whole first write";

  editor.peer.requests.clear();
  // The project is emptied so that its one group can have come only from the read of the primary
  // area.
  editor.workspace.project = Project{};
  editor.Press(1, "optionFrames", std::nullopt, "areaPrimary");
  EXPECT_EQ(RunReadDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter),
            TransferOutcome::Done);
  EXPECT_EQ(editor.peer.requests.front().substr(0, 7), "\x02z40144");
  EXPECT_EQ(editor.workspace.readTarget.area, FrameArea::Primary);
  EXPECT_EQ(editor.workspace.project.groupCount(), 1);
}

// A verified write of the basic parameters alone ends as one of frames does.
TEST(CompareCommand, AVerifiedWriteOfTheBasicParametersSaysVerified) {
  Editor editor;
  editor.workspace.project = Sample();
  editor.Press(2, "optionBasic", true);
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_EQ(editor.Texts(),
            (std::vector<std::string>{"Write: Write basic parameters?",
                                      "Transfer Basic Parameters: Completed. Verified."}));
  // Basic parameters have no primary or alternate area, so the detail names the slot alone, where
  // a frame write also names its area.
  EXPECT_EQ(editor.prompter.shown[0].detail, "Slot 2.");
}

// A module that holds something else when read back: the verified write ends
// with the list of differences instead of its last "Completed.".
TEST(CompareCommand, AVerifiedWriteListsWhatTheModuleHoldsOtherwise) {
  Editor editor;
  editor.workspace.project = Sample();
  // The first read block of the verify for slot 02 and parameter block 11 triggers the swap. As
  // the hook runs before the simulator answers, the verify reads default parameters instead of
  // those just written, and ttl, the one value Sample sets apart, shows 99 against 50.
  editor.onRequest = [&](const std::string& request) {
    if (request.compare(1, 2, "z4") == 0 && request.compare(3, 4, "0211") == 0)
      editor.sim.Store(2, "11", BuildParaBlock(Project{}));
  };
  DifferencesSeen seen;
  editor.Press(2, "optionBasic", true);
  RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
  EXPECT_EQ(editor.Texts(), std::vector<std::string>{"Write: Write basic parameters?"});
  EXPECT_EQ(seen.title, "Verify");
  EXPECT_EQ(seen.lines, std::vector<std::string>{"parameters.ttl: 99 -> 50"});
}

// A module written as KORAX, read and compared with the editor set to KORA.
TEST(CompareCommand, TheOtherLayoutIsNamedAndOfferedToSwitch) {
  const std::string question =
      "Kora Editor: The module holds a KORAX configuration; the editor is set to KORA.\n\n"
      "Switch the link type to KORAX?";
  struct Case {
    const char* name;
    bool compare;
    Answer answer;
  } const cases[] = {{"readNo", false, Answer::No},
                     {"readYes", false, Answer::Yes},
                     {"compareNo", true, Answer::No},
                     {"compareYes", true, Answer::Yes}};
  // The slot is written with the link type at KORAX and the editor is then turned back to KORA, so
  // the module's layout no longer fits the editor's. Yes must switch the type and finish the
  // command; No must leave both as they are.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor;
    editor.workspace.project = Sample();
    editor.workspace.project.linkType = LinkType::Korax;
    editor.Press(1, "optionAll");
    RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
    // The reference stays good across the assignment below, since the project is overwritten in
    // place. For a compare the contents stay, so that after the switch both sides are equal.
    Project& project = editor.workspace.project;
    if (!c.compare) project = Project{};
    project.linkType = LinkType::Kora;
    editor.peer.requests.clear();
    editor.prompter.shown.clear();
    // A Read asks first; a compare does not.
    editor.prompter.answers = {c.answer};
    // The read's opening question takes the first answer, so the answer about the layout has to be
    // the second; for the same reason that question is found at index 1 of the shown messages for
    // a read and at 0 for a compare.
    if (!c.compare) editor.prompter.answers.push_front(Answer::Ok);
    editor.Press(1, "optionAll");
    if (c.compare) {
      RunCompareDialog(nullptr, editor.workspace.line, editor.workspace.Job(),
                       editor.workspace.compareTarget, editor.prompter);
    } else {
      (void)RunReadDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
    }
    const std::vector<std::string> texts = editor.Texts();
    ASSERT_GE(texts.size(), 1u);
    EXPECT_EQ(texts[c.compare ? 0 : 1], question);
    EXPECT_EQ(project.linkType, c.answer == Answer::Yes ? LinkType::Korax : LinkType::Kora);
    if (c.answer == Answer::No) {
      // The read ends at the answer that named the layout.
      EXPECT_EQ(editor.peer.requests.size(), 1u);
      EXPECT_EQ(texts.size(), c.compare ? 1u : 2u);
    } else if (c.compare) {
      EXPECT_EQ(texts.back(), "Compare with Module: The module holds the same configuration.");
    } else {
      EXPECT_EQ(texts.back(), "Receive Frame Data: Completed.");
      EXPECT_EQ(project.groupCount(), 1);
    }
  }
}

// The block requests on the line with a sub-command, in order: the sequence
// number of each ("00", "01", ...).
std::vector<std::string> Sequences(const std::vector<std::string>& requests, char sub) {
  std::vector<std::string> sequences;
  for (const std::string& r : requests) {
    // Shorter requests are skipped because the cut at position 9 needs two digits there, thus 11
    // characters in all.
    if (r.size() < 11 || r[1] != 'z' || r[2] != sub) continue;
    // Read requests carry the sequence number right behind slot and area, at position 7; writes
    // and aborts carry two more digits before it. The abort "z*00441102" behind its start byte
    // therefore gives "02".
    sequences.push_back(sub == '4' ? r.substr(7, 2) : r.substr(9, 2));
  }
  return sequences;
}

// "00", "01", ... as the sequence numbers go on the line.
std::vector<std::string> CountUp(size_t n) {
  std::vector<std::string> run;
  // Two hex digits per number, so index 17 gives "11". The cast to one byte limits the run to 256
  // different numbers.
  for (size_t i = 0; i < n; ++i) run.push_back(EncodeHexByte(static_cast<uint8_t>(i)));
  return run;
}

// One unbroken run of sequence numbers from 00, of more than one block.
void ExpectOneRun(const std::vector<std::string>& sequences, const char* name) {
  // An empty list would equal a run of length zero, so without this check a transfer that sent no
  // blocks would pass.
  EXPECT_GT(sequences.size(), 1u) << name;
  EXPECT_EQ(sequences, CountUp(sequences.size())) << name;
}

TEST(WriteCommand, EverythingPressedDuringATransferStartsNothing) {
  struct Case {
    const char* name;
    bool write;
  } const cases[] = {{"write", true}, {"read", false}};
  // While the transfer runs, the test presses the action button, Escape and Cancel and starts a
  // write directly on the line. The blocks must still form one unbroken run and the messages be
  // those of a single transfer.
  for (const Case& c : cases) {
    Editor editor;
    editor.workspace.project = ManyBlocks();
    if (!c.write) {
      // The module holds the frames that the read fetches.
      editor.Press(0, "optionFrames");
      RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
      editor.workspace.project = Project{};
      editor.peer.requests.clear();
      editor.prompter.shown.clear();
    }
    const char sub = c.write ? '2' : '4';
    bool clicked = false;
    bool buttonsOff = false;
    bool dialogStayed = false;
    editor.onRequest = [&](const std::string& request) {
      // Acts once, on the first block of the transfer under test; the later blocks pass through
      // untouched.
      if (clicked || request.size() < 3 || request[2] != sub) return;
      clicked = true;
      // Delivered at the point between the first and the second block.
      QTimer::singleShot(0, [&] {
        // This runs from the event loop and not inside the request, so the presses arrive as a
        // user's would. The variables it captures by reference live on, as the dialog call further
        // down has not returned yet.
        auto* dialog = qobject_cast<TransferDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* action = dialog->findChild<QPushButton*>("actionButton");
        auto* cancel = dialog->findChild<QPushButton*>("cancelButton");
        buttonsOff = !action->isEnabled() && !cancel->isEnabled();
        // The mouse click sends real events to the button, while click() calls it directly; both
        // must do nothing while it is disabled.
        QTest::mouseClick(action, Qt::LeftButton);
        action->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(cancel, Qt::LeftButton);
        dialogStayed = dialog->isVisible();
        // A second start from elsewhere is refused as well.
        PromptedLine events(editor.prompter);
        EXPECT_EQ(
            editor.workspace.line.Write(editor.workspace.Job(), TransferTarget{}, events).outcome,
            TransferOutcome::Refused);
      });
    };
    editor.Press(0, "optionFrames");
    if (c.write) {
      RunWriteDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
    } else {
      (void)RunReadDialog(nullptr, editor.workspace.line, editor.workspace.Job(), editor.prompter);
    }
    EXPECT_TRUE(clicked) << c.name;
    EXPECT_TRUE(buttonsOff) << c.name;
    EXPECT_TRUE(dialogStayed) << c.name;
    const auto& requests = editor.peer.requests;
    // A second start would have sent its own stop request. A write sends one and a read sends
    // none.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.compare(1, 2, "z1") == 0; }),
              c.write ? 1 : 0)
        << c.name << ": one stop request";
    ExpectOneRun(Sequences(requests, sub), c.name);
    EXPECT_EQ(editor.Texts(),
              (std::vector<std::string>{
                  c.write ? "Write: Write frame data?" : "Read: Read frame data?",
                  c.write ? "Transfer Frame Data: Completed." : "Receive Frame Data: Completed."}))
        << c.name;
    EXPECT_EQ(editor.workspace.line.State(), LineState::Idle) << c.name;
  }
}

// The editor's main window over the simulated CPU, with a Write under way.
struct WindowDuringWrite : Editor {
  // The window is given a settings file inside the temporary directory, so dir has to be declared
  // before window: members are built in that order. Window is also destroyed first, while the
  // directory and the simulator of the base still exist.
  WindowDuringWrite() : window(prompter, (dir.path() + "/Kora32.ini").toStdString()) {
    window.workspace().cpu = std::move(workspace.cpu);
    window.workspace().project = ManyBlocks();
    // Marked as saved, so that closing the window asks about the running transfer and not about
    // saving as well.
    window.workspace().project.modified = false;
    window.RefreshOnlineState();
    window.show();
  }
  // Runs Write... for the frames, doing `during` between the first two blocks.
  void Write(std::function<void()> during) {
    // A local is enough for the flag, since the hook uses it while the Dispatch at the end of this
    // function is still running.
    bool started = false;
    onRequest = [this, during, &started](const std::string& request) {
      if (started || request.compare(1, 2, "z2") != 0) return;
      started = true;
      // Posted to the event loop instead of being called here, so `during` does not run inside the
      // answer to the first block. Cursor and status text are sampled before it, because it may
      // close the window.
      QTimer::singleShot(0, [this, during] {
        busyCursor = QApplication::overrideCursor() != nullptr &&
                     QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        statusText = window.StatusText();
        during();
      });
    };
    // Unlike Press, this must cope with a dialog that was closed during the transfer. It therefore
    // notes whether the dialog is still visible after the action click, and closes it only then.
    QTimer::singleShot(0, [this] {
      auto* dialog = qobject_cast<TransferDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QRadioButton*>("optionFrames")->click();
      dialog->findChild<QPushButton*>("actionButton")->click();
      dialogOpenAfterWrite = dialog->isVisible();
      // Still open: close it as the user would.
      if (dialogOpenAfterWrite) dialog->findChild<QPushButton*>("cancelButton")->click();
    });
    window.Dispatch(command::kWrite);
  }
  // Looks at the top-level widgets of the whole application, so a forgotten progress or message
  // window counts too.
  bool AnyWindowShown() const {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) return true;
    return false;
  }

  QTemporaryDir dir;
  MainWindow window;
  bool busyCursor = false;
  bool dialogOpenAfterWrite = false;
  QString statusText;
};

// The same question is expected whether the main window, the Exit command or the Write dialog is
// closed during a transfer.
const Message kCloseQuestion{MessageIcon::Question, "Kora Editor",
                             "A transfer is running. Cancel it and close?"};

TEST(CloseDuringWrite, YesCancelsAtTheNextBlockThenClosesAndReleasesThePort) {
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> close;
  } const cases[] = {
      {"exit", [](MainWindow& w) { w.Dispatch(command::kExit); }},
      {"windowClose", [](MainWindow& w) { w.close(); }},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, since each way of closing ends the window and releases the port.
    WindowDuringWrite t;
    // Run as the program runs: its event loop ends with its last window.
    QTimer::singleShot(0, &t.window, [&] {
      // Write is started from within the application's event loop, and returns after the window
      // has gone; exec() below then ends because no window is left.
      t.Write([&] {
        // Commands from the main window are refused while the write runs.
        t.window.Dispatch(command::kConnect);
        t.window.Dispatch(command::kOpen);
        c.close(t.window);
      });
    });
    // Stops a run that hangs, with a code that the next line tells from a normal end. The window
    // is the timer's context, so the timer dies with it and cannot end the next case.
    QTimer::singleShot(10000, &t.window, [] { QApplication::exit(2); });
    EXPECT_EQ(QApplication::exec(), 0) << c.name << ": the program ends";
    // The write question and the close question, nothing else: the refused Connect and Open show
    // no message of their own.
    ASSERT_EQ(t.prompter.shown.size(), 2u) << c.name;
    EXPECT_EQ(t.prompter.shown[1], kCloseQuestion) << c.name;
    EXPECT_TRUE(t.prompter.fileRequests.empty()) << c.name << ": Open did not start";
    const auto& requests = t.peer.requests;
    // One block was written, number 00. The abort then goes out with number 01, and being the last
    // request on the line it shows that the port was not released before it was sent.
    EXPECT_EQ(Sequences(requests, '2'), CountUp(1)) << c.name;
    EXPECT_EQ(Sequences(requests, '*'), std::vector<std::string>{"01"})
        << c.name << ": one abort request, in the second block's place";
    EXPECT_EQ(requests.back().compare(1, 2, "z*"), 0) << c.name << ": the abort ends the line";
    EXPECT_FALSE(t.peer.IsOpen()) << c.name << ": the port is released";
    EXPECT_FALSE(t.dialogOpenAfterWrite) << c.name;
    EXPECT_FALSE(t.window.isVisible()) << c.name;
    EXPECT_FALSE(t.AnyWindowShown()) << c.name;
    EXPECT_TRUE(t.busyCursor) << c.name;
    EXPECT_EQ(t.statusText, QString::fromUtf8("Waiting for the PLC\u2026")) << c.name;
    // The busy cursor is an application-wide override, so it must have been taken off again when
    // the transfer ended.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    EXPECT_EQ(t.window.StatusText(),
              "Write cancelled after 1 of 18 blocks; the module's frame area may be incomplete.")
        << c.name;
  }
}

TEST(CloseDuringWrite, NoLetsTheWriteFinishAndKeepsTheWindow) {
  WindowDuringWrite t;
  // Ok lets the write start and No turns down the close. Without the second answer the default
  // would accept the close, as in the test above.
  t.prompter.answers = {Answer::Ok, Answer::No};
  t.Write([&] { t.window.close(); });
  EXPECT_EQ(t.prompter.shown.back().text, "Completed.");
  // The unbroken run and "Completed." show that asking the question did not make the write lose or
  // repeat a block.
  ExpectOneRun(Sequences(t.peer.requests, '2'), "no");
  EXPECT_TRUE(t.dialogOpenAfterWrite);
  EXPECT_TRUE(t.window.isVisible());
  EXPECT_TRUE(t.peer.IsOpen());
}

TEST(CloseDuringWrite, ClosingTheWriteDialogCancelsAndClosesOnlyIt) {
  WindowDuringWrite t;
  t.Write([&] {
    auto* dialog = qobject_cast<TransferDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Closing the dialog asks the same question as closing the window, and the default answer
    // accepts it. The cancel takes effect before the second block, as above, but the main window
    // and the port stay open.
    dialog->close();
  });
  EXPECT_FALSE(t.dialogOpenAfterWrite);
  ASSERT_EQ(t.prompter.shown.size(), 2u);
  EXPECT_EQ(t.prompter.shown[1], kCloseQuestion);
  EXPECT_EQ(Sequences(t.peer.requests, '2'), CountUp(1));
  EXPECT_EQ(t.peer.requests.back().compare(1, 2, "z*"), 0);
  EXPECT_TRUE(t.window.isVisible());
  EXPECT_TRUE(t.peer.IsOpen()) << "only the dialog closes";
  EXPECT_EQ(t.window.workspace().line.State(), LineState::Idle);
  // What the write left takes the status bar whole, the frame counter aside.
  EXPECT_EQ(t.window.StatusText(),
            "Write cancelled after 1 of 18 blocks; the module's frame area may be incomplete.");
  EXPECT_FALSE(t.window.findChild<QLabel*>("imageSizeLabel")->isVisible());
  // The tool tip repeats the message, so it can still be read where the status bar is too narrow
  // for it.
  EXPECT_EQ(t.window.statusBar()->toolTip(), t.window.StatusText());
}

// The main window over the simulated CPU, whose slot 2 holds ManyBlocks().
struct WindowOnLine : Editor {
  // Fills slot 2 through the base's own workspace, then clears the messages and requests of that
  // write and hands the connection to the window. The window itself opens a different project,
  // KEEP, so anything read from the module is easy to tell from it.
  WindowOnLine() : window(prompter, (dir.path() + "/Kora32.ini").toStdString()) {
    workspace.project = ManyBlocks();
    Press(2, "optionAll");
    RunWriteDialog(nullptr, workspace.line, workspace.Job(), prompter);
    prompter.shown.clear();
    peer.requests.clear();
    window.workspace().cpu = std::move(workspace.cpu);
    Project open = test::ProjectBuilder().group("KEEP").receive("R").constHex("01").build();
    open.fileName = "KEEP.kor";
    open.filePath = (dir.path() + "/KEEP.kor").toStdString();
    window.workspace().project = open;
    window.workspace().selection.selectedGroup = 0;
    // The project was put into the workspace directly and not through a command, so the view has
    // to be told to show it.
    window.view().Refresh();
    window.RefreshOnlineState();
    window.show();
  }
  // Takes the names from the list on the screen and not from the project, so a view left behind by
  // a read or an undo is noticed.
  QStringList Groups() {
    QStringList names;
    auto* list = window.findChild<QComboBox*>("groupList");
    for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
    return names;
  }

  QTemporaryDir dir;
  MainWindow window;
};

TEST(ReadCommand, AReadThatDoesNotSucceedLeavesTheOpenProject) {
  const auto cancelAtSecondFrameBlock = [](WindowOnLine& t) {
    int reads = 0;
    // The counter is captured by value and kept in the stored function, hence mutable: the
    // enclosing function has returned by the time requests arrive.
    t.onRequest = [reads](const std::string& request) mutable {
      // Characters 4 to 6 are the last digit of slot 02 and the primary area's 44. Reads of the
      // basic parameters do not match, so the second frame block is the one at which Cancel is
      // pressed.
      if (request.compare(1, 2, "z4") != 0 || request.compare(4, 3, "244") != 0 || ++reads != 2)
        return;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<TransferProgressDialog*>(widget);
            progress && progress->isVisible())
          progress->findChild<QPushButton*>("cancelButton")->click();
      }
    };
  };
  struct Case {
    const char* name;
    int slot;
    const char* option;
    std::function<void(WindowOnLine&)> arrange;
    std::vector<std::string> texts;
  } const cases[] = {
      {"slot never written",
       5,
       "optionAll",
       nullptr,
       {"Read: Read basic parameters and frame data?",
        "Kora Editor: The module holds no valid basic parameters: the module sent no data"}},
      {"question cancelled",
       2,
       "optionAll",
       [](WindowOnLine& t) { t.prompter.answers = {Answer::Cancel}; },
       {"Read: Read basic parameters and frame data?"}},
      {"frames fail after the parameters came",
       2,
       "optionAll",
       [](WindowOnLine& t) {
         // The fault strikes after the basic parameters have arrived and been reported as
         // completed. The open project must still be untouched, so a read takes effect as a whole
         // or not at all.
         t.sim.AddFault({sim::RequestKind::Read, sim::Fault::Type::WrongCheck, 1, 3});
       },
       {"Read: Read basic parameters and frame data?", "Receive Basic Parameters: Completed.",
        "Communication Error: BCC is incorrect. "}},
      {"cancelled during the frames",
       2,
       "optionFrames",
       cancelAtSecondFrameBlock,
       {"Read: Read frame data?"}},
  };
  for (const Case& c : cases) {
    WindowOnLine t;
    // The first case has nothing to arrange, and calling an empty std::function would throw.
    if (c.arrange) c.arrange(t);
    // A copy taken before the read, for the comparison with the workspace's project afterwards.
    const Project before = t.window.workspace().project;
    t.Press(c.slot, c.option);
    t.window.Dispatch(command::kRead);
    EXPECT_EQ(t.Texts(), c.texts) << c.name;
    const Project& now = t.window.workspace().project;
    EXPECT_EQ(now.groups, before.groups) << c.name;
    EXPECT_EQ(now.parameters, before.parameters) << c.name;
    EXPECT_EQ(now.fileName, "KEEP.kor") << c.name;
    EXPECT_FALSE(now.modified) << c.name;
    EXPECT_EQ(t.Groups(), QStringList{"KEEP"}) << c.name;
    EXPECT_EQ(test::ShownTitle(t.window), "Kora Editor[KEEP.kor]") << c.name;
    // A failed read must not leave an undo step either, since undoing it would appear to do
    // nothing.
    EXPECT_FALSE(t.window.Action(command::kUndo)->isEnabled()) << c.name << ": no step to undo";
    EXPECT_EQ(t.window.StatusText(), "Nothing was read; the project was not changed.") << c.name;
  }
}

TEST(ReadCommand, ASuccessfulReadTakesThePlaceOfTheProjectUntilUndone) {
  // Either option replaces the whole project and does not merge into it: a read of the basic
  // parameters alone leaves no groups, KEEP included. Both lose the file name, but only frames
  // mark the project as modified.
  struct Case {
    const char* name;
    const char* option;
    bool modified;  // as the read leaves it: frames mark the project
    QStringList groups;
  } const cases[] = {
      {"frames", "optionFrames", true, {"G1"}},
      {"basic parameters", "optionBasic", false, {}},
  };
  for (const Case& c : cases) {
    WindowOnLine t;
    t.Press(2, c.option);
    t.window.Dispatch(command::kRead);
    EXPECT_EQ(t.Groups(), c.groups) << c.name;
    EXPECT_EQ(t.window.workspace().project.modified, c.modified) << c.name;
    EXPECT_EQ(test::ShownTitle(t.window),
              c.modified ? "Kora Editor[NONAME]*" : "Kora Editor[NONAME]")
        << c.name;
    EXPECT_EQ(t.window.StatusText(), "") << c.name;

    // The read is a single step: undo brings back the groups, the file name in the title and the
    // unmodified state together.
    t.window.Dispatch(command::kUndo);
    EXPECT_EQ(t.Groups(), QStringList{"KEEP"}) << c.name;
    EXPECT_EQ(test::ShownTitle(t.window), "Kora Editor[KEEP.kor]") << c.name;
    EXPECT_FALSE(t.window.workspace().project.modified) << c.name << ": back at the saved state";
    // Redo must bring back the modified mark that belongs to the read, not the one of the project
    // it replaces.
    t.window.Dispatch(command::kRedo);
    EXPECT_EQ(t.window.workspace().project.modified, c.modified) << c.name;
    // Back to the saved project once more, so that Exit has no reason to ask about saving and
    // closes at once.
    t.window.Dispatch(command::kUndo);
    t.prompter.shown.clear();
    t.window.Dispatch(command::kExit);
    EXPECT_TRUE(t.prompter.shown.empty()) << c.name << ": nothing to save";
    EXPECT_FALSE(t.window.isVisible()) << c.name;
  }
}

}  // namespace
}  // namespace kora
