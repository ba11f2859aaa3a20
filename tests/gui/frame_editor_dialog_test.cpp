/*
 * Drives the frame editor through its widgets and checks both what the controls show and what ends
 * up in the project. The fixture holds a small project, a selection and a prompter that records
 * messages and hands out queued answers; group, slot and operation go into the selection first,
 * since the dialog is built from it. Edits stay in the widgets until OK, which either stores the
 * frame and closes, or reports a message and keeps the dialog open with the focus on the control
 * to correct.
 */
#include "editor/frame_editor_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>

#include "app/workspace.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;

// The members are public because the fill functions of the refusal test reach them through a plain
// reference to this class, which protected access would not allow.
class FrameEditorDialogTest : public ::testing::Test {
 public:
  // Slot 0: Receive R0 naming S1; slot 1: immediate-response Send S1.
  void SetUp() override {
    // Replaces the whole project but neither the selection nor the recorded messages: Open sets
    // the first, and a test that calls SetUp again clears the second. The constant of R0 mixes a
    // letter, two bytes above 7F and a control code to try the ASCII notation.
    workspace_.project = ProjectBuilder()
                             .group("G")
                             .receive("R0")
                             .area("%MB1")
                             .immediateResponse("S1")
                             .constBytes(Hex("41 80 FF 0D"), DataFormat::Ascii)
                             .array(kVariableSize)
                             .send("S1", true)
                             .area("%MB2")
                             .array(4)
                             .build();
  }

  // Sets the selection, then builds and shows a new dialog. Assigning it to dialog_ destroys the
  // one before, so a reference from an earlier call must not be used any more. Waiting for the
  // window matters because isVisible() is false for a child whose window is not shown.
  FrameEditorDialog& Open(EditOperation operation, int slot) {
    workspace_.selection.selectedGroup = 0;
    workspace_.selection.selectedSlot = slot;
    workspace_.selection.operation = operation;
    dialog_ =
        std::make_unique<FrameEditorDialog>(workspace_.project, workspace_.selection, prompter_);
    dialog_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    return *dialog_;
  }

  // qobject_cast gives null for an unknown id as well as for a control of another class. The check
  // is an EXPECT because ASSERT macros work only in functions that return void.
  template <typename T>
  T* Get(int id) {
    T* widget = qobject_cast<T*>(dialog_->Control(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }
  QLineEdit* Edit(int id) { return Get<QLineEdit>(id); }
  QComboBox* Combo(int id) { return Get<QComboBox>(id); }
  QCheckBox* Check(int id) { return Get<QCheckBox>(id); }

  // The text goes in key by key, so the length limit and the handlers of the field act as they do
  // for a user. The first key replaces the selected old text; an empty text sends no key and
  // leaves the field as it was.
  void Type(int id, const QString& text) {
    QLineEdit* edit = Edit(id);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Positions: 0 NONE, 1 CONST, 2 ARRAY, 3 SKIP; n counts the segments from 1.
  void PickType(int n, int position) { Combo(TypeBoxId(n))->setCurrentIndex(position); }
  // Control 1 is the OK button; 2 is Cancel.
  void ClickOk() { QTest::mouseClick(Get<QPushButton>(1), Qt::LeftButton); }

  Workspace workspace_;
  RecordingPrompter prompter_;
  // Declared last and so destroyed first, while the workspace and the prompter it was built with
  // still exist.
  std::unique_ptr<FrameEditorDialog> dialog_;
};

TEST_F(FrameEditorDialogTest, OpensWithTheControlsOfItsDirection) {
  struct Case {
    const char* name;
    EditOperation operation;
    int slot;
    const char* direction;
    const char* areaLabel;
    // The area belongs to Receive frames and to Send frames that serve as immediate response. A
    // new Send frame starts without that mark, hence no area in the second case.
    bool areaShown;
    bool receiveFieldsShown;
  } cases[] = {
      {"new Receive frame", EditOperation::InsertReceiveFrame, 1, "Receive", "Receiving Area", true,
       true},
      {"new Send frame", EditOperation::NewSendFrame, 2, "Send", "Sendig Area", false, false},
      {"immediate-response Send frame", EditOperation::EditSendFrame, 1, "Send", "Sendig Area",
       true, false},
  };
  for (const auto& c : cases) {
    FrameEditorDialog& dialog = Open(c.operation, c.slot);
    EXPECT_EQ(dialog.windowTitle(), "Kora Editor") << c.name;
    EXPECT_EQ(Combo(kDirectionBox)->currentText(), c.direction) << c.name;
    EXPECT_FALSE(Combo(kDirectionBox)->isEnabled()) << c.name;
    EXPECT_EQ(Get<QLabel>(kAreaLabel)->text(), c.areaLabel) << c.name;
    EXPECT_EQ(Edit(kAreaField)->isVisible(), c.areaShown) << c.name;
    EXPECT_EQ(Get<QLabel>(kAreaLabel)->isVisible(), c.areaShown) << c.name;
    EXPECT_EQ(Edit(kImmediateResponseField)->isVisible(), c.receiveFieldsShown) << c.name;
    EXPECT_EQ(Get<QLabel>(kImmediateResponseLabel)->isVisible(), c.receiveFieldsShown) << c.name;
    EXPECT_EQ(Check(kImmediateResponseSendingBox)->isVisible(), !c.receiveFieldsShown) << c.name;
    EXPECT_EQ(Edit(kNameField)->maxLength(), 16) << c.name;
    EXPECT_EQ(Edit(kAreaField)->maxLength(), 16) << c.name;
    EXPECT_EQ(Edit(kImmediateResponseField)->maxLength(), 16) << c.name;
    EXPECT_TRUE(Get<QPushButton>(1)->isDefault()) << c.name;
    for (int n = 1; n <= kSegmentsPerFrame; ++n) {
      EXPECT_EQ(Get<QGroupBox>(kFirstSegmentBox + n - 1)->title(), QString("Segment %1").arg(n));
      EXPECT_EQ(Combo(TypeBoxId(n))->count(), 4);
      EXPECT_EQ(Combo(TypeBoxId(n))->itemText(3), "SKIP");
    }
  }
}

TEST_F(FrameEditorDialogTest, NewFramesStartEmptyWithSegmentControlsHidden) {
  Open(EditOperation::NewSendFrame, 2);
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    EXPECT_EQ(Combo(TypeBoxId(n))->currentText(), "NONE") << n;
    EXPECT_FALSE(Edit(DataFieldId(n))->isVisible()) << n;
    EXPECT_FALSE(Edit(LengthFieldId(n))->isVisible()) << n;
    EXPECT_FALSE(Get<QLabel>(SizeLabelId(n))->isVisible()) << n;
    EXPECT_FALSE(Check(AsciiBoxId(n))->isVisible()) << n;
  }
  EXPECT_TRUE(Edit(kNameField)->text().isEmpty());
}

TEST_F(FrameEditorDialogTest, SegmentControlsFollowTheType) {
  Open(EditOperation::NewSendFrame, 2);
  PickType(2, 1);  // CONST
  EXPECT_TRUE(Edit(DataFieldId(2))->isVisible());
  EXPECT_TRUE(Check(AsciiBoxId(2))->isVisible());
  EXPECT_FALSE(Edit(LengthFieldId(2))->isVisible());
  // A HEX field takes two digits for each of the 32 bytes a segment holds: of 70 letters 64 stay.
  Type(DataFieldId(2), QString(70, 'A'));
  EXPECT_EQ(Edit(DataFieldId(2))->text().size(), 64);

  // The ASCII box widens the field; unchecking it leaves the longer text be.
  Check(AsciiBoxId(2))->click();
  // The 64 A's read as 32 bytes AA, which have no ASCII text, so ticking the box left them as they
  // were. The limit is now 160, the length of 32 names such as [NUL], so 96 of the 100 letters
  // fit.
  QTest::keyClicks(Edit(DataFieldId(2)), QString(100, 'B'));
  EXPECT_EQ(Edit(DataFieldId(2))->text().size(), 160);
  Check(AsciiBoxId(2))->click();
  EXPECT_EQ(Edit(DataFieldId(2))->text().size(), 160);
  QTest::keyClicks(Edit(DataFieldId(2)), "C");
  EXPECT_EQ(Edit(DataFieldId(2))->text().size(), 160);

  PickType(2, 2);  // ARRAY: the data text stays in its hidden field
  EXPECT_FALSE(Edit(DataFieldId(2))->isVisible());
  EXPECT_FALSE(Check(AsciiBoxId(2))->isVisible());
  EXPECT_TRUE(Edit(LengthFieldId(2))->isVisible());
  EXPECT_TRUE(Get<QLabel>(SizeLabelId(2))->isVisible());
  Type(LengthFieldId(2), "12345");
  EXPECT_EQ(Edit(LengthFieldId(2))->text(), "1234");
  // A change of type hides controls without clearing them, so the data returns with CONST.
  PickType(2, 1);
  EXPECT_EQ(Edit(DataFieldId(2))->text().size(), 160);
  PickType(2, 0);
  EXPECT_FALSE(Edit(DataFieldId(2))->isVisible());
  EXPECT_FALSE(Edit(LengthFieldId(2))->isVisible());
}

// While an ARRAY or SKIP of length FFFF stands, the unused type boxes after it
// are locked; a used one stays open for OK to point at.
TEST_F(FrameEditorDialogTest, TypeBoxesAfterAnFfffLengthAreLockedWhileItStands) {
  Open(EditOperation::NewReceiveFrame, 0);
  // One character a box, from segment 1 on the left: o for open, - for locked.
  const auto open = [&] {
    QString boxes;
    for (int n = 1; n <= kSegmentsPerFrame; ++n)
      boxes += Get<QComboBox>(TypeBoxId(n))->isEnabled() ? 'o' : '-';
    return boxes;
  };
  PickType(2, 2);  // ARRAY
  PickType(4, 1);  // CONST, used before the length is given
  EXPECT_EQ(open(), "oooooooo");
  Type(LengthFieldId(2), "ffff");
  // Box 2 holds the FFFF, box 4 is open because it is CONST, and the unused 3 and 5 to 8 are
  // locked. Lower-case ffff counts as well.
  EXPECT_EQ(open(), "oo-o----");
  EXPECT_NE(Edit(LengthFieldId(2))->toolTip().indexOf("last used"), -1);
  Type(LengthFieldId(2), "16");
  EXPECT_EQ(open(), "oooooooo");
  Type(LengthFieldId(2), "FFFF");
  PickType(2, 1);  // CONST: its hidden length no longer counts
  EXPECT_EQ(open(), "oooooooo");
}

// Ticking or clearing ASCII rewrites data that is valid in its notation.
TEST_F(FrameEditorDialogTest, TheAsciiBoxConvertsValidData) {
  struct Case {
    const char* name;
    const char* typed;
    bool ascii;  // as typed
    // Equal to the typed text where nothing is converted: 0241D has five digits, 80 lies above 7F,
    // [FOO] names no control code, and 26 letters with 10 digits make 36 bytes where a segment
    // holds 32.
    QString after;
  } const cases[] = {
      {"hex to text", "02410D", false, "[STX]A[CR]"},
      {"text to hex", "[STX]A[CR]", true, "02410D"},
      {"odd hex stays", "0241D", false, "0241D"},
      {"a byte above 7F has no text", "0280", false, "0280"},
      {"an unknown name stays", "[FOO]", true, "[FOO]"},
      {"more than a segment holds stays", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", true,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
  };
  for (const Case& c : cases) {
    Open(EditOperation::NewSendFrame, 2);
    PickType(1, 1);  // CONST
    // The box starts cleared, so rows typed as text tick it first. The click after typing is the
    // conversion: it ticks the box for hex rows and clears it for text rows.
    if (c.ascii) Check(AsciiBoxId(1))->click();
    Type(DataFieldId(1), c.typed);
    Check(AsciiBoxId(1))->click();
    EXPECT_EQ(Edit(DataFieldId(1))->text(), c.after) << c.name;
    EXPECT_FALSE(Edit(DataFieldId(1))->toolTip().isEmpty()) << c.name;
  }
}

// Tab crosses each segment row as it is laid out: type, ASCII, data, length.
TEST_F(FrameEditorDialogTest, TabFollowsEachSegmentRow) {
  Open(EditOperation::NewSendFrame, 2);
  QStringList chain;
  QWidget* widget = Combo(TypeBoxId(1));
  // nextInFocusChain() also passes hidden widgets, so the row can be checked while its type is
  // NONE. A later name that is not reached within eight steps gives index -1, and the comparisons
  // below then fail.
  for (int i = 0; i < 8; ++i, widget = widget->nextInFocusChain()) chain << widget->objectName();
  const int type = chain.indexOf("typeCombo1");
  EXPECT_LT(type, chain.indexOf("asciiCheck1"));
  EXPECT_LT(chain.indexOf("asciiCheck1"), chain.indexOf("dataEdit1"));
  EXPECT_LT(chain.indexOf("dataEdit1"), chain.indexOf("lengthEdit1"));
  EXPECT_LT(chain.indexOf("lengthEdit1"), chain.indexOf("typeCombo2"));
}

// The immediate response offers the group's answering Send frames; a typed
// name still goes to OK's check.
TEST_F(FrameEditorDialogTest, ImmediateResponseOffersTheAnsweringSendFrames) {
  // A copy of S1 in slot 2, renamed and with the sending mark cleared: a valid Send frame that the
  // list must leave out.
  workspace_.project.groups[0].frames[2] = *workspace_.project.groups[0].frames[1];
  SetText(workspace_.project.groups[0].frames[2]->name, "QUIET");
  workspace_.project.groups[0].frames[2]->immediateResponseSending = 0;
  Open(EditOperation::EditReceiveFrame, 0);
  auto* box = dialog_->findChild<QComboBox*>("immediateResponseBox");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->count(), 1);
  EXPECT_EQ(box->itemText(0), "S1");
  EXPECT_EQ(Edit(kImmediateResponseField)->text(), "S1") << "the stored name, as before";
  // The list is only an offer: QUIET can be typed, and OK refuses it because the frame is not
  // marked for immediate response.
  Type(kImmediateResponseField, "QUIET");
  ClickOk();
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0].text,
            "Editing Error : Frame [QUIET] is not frame for immediate response sending!");
  box->setCurrentIndex(0);
  EXPECT_EQ(Edit(kImmediateResponseField)->text(), "S1");
}

// Enter in the immediate-response field does what OK does with the name as
// typed: names differ by case, and the offered "S1" does not stand for "s1".
TEST_F(FrameEditorDialogTest, EnterInTheImmediateResponseIsOk) {
  struct Case {
    const char* typed;
    std::vector<std::string> shown;
  } const cases[] = {
      {"s1", {"Editing Error : Frame [s1] is not exist!"}},
      {"S1", {}},
  };
  for (const Case& c : cases) {
    // Indexed by enter: 0 for the click on OK, 1 for the Return key. Each holds the messages, the
    // state of the dialog and the stored name, so that one comparison covers all three.
    std::vector<std::string> outcomes[2];
    for (const bool enter : {false, true}) {
      // An accepted run writes to the project, so both ways start from a fresh one.
      SetUp();
      prompter_.shown.clear();
      FrameEditorDialog& dialog = Open(EditOperation::EditReceiveFrame, 0);
      auto* box = dialog.findChild<QComboBox*>("immediateResponseBox");
      box->setFocus();
      box->lineEdit()->selectAll();
      QTest::keyClicks(box, c.typed);
      if (enter) {
        QTest::keyClick(box, Qt::Key_Return);
      } else {
        ClickOk();
      }
      std::vector<std::string>& outcome = outcomes[enter];
      for (const Message& m : prompter_.shown) outcome.push_back(m.text);
      outcome.push_back(dialog.result() == QDialog::Accepted ? "accepted" : "open");
      outcome.push_back(TextOf(workspace_.project.groups[0].frames[0]->immediateResponse));
    }
    EXPECT_EQ(outcomes[true], outcomes[false]) << c.typed;
    std::vector<std::string> expected = c.shown;
    expected.push_back(c.shown.empty() ? "accepted" : "open");
    // The stored name is S1 in either case: the refused s1 never reaches the project.
    expected.push_back("S1");
    EXPECT_EQ(outcomes[true], expected) << c.typed;
  }
}

// Hovering a field tells what it takes.
TEST_F(FrameEditorDialogTest, EveryFieldHasItsHint) {
  Open(EditOperation::EditReceiveFrame, 0);
  // Odd segments become ARRAY and even ones CONST, so that length fields and data fields are both
  // on view.
  for (int n = 1; n <= kSegmentsPerFrame; ++n) PickType(n, n % 2 == 0 ? 1 : 2);
  for (QLineEdit* edit : dialog_->findChildren<QLineEdit*>()) {
    if (!edit->isVisible()) continue;
    EXPECT_FALSE(edit->toolTip().isEmpty()) << edit->objectName().toStdString();
    EXPECT_FALSE(edit->placeholderText().isEmpty()) << edit->objectName().toStdString();
  }
  EXPECT_EQ(Edit(LengthFieldId(1))->placeholderText(), QString::fromUtf8("1\u20132048 or FFFF"));
  EXPECT_EQ(Edit(kAreaField)->placeholderText(), "%MB0");
}

TEST_F(FrameEditorDialogTest, AreaFollowsTheImmediateResponseBoxAndTurnsUpperCase) {
  Open(EditOperation::NewSendFrame, 2);
  Check(kImmediateResponseSendingBox)->click();
  EXPECT_TRUE(Edit(kAreaField)->isVisible());
  Type(kAreaField, "%mb100");
  EXPECT_EQ(Edit(kAreaField)->text(), "%MB100");
  Check(kImmediateResponseSendingBox)->click();
  EXPECT_FALSE(Edit(kAreaField)->isVisible());
  EXPECT_FALSE(Get<QLabel>(kAreaLabel)->isVisible());
}

TEST_F(FrameEditorDialogTest, LoadsTheStoredFrame) {
  Open(EditOperation::EditReceiveFrame, 0);
  EXPECT_EQ(Edit(kNameField)->text(), "R0");
  EXPECT_EQ(Edit(kAreaField)->text(), "%MB1");
  EXPECT_EQ(Edit(kImmediateResponseField)->text(), "S1");
  EXPECT_EQ(Combo(TypeBoxId(1))->currentText(), "CONST");
  EXPECT_TRUE(Check(AsciiBoxId(1))->isChecked());
  // Bytes 41 80 FF 0D: 41 is the letter A, 80 and FF appear as the characters with these codes,
  // and 0D is written by its name.
  EXPECT_EQ(Edit(DataFieldId(1))->text(), QString("A\u0080\u00FF[CR]"));
  EXPECT_EQ(Edit(DataFieldId(1))->maxLength(), 160);
  EXPECT_EQ(Combo(TypeBoxId(2))->currentText(), "ARRAY");
  EXPECT_EQ(Edit(LengthFieldId(2))->text(), "FFFF");
}

// OK reads the text of the controls back into bytes, so this checks the round trip, with 80 and FF
// among the data. The project counts as modified although its groups are equal.
TEST_F(FrameEditorDialogTest, UnchangedOkKeepsTheBytes) {
  const auto before = workspace_.project.groups;
  FrameEditorDialog& dialog = Open(EditOperation::EditReceiveFrame, 0);
  ClickOk();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(prompter_.shown.empty());
  EXPECT_EQ(workspace_.project.groups, before);
  EXPECT_TRUE(workspace_.project.modified);
}

TEST_F(FrameEditorDialogTest, LongAsciiDataOpensWhole) {
  // 32 NUL bytes are 160 characters in the ASCII form, more than a HEX field takes.
  workspace_.project = ProjectBuilder()
                           .group("G")
                           .receive("R0")
                           .constBytes(std::vector<uint8_t>(32, 0x00), DataFormat::Ascii)
                           .build();
  const auto before = workspace_.project.groups;
  FrameEditorDialog& dialog = Open(EditOperation::EditReceiveFrame, 0);
  // 32 times the five characters of [NUL]. With the HEX limit of 64 in force the text would be
  // cut, and OK would have fewer bytes to store.
  EXPECT_EQ(Edit(DataFieldId(1))->text().size(), 160);
  ClickOk();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(prompter_.shown.empty());
  EXPECT_EQ(workspace_.project.groups, before);
}

TEST_F(FrameEditorDialogTest, StoresANewFrameTypedIn) {
  FrameEditorDialog& dialog = Open(EditOperation::InsertReceiveFrame, 1);
  Type(kNameField, "R1");
  PickType(1, 1);
  Type(DataFieldId(1), "0a0b");
  // Segment 2 stays NONE. The gap is kept: the SKIP is expected at index 2, not moved up to index
  // 1.
  PickType(3, 3);
  Type(LengthFieldId(3), "ffff");
  ClickOk();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const Group& group = workspace_.project.groups[0];
  ASSERT_TRUE(group.frames[1] && group.frames[2]);
  EXPECT_EQ(TextOf(group.frames[1]->name), "R1");
  EXPECT_EQ(TextOf(group.frames[2]->name), "S1");  // moved up by the insert
  const Segment& data = group.frames[1]->segments[0];
  EXPECT_EQ(data.size, 2);
  EXPECT_EQ(data.data[0], 0x0A);
  EXPECT_EQ(data.data[1], 0x0B);
  EXPECT_EQ(group.frames[1]->segments[2].type, SegmentType::Skip);
  EXPECT_EQ(group.frames[1]->segments[2].size, kVariableSize);
  EXPECT_TRUE(workspace_.project.modified);
}

TEST_F(FrameEditorDialogTest, RefusalKeepsTheDialogOpenOnTheControl) {
  struct Case {
    const char* name;
    std::function<void(FrameEditorDialogTest&)> fill;
    const char* message;
    int focus;
    const char* selected;  // nullptr: not an edit field
  } cases[] = {
      {"bad data",
       [](FrameEditorDialogTest& t) {
         t.Type(kNameField, "N");
         t.PickType(1, 1);
         t.Type(DataFieldId(1), "0A0");
       },
       "Editing Error : Data of Segment1 is invalid!", DataFieldId(1), "0A0"},
      {"taken name",
       [](FrameEditorDialogTest& t) {
         t.Type(kNameField, "R0");
         t.PickType(1, 1);
         t.Type(DataFieldId(1), "01");
       },
       "Editig Error : This Frame Name is already exist!", kNameField, "R0"},
      {"no segment", [](FrameEditorDialogTest& t) { t.Type(kNameField, "N"); },
       "Editing Error : There is no segment!", TypeBoxId(1), nullptr},
  };
  for (const auto& c : cases) {
    // Each row has to give exactly one message, so those of the row before are cleared. The
    // project needs no reset, as a refused OK leaves it unchanged.
    prompter_.shown.clear();
    FrameEditorDialog& dialog = Open(EditOperation::InsertReceiveFrame, 1);
    const auto before = workspace_.project.groups;
    c.fill(*this);
    ClickOk();
    EXPECT_TRUE(dialog.isVisible()) << c.name;
    ASSERT_EQ(prompter_.shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter_.shown[0], (Message{MessageIcon::Error, "Kora Editor", c.message}))
        << c.name;
    // focusWidget() names the focused child even when the window is not the active one, which
    // hasFocus() would require.
    EXPECT_EQ(dialog.focusWidget(), dialog.Control(c.focus)) << c.name;
    if (c.selected != nullptr) {
      EXPECT_EQ(Edit(c.focus)->selectedText(), c.selected) << c.name;
    }
    EXPECT_EQ(workspace_.project.groups, before) << c.name;
    EXPECT_FALSE(workspace_.project.modified) << c.name;
  }
}

TEST_F(FrameEditorDialogTest, FrameThatTheImageCannotHoldIsRefusedAtOk) {
  workspace_.project = test::FullFrameBlock();
  const int last = workspace_.project.groupCount() - 1;
  const int slot = CountFrames(workspace_.project.group(last), FrameDirection::Send);
  const auto before = workspace_.project.groups;
  // Open is not used because it selects group 0, and this frame goes into the last one.
  workspace_.selection.selectedGroup = last;
  workspace_.selection.selectedSlot = slot;
  workspace_.selection.operation = EditOperation::NewSendFrame;
  dialog_ =
      std::make_unique<FrameEditorDialog>(workspace_.project, workspace_.selection, prompter_);
  dialog_->show();
  Type(kNameField, "NEW");
  PickType(1, 1);
  Type(DataFieldId(1), "01");
  ClickOk();
  EXPECT_TRUE(dialog_->isVisible());
  ASSERT_EQ(prompter_.shown.size(), 1u);
  // rfind with position 0 tests the start of the text; what follows the prefix is left out of the
  // comparison.
  EXPECT_EQ(prompter_.shown[0].text.rfind("Editing Error : Frame data is too large! It needs ", 0),
            0u);
  EXPECT_EQ(dialog_->focusWidget(), dialog_->Control(TypeBoxId(1)));
  EXPECT_EQ(workspace_.project.groups, before);
}

TEST_F(FrameEditorDialogTest, DecliningToClearReferencesFocusesTheBox) {
  FrameEditorDialog& dialog = Open(EditOperation::EditSendFrame, 1);
  const auto before = workspace_.project.groups;
  // S1 was marked for immediate response and R0 names it, so clearing the mark would leave that
  // reference without an answering frame; OK asks before deleting it.
  Check(kImmediateResponseSendingBox)->click();
  prompter_.answers.push_back(Answer::No);
  ClickOk();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(prompter_.shown.size(), 2u);
  EXPECT_EQ(prompter_.shown[1].text, "Delete all immediate response [S1]?");
  EXPECT_EQ(dialog.focusWidget(), dialog.Control(kImmediateResponseSendingBox));
  EXPECT_EQ(workspace_.project.groups, before);
}

TEST_F(FrameEditorDialogTest, CancelAndEscapeChangeNothing) {
  const auto before = workspace_.project.groups;
  // Both ways out use the same project without a new SetUp, which works because neither stores
  // anything.
  for (bool escape : {false, true}) {
    FrameEditorDialog& dialog = Open(EditOperation::EditReceiveFrame, 0);
    Type(kNameField, "Other");
    PickType(1, 0);
    if (escape) {
      QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
      QTest::mouseClick(Get<QPushButton>(2), Qt::LeftButton);
    }
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << escape;
    EXPECT_FALSE(dialog.isVisible()) << escape;
    EXPECT_EQ(workspace_.project.groups, before) << escape;
    EXPECT_FALSE(workspace_.project.modified) << escape;
  }
}

TEST_F(FrameEditorDialogTest, RunFrameEditorOpensNothingForAnEmptySlot) {
  workspace_.selection.selectedGroup = 0;
  workspace_.selection.selectedSlot = 5;
  workspace_.selection.operation = EditOperation::EditSendFrame;
  // Must return without running a dialog: a modal one would wait for input that does not come.
  EXPECT_FALSE(RunFrameEditor(nullptr, workspace_.project, workspace_.selection, prompter_));
  EXPECT_TRUE(prompter_.shown.empty());
}

}  // namespace
}  // namespace kora
