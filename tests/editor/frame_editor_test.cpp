/*
 * Exercises the rules behind the frame editor without a window: a test builds a project and a
 * filled form, passes them on with a selection, and compares the result, the messages and the
 * project. AcceptFrameForm stands for pressing OK, with a recording prompter that keeps the
 * messages and supplies the answers. CheckFrameForm, ReferenceChangeOf and StoreFrameForm are also
 * called singly, to show that looking at a form changes nothing and storing does. LoadFrameForm
 * goes the other way, from a stored frame to a form, and its result must store back without a
 * changed byte. Table cases that store a frame work on a fresh copy of the project, so their order
 * doesn't matter.
 */
#include "editor/frame_editor.h"

#include <gtest/gtest.h>

#include "image/module_image.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;
using test::ToHex;

// An unused segment is simply a default-built form, the same as what Form leaves in the places it
// doesn't fill.
SegmentForm None() {
  return {};
}
// Type 1 with its data as typed, read as HEX unless ascii is set. Nothing is checked here, so a
// case can hold text such as "ABC" that the editor must refuse.
SegmentForm Const(std::string text, bool ascii = false) {
  return {1, std::move(text), "", ascii};
}
// Type 2. The length stays text, because cases need to type what a number couldn't hold: "", "12a"
// or "FFFF".
SegmentForm Array(std::string length) {
  return {2, "", std::move(length), false};
}
// Type 3, otherwise built like Array; the two differ in where the editor allows them.
SegmentForm Skip(std::string length) {
  return {3, "", std::move(length), false};
}

// Fills the segments from the first place on and leaves the rest as NONE. The list must not be
// longer than form.segments, as the loop doesn't check. The area's visibility is worked out for an
// unmarked frame; SendForm corrects it when the frame is marked.
FrameForm Form(FrameDirection direction, std::string name, std::vector<SegmentForm> segments) {
  FrameForm form;
  form.direction = direction;
  form.name = std::move(name);
  for (size_t i = 0; i < segments.size(); ++i) form.segments[i] = segments[i];
  form.areaVisible = AreaShown(direction, false);
  return form;
}

// Needs no second look at the area's visibility, since a Receive frame shows its area whatever the
// mark says.
FrameForm ReceiveForm(std::string name, std::vector<SegmentForm> segments, std::string area = "",
                      std::string immediateResponse = "") {
  FrameForm form = Form(FrameDirection::Receive, std::move(name), std::move(segments));
  form.area = std::move(area);
  form.immediateResponse = std::move(immediateResponse);
  return form;
}

// Sets areaVisible again because for a Send frame it depends on the immediate-response mark. With
// immediate false a typed area is in the form but hidden, which several cases use.
FrameForm SendForm(std::string name, std::vector<SegmentForm> segments, bool immediate = false,
                   std::string area = "") {
  FrameForm form = Form(FrameDirection::Send, std::move(name), std::move(segments));
  form.immediateResponseSending = immediate;
  form.area = std::move(area);
  form.areaVisible = AreaShown(FrameDirection::Send, immediate);
  return form;
}

// Slots and groups count from 0, as in Project; a test with a single group can leave the group
// out.
Selection Select(EditOperation operation, int slot, int group = 0) {
  Selection selection;
  selection.selectedGroup = group;
  selection.selectedSlot = slot;
  selection.operation = operation;
  return selection;
}

// Slots 0, 1: Receive R0, R1; 2: immediate-response Send S2 (named by R1);
// 3: plain Send S3.
Project BaseProject() {
  return ProjectBuilder()
      .group("G")
      .receive("R0")
      .constHex("01")
      .receive("R1")
      .constHex("02")
      .immediateResponse("S2")
      .send("S2", true)
      .area("%MB10")
      .array(4)
      .send("S3")
      .constHex("03")
      .build();
}

// The selections match BaseProject: slot 2 is where a new Receive frame goes in, after R1 and
// ahead of S2, and slot 4 is the first free one behind S3. The last two point at frames that
// exist. Changing BaseProject means changing these as well.
const Selection kNewReceive = Select(EditOperation::InsertReceiveFrame, 2);
const Selection kNewSend = Select(EditOperation::NewSendFrame, 4);
const Selection kEditR0 = Select(EditOperation::EditReceiveFrame, 0);
const Selection kEditS3 = Select(EditOperation::EditSendFrame, 3);

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A refused form must give exactly one message, name the control to go to, and leave the project
// alone. The cases at the end fix the order of the checks by breaking two rules at once: name,
// area, the segments from first to last, SKIP in a Send frame, the match of area and ARRAY, and
// the immediate response after the segments.
TEST(FrameEditorTest, RefusalsNameTheirMessageAndControl) {
  // The last two fields say where the focus goes and whether the text there is selected. Text is
  // selected in the fields one types into, so that typing replaces it; a type box has none to
  // select and takes false.
  struct Case {
    const char* name;
    Selection selection;
    FrameForm form;
    const char* message;
    int focus;
    bool selectText;
  };
  // 64 HEX digits, the 32 bytes that a CONST may hold at most. With "CD" appended it becomes the
  // 33 bytes of one case; put before an ARRAY of 2048 it makes 2080 bytes and breaks the frame
  // limit in another.
  const std::string bytes32 = Repeat("AB", 32);
  // Sizes are added up segment by segment, and the segment that passes the limit gets the focus:
  // 1024 + 1024 + 1 = 2049 fails at the third. An immediate-response Send frame has the lower
  // limit of 1400, so 1000 + 401 fails at the second. A frame that names itself is refused for
  // different reasons: R0 is already in the group and is found to be a Receive frame, while the
  // new N isn't there yet and counts as missing.
  const Case cases[] = {
      {"empty name", kNewReceive, ReceiveForm("", {Const("01")}),
       "Editig Error : Frame Name is invalid!", kNameField, true},
      {"name taken in the group", kNewSend, SendForm("R1", {Const("01")}),
       "Editig Error : This Frame Name is already exist!", kNameField, true},
      {"receiving area of another device", kNewReceive, ReceiveForm("N", {Const("01")}, "%MW100"),
       "Editing Error : Receiving area is invalid!", kAreaField, true},
      {"area with a letter in the number", kNewReceive, ReceiveForm("N", {Const("01")}, "%MB10A"),
       "Editing Error : Receiving area is invalid!", kAreaField, true},
      {"area without the percent sign", kNewReceive, ReceiveForm("N", {Const("01")}, "MB100"),
       "Editing Error : Receiving area is invalid!", kAreaField, true},
      {"sending area", kNewSend, SendForm("N", {Const("01")}, true, "%MX1"),
       "Editing Error : Sending area is invalid!", kAreaField, true},
      {"empty CONST data", kNewReceive, ReceiveForm("N", {Const("")}),
       "Editing Error : Data of Segment1 is invalid!", DataFieldId(1), true},
      {"33 CONST bytes", kNewReceive, ReceiveForm("N", {Const("01"), Const(bytes32 + "CD")}),
       "Editing Error : Data of Segment2 is invalid!", DataFieldId(2), true},
      {"odd HEX text", kNewReceive, ReceiveForm("N", {Const("ABC")}),
       "Editing Error : Data of Segment1 is invalid!", DataFieldId(1), true},
      {"unknown control name", kNewReceive, ReceiveForm("N", {None(), None(), Const("[X]", true)}),
       "Editing Error : Data of Segment3 is invalid!", DataFieldId(3), true},
      {"character beyond Latin-1", kNewReceive, ReceiveForm("N", {Const("A\u20AC", true)}),
       "Editing Error : Data of Segment1 is invalid!", DataFieldId(1), true},
      {"length 0", kNewReceive, ReceiveForm("N", {Array("0")}),
       "Editing Error : Length of Segment1 is invalid!", LengthFieldId(1), true},
      {"length 2049", kNewReceive, ReceiveForm("N", {Const("01"), Skip("2049")}),
       "Editing Error : Length of Segment2 is invalid!", LengthFieldId(2), true},
      {"length FFF", kNewReceive, ReceiveForm("N", {Array("FFF")}),
       "Editing Error : Length of Segment1 is invalid!", LengthFieldId(1), true},
      {"empty length", kNewReceive, ReceiveForm("N", {Array("")}),
       "Editing Error : Length of Segment1 is invalid!", LengthFieldId(1), true},
      {"length with trailing letters", kNewReceive, ReceiveForm("N", {Array("12a")}),
       "Editing Error : Length of Segment1 is invalid!", LengthFieldId(1), true},
      {"segment after FFFF, its data never checked", kNewReceive,
       ReceiveForm("N", {Const("01"), Array("FFFF"), Const("zz")}),
       "Editing Error : Can't add segment after the ARRAY/SKIP that size is FFFF!", TypeBoxId(3),
       false},
      {"used segment after FFFF and a NONE", kNewReceive,
       ReceiveForm("N", {Skip("ffff"), None(), Array("4")}),
       "Editing Error : Can't add segment after the ARRAY/SKIP that size is FFFF!", TypeBoxId(3),
       false},
      {"one byte over 2048 at a CONST", kNewReceive,
       ReceiveForm("N", {Array("1024"), Array("1024"), Const("01")}),
       "Editing Error : Frame data maxium size is 2048.", DataFieldId(3), true},
      {"over 2048 at an ARRAY", kNewReceive, ReceiveForm("N", {Const(bytes32), Array("2048")}),
       "Editing Error : Frame data maxium size is 2048.", LengthFieldId(2), true},
      {"1401 in an immediate-response Send frame", kNewSend,
       SendForm("N", {Array("1000"), Array("401")}, true, "%MB0"),
       "Editing Error : Frame data maxium size is 1400.", LengthFieldId(2), true},
      {"no segment", kNewReceive, ReceiveForm("N", {}), "Editing Error : There is no segment!",
       TypeBoxId(1), false},
      {"SKIP in a Send frame", kNewSend, SendForm("N", {Const("01"), Skip("2"), Skip("3")}),
       "Editing Error : SKIP is invalid!", TypeBoxId(2), false},
      {"ARRAY without a sending area", kNewSend,
       SendForm("N", {Const("01"), None(), Array("4")}, true),
       "Editing Error : You should select CONST!", TypeBoxId(3), false},
      {"sending area without an ARRAY", kNewSend, SendForm("N", {Const("01")}, true, "%MB100"),
       "Editing Error : You should select ARRAY!", TypeBoxId(1), false},
      {"variable ARRAY with a sending area", kNewSend,
       SendForm("N", {Const("01"), Array("FFFF")}, true, "%MB100"),
       "Editing Error : Length shoul not be FFFF!", LengthFieldId(2), true},
      {"immediate response not in the group", kNewReceive,
       ReceiveForm("N", {Const("01")}, "", "Nope"), "Editing Error : Frame [Nope] is not exist!",
       kImmediateResponseField, true},
      {"immediate response names a Receive frame", kNewReceive,
       ReceiveForm("N", {Const("01")}, "", "R1"), "Editing Error : Frame [R1] is receivig frame!",
       kImmediateResponseField, true},
      {"existing Receive frame names itself", kEditR0, ReceiveForm("R0", {Const("01")}, "", "R0"),
       "Editing Error : Frame [R0] is receivig frame!", kImmediateResponseField, true},
      {"new Receive frame names itself", kNewReceive, ReceiveForm("N", {Const("01")}, "", "N"),
       "Editing Error : Frame [N] is not exist!", kImmediateResponseField, true},
      {"immediate response names a plain Send frame", kNewReceive,
       ReceiveForm("N", {Const("01")}, "", "S3"),
       "Editing Error : Frame [S3] is not frame for immediate response sending!",
       kImmediateResponseField, true},
      // The first failure wins.
      {"bad name before bad area", kNewReceive, ReceiveForm("", {Const("zz")}, "bad"),
       "Editig Error : Frame Name is invalid!", kNameField, true},
      {"bad area before bad data", kNewReceive, ReceiveForm("N", {Const("zz")}, "bad"),
       "Editing Error : Receiving area is invalid!", kAreaField, true},
      {"earlier segment first", kNewReceive, ReceiveForm("N", {Array("0"), Const("zz")}),
       "Editing Error : Length of Segment1 is invalid!", LengthFieldId(1), true},
      {"bad data before SKIP in a Send frame", kNewSend, SendForm("N", {Skip("1"), Const("zz")}),
       "Editing Error : Data of Segment2 is invalid!", DataFieldId(2), true},
      {"SKIP before the missing ARRAY", kNewSend, SendForm("N", {Skip("1")}, true, "%MB1"),
       "Editing Error : SKIP is invalid!", TypeBoxId(1), false},
      {"bad segment before the reference", kNewReceive, ReceiveForm("N", {Const("zz")}, "", "Nope"),
       "Editing Error : Data of Segment1 is invalid!", DataFieldId(1), true},
  };
  for (const auto& c : cases) {
    Project project = BaseProject();
    // Kept for the comparison after the call, which proves that no part of a refused form reaches
    // the project.
    const Project before = project;
    RecordingPrompter prompter;
    const FrameEditResult result = AcceptFrameForm(c.form, project, c.selection, prompter);
    EXPECT_EQ(result, (FrameEditResult{false, c.focus, c.selectText})) << c.name;
    // Ends the test on a wrong count, because the next line reads the first message.
    ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
    // Compared letter for letter, so the expected texts must follow the editor's messages in every
    // character.
    EXPECT_EQ(prompter.shown[0], (Message{MessageIcon::Error, "Kora Editor", c.message})) << c.name;
    EXPECT_EQ(project.groups, before.groups) << c.name;
    EXPECT_FALSE(project.modified) << c.name;
  }
}

// The allowed side of the limits and rules that the refusals above test from the other side. Keep
// the two tables together: a limit that moves needs a new neighbour in both.
TEST(FrameEditorTest, AcceptedForms) {
  struct Case {
    const char* name;
    Selection selection;
    FrameForm form;
  };
  // Thirty-two times "[NUL]" is 160 characters but only 32 bytes, so the limit counts bytes and
  // not typed text. A variable length adds nothing to the sum, which lets FFFF follow a full 2048.
  // S3 may keep its name because the frame being edited doesn't count as a duplicate of itself.
  const Case cases[] = {
      {"32 CONST bytes", kNewReceive, ReceiveForm("N", {Const(Repeat("00", 32))})},
      {"160 ASCII characters", kNewReceive, ReceiveForm("N", {Const(Repeat("[NUL]", 32), true)})},
      {"two ARRAYs of 1024", kNewReceive, ReceiveForm("N", {Array("1024"), Array("1024")})},
      {"FFFF after 2048, followed only by NONE", kNewReceive,
       ReceiveForm("N", {Array("2048"), Skip("ffff"), None(), None()})},
      {"segments after a gap", kNewReceive, ReceiveForm("N", {None(), None(), Const("01")})},
      {"1401 in a Send frame without immediate response", kNewSend,
       SendForm("N", {Array("1000"), Array("401")})},
      {"1400 in an immediate-response Send frame", kNewSend,
       SendForm("N", {Array("1000"), Array("400")}, true, "%MB0")},
      {"SKIP in a Receive frame", kNewReceive, ReceiveForm("N", {Const("01"), Skip("3")})},
      {"immediate response with CONST only", kNewSend, SendForm("N", {Const("01")}, true)},
      {"hidden area is not checked", kNewSend, SendForm("N", {Const("01")}, false, "junk")},
      {"immediate response names a marked Send frame", kNewReceive,
       ReceiveForm("N", {Const("01")}, "", "S2")},
      {"frame keeps its own name", kEditS3, SendForm("S3", {Const("03")})},
      {"ASCII byte from Latin-1", kNewReceive, ReceiveForm("N", {Const("A\u00E9[CR]", true)})},
  };
  for (const auto& c : cases) {
    Project project = BaseProject();
    RecordingPrompter prompter;
    const FrameEditResult result = AcceptFrameForm(c.form, project, c.selection, prompter);
    EXPECT_TRUE(result.accepted) << c.name;
    // The text after << is evaluated only when the check fails, and then shown has at least one
    // message, so indexing it doesn't reach into an empty vector.
    EXPECT_TRUE(prompter.shown.empty()) << c.name << ": " << prompter.shown[0].text;
    EXPECT_TRUE(project.modified) << c.name;
  }
}

// An area is empty or begins with %MB in either case. A number may follow, with a blank before it
// or a single sign, but a sign without digits, a second sign or anything behind the digits is
// refused: "%MB 12" passes, "%MB12 " doesn't.
TEST(FrameEditorTest, AreaSyntax) {
  struct Case {
    const char* area;
    bool valid;
  } cases[] = {
      {"%MB100", true}, {"%mb100", true},  {"%MB", true},     {"", true},        {"%MB 12", true},
      {"%MB+7", true},  {"%MB-7", true},   {"%MW100", false}, {"%MB10A", false}, {"MB100", false},
      {"%MB+", false},  {"%MB+-1", false}, {"%MB12 ", false}, {"%M", false},     {"%MB 1 2", false},
  };
  for (const auto& c : cases) {
    Project project = BaseProject();
    RecordingPrompter prompter;
    const auto result =
        AcceptFrameForm(ReceiveForm("N", {Const("01")}, c.area), project, kNewReceive, prompter);
    EXPECT_EQ(result.accepted, c.valid) << c.area;
    if (c.valid) {
      // The area is stored as it was typed, so "%mb100" stays in lower case. Index 2 is the slot
      // of kNewReceive.
      EXPECT_EQ(TextOf(project.groups[0].frames[2]->area), c.area);
    }
  }
}

// Renaming or unmarking a Send frame would leave the Receive frames that name it pointing at
// nothing. The editor therefore shows an error, asks what to do with them, and either changes all
// of them or goes back to the form.
TEST(FrameEditorTest, ImmediateResponseQuestions) {
  // R0 and R1 both name S2; R3 names another frame.
  const Project base = ProjectBuilder()
                           .group("G")
                           .receive("R0")
                           .constHex("01")
                           .immediateResponse("S2")
                           .receive("R1")
                           .constHex("02")
                           .immediateResponse("S2")
                           .send("S2", true)
                           .area("%MB10")
                           .array(4)
                           .send("S3", true)
                           .constHex("03")
                           .build();
  const Selection editS2 = Select(EditOperation::EditSendFrame, 2);
  // The two forms differ from the stored S2 in one respect each, the name or the mark, so each
  // raises just its own question.
  const FrameForm renamed = SendForm("S9", {Array("4")}, true, "%MB10");
  const FrameForm unmarked = SendForm("S2", {Array("4")}, false, "%MB10");
  const Message error{MessageIcon::Error, "Kora Editor", "This frame is for immediate response!"};
  // After Yes the result carries no control, hence 0 and false. After No the focus returns to what
  // caused the question: the name field with its text selected, or the box of the mark.
  struct Case {
    const char* name;
    FrameForm form;
    Answer answer;
    const char* question;
    FrameEditResult result;
    const char* references;  // what R0 and R1 name afterwards
  } cases[] = {
      {"rename, Yes",
       renamed,
       Answer::Yes,
       "Change immediate response [S2] into [S9]?",
       {true, 0, false},
       "S9"},
      {"rename, No",
       renamed,
       Answer::No,
       "Change immediate response [S2] into [S9]?",
       {false, kNameField, true},
       "S2"},
      {"unmark, Yes",
       unmarked,
       Answer::Yes,
       "Delete all immediate response [S2]?",
       {true, 0, false},
       ""},
      {"unmark, No",
       unmarked,
       Answer::No,
       "Delete all immediate response [S2]?",
       {false, kImmediateResponseSendingBox, false},
       "S2"},
  };
  for (const auto& c : cases) {
    Project project = base;
    RecordingPrompter prompter;
    // Queued before the call, since the question is asked and answered inside it.
    prompter.answers.push_back(c.answer);
    const FrameEditResult result = AcceptFrameForm(c.form, project, editS2, prompter);
    EXPECT_EQ(result, c.result) << c.name;
    ASSERT_EQ(prompter.shown.size(), 2u) << c.name;
    // The order is part of the rule: first the error that says why the change is a problem, then
    // the question.
    EXPECT_EQ(prompter.shown[0], error) << c.name;
    EXPECT_EQ(prompter.shown[1], (Message{MessageIcon::Question, "Kora Editor", c.question}))
        << c.name;
    const Group& group = project.groups[0];
    // One answer covers every frame of the group that names S2, so R0 and R1 must always agree.
    EXPECT_EQ(TextOf(group.frames[0]->immediateResponse), c.references) << c.name;
    EXPECT_EQ(TextOf(group.frames[1]->immediateResponse), c.references) << c.name;
    // No has to leave everything as it was, including the frame under edit and the modified mark.
    if (!c.result.accepted) {
      EXPECT_EQ(project.groups, base.groups) << c.name;
      EXPECT_FALSE(project.modified) << c.name;
    }
  }

  // No question when nothing refers to the frame, or when the name stays.
  struct Quiet {
    const char* name;
    Selection selection;
    FrameForm form;
  } quiet[] = {
      {"rename a frame nobody names", Select(EditOperation::EditSendFrame, 3),
       SendForm("S8", {Const("03")}, true)},
      {"unmark a frame nobody names", Select(EditOperation::EditSendFrame, 3),
       SendForm("S3", {Const("03")})},
      {"keep the name", editS2, SendForm("S2", {Array("8")}, true, "%MB10")},
  };
  for (const auto& c : quiet) {
    Project project = base;
    RecordingPrompter prompter;
    EXPECT_TRUE(AcceptFrameForm(c.form, project, c.selection, prompter).accepted) << c.name;
    EXPECT_TRUE(prompter.shown.empty()) << c.name;
  }
}

// The checks and the look at referring frames only read: the referring
// frames change when the frame is stored, and only then.
TEST(FrameEditorTest, ReferringFramesChangeOnlyWhenStored) {
  const Project base = ProjectBuilder()
                           .group("G")
                           .receive("R0")
                           .constHex("01")
                           .immediateResponse("S1")
                           .send("S1", true)
                           .area("%MB10")
                           .array(4)
                           .build();
  const Selection editS1 = Select(EditOperation::EditSendFrame, 1);
  // One case for each kind of change, with the name that R0 must hold after storing.
  struct Case {
    const char* name;
    FrameForm form;
    ReferenceChange::Kind kind;
    const char* references;  // what R0 names once stored
  } cases[] = {
      {"renamed", SendForm("S7", {Array("4")}, true, "%MB10"), ReferenceChange::Kind::Rename, "S7"},
      {"unmarked", SendForm("S1", {Array("4")}, false, "%MB10"), ReferenceChange::Kind::Clear, ""},
      {"unchanged", SendForm("S1", {Array("8")}, true, "%MB10"), ReferenceChange::Kind::None, "S1"},
  };
  for (const auto& c : cases) {
    Project project = base;
    // An empty result means that there is nothing to refuse. A form that would change references
    // passes here, because that is a matter for a question and not an error.
    EXPECT_FALSE(CheckFrameForm(c.form, project, editS1)) << c.name;
    const ReferenceChange change = ReferenceChangeOf(c.form, project, editS1);
    EXPECT_EQ(change.kind, c.kind) << c.name;
    // Compared between looking and storing: if either of the two calls above already renamed or
    // cleared a reference, answering No would come too late to keep it.
    EXPECT_EQ(project.groups, base.groups) << c.name;
    // Storing brings the references along by itself; the caller doesn't have to pass the change
    // on.
    ASSERT_TRUE(StoreFrameForm(c.form, project, editS1)) << c.name;
    EXPECT_EQ(TextOf(project.groups[0].frames[0]->immediateResponse), c.references) << c.name;
  }
}

// Lists the names slot by slot, with "" for an empty slot. Empty slots at the end are dropped so
// that a table names only the used ones, while a gap between frames stays visible.
std::vector<std::string> SlotNames(const Group& group) {
  std::vector<std::string> names;
  for (const auto& frame : group.frames) names.push_back(frame ? TextOf(frame->name) : "");
  while (!names.empty() && names.back().empty()) names.pop_back();
  return names;
}

TEST(FrameEditorTest, StoringPlacesTheFrameForEachOperation) {
  // Group 0: three Receive and two Send frames; group 1: empty.
  const Project base = ProjectBuilder()
                           .group("A")
                           .receive("R0")
                           .constHex("01")
                           .receive("R1")
                           .constHex("01")
                           .receive("R2")
                           .constHex("01")
                           .send("S3")
                           .constHex("01")
                           .send("S4")
                           .constHex("01")
                           .group("B")
                           .build();
  // The slots hold the expected names of the whole group and so also show what happened to the
  // neighbours. Inserting N at slot 3 moves S3 and S4 up to 4 and 5; an edit replaces one name and
  // moves nothing.
  struct Case {
    const char* name;
    Selection selection;
    FrameForm form;
    std::vector<std::string> slots;
  } cases[] = {
      {"insert before the Send frames",
       Select(EditOperation::InsertReceiveFrame, 3),
       ReceiveForm("N", {Const("AA")}),
       {"R0", "R1", "R2", "N", "S3", "S4"}},
      {"new Send frame at the end",
       Select(EditOperation::NewSendFrame, 5),
       SendForm("N", {Const("AA")}),
       {"R0", "R1", "R2", "S3", "S4", "N"}},
      {"edit a Receive frame",
       Select(EditOperation::EditReceiveFrame, 1),
       ReceiveForm("N", {Const("AA")}),
       {"R0", "N", "R2", "S3", "S4"}},
      {"edit a Send frame",
       Select(EditOperation::EditSendFrame, 4),
       SendForm("N", {Const("AA")}),
       {"R0", "R1", "R2", "S3", "N"}},
      {"new Receive frame in an empty group",
       Select(EditOperation::NewReceiveFrame, 0, 1),
       ReceiveForm("N", {Const("AA")}),
       {"N"}},
  };
  for (const auto& c : cases) {
    Project project = base;
    RecordingPrompter prompter;
    ASSERT_TRUE(AcceptFrameForm(c.form, project, c.selection, prompter).accepted) << c.name;
    // The group comes from the selection, because the last case stores into the second group.
    const Group& group = project.groups[static_cast<size_t>(c.selection.selectedGroup)];
    EXPECT_EQ(SlotNames(group), c.slots) << c.name;
    // Whatever the operation, the new content sits in the selected slot afterwards, also after an
    // insert, where the old frame has moved on.
    const Frame& stored = *group.frames[static_cast<size_t>(c.selection.selectedSlot)];
    EXPECT_EQ(stored.direction, c.form.direction) << c.name;
    // The text "AA" is one HEX byte, 0xAA. Together with the direction this shows that the form's
    // content was stored and not just its name.
    EXPECT_EQ(stored.segments[0].size, 1) << c.name;
    EXPECT_EQ(stored.segments[0].data[0], 0xAA) << c.name;
    EXPECT_TRUE(project.modified) << c.name;
  }
}

// Three edits in a row on one project, each checked against the stored bytes: a Receive frame, an
// unmarked Send frame, and the same Send frame once it is marked.
TEST(FrameEditorTest, StoringWritesTheFields) {
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("R0")
                        .area("%MB1")
                        .constHex("0102030405")
                        .array(7)
                        .constHex("09")
                        .send("S1", true)
                        .area("%MB7")
                        .array(4)
                        .send("S2", false)
                        .area("%MB55")
                        .constHex("01")
                        .build();
  // A reference into the project, so the checks below see what each edit stored.
  Group& group = project.groups[0];
  group.frames[0]->segments[1].data[0] = 0x77;  // ARRAY data is not the editor's
  // Gives the third segment something besides its CONST data to lose, for the check that a segment
  // set to NONE is reset completely.
  group.frames[0]->segments[2].position = 2;
  RecordingPrompter prompter;

  // Changes every part of R0 at once. "[CR]A" is five characters but two bytes, 0D and 41; the
  // ARRAY becomes a SKIP of variable length; the third segment goes away.
  FrameForm receive = ReceiveForm("R0", {Const("[CR]A", true), Skip("FFFF"), None()}, "%MB2", "S1");
  ASSERT_TRUE(
      AcceptFrameForm(receive, project, Select(EditOperation::EditReceiveFrame, 0), prompter)
          .accepted);
  const Frame& r0 = *group.frames[0];
  EXPECT_EQ(TextOf(r0.area), "%MB2");
  EXPECT_EQ(TextOf(r0.immediateResponse), "S1");
  EXPECT_EQ(r0.segments[0].format, static_cast<uint16_t>(DataFormat::Ascii));
  EXPECT_EQ(r0.segments[0].size, 2);
  EXPECT_EQ(ToHex({r0.segments[0].data.begin(), r0.segments[0].data.begin() + 2}), "0D41");
  EXPECT_EQ(r0.segments[1].type, SegmentType::Skip);
  EXPECT_EQ(r0.segments[1].size, kVariableSize);
  EXPECT_EQ(r0.segments[1].format, static_cast<uint16_t>(DataFormat::Hex));
  // The byte set above survives the change from ARRAY to SKIP, as the editor has no field for the
  // data of either and must not clear what it can't show.
  EXPECT_EQ(r0.segments[1].data[0], 0x77);
  // NONE wipes the segment: data, size and position are back at their defaults, and no remains of
  // the old CONST are left.
  EXPECT_EQ(r0.segments[2], Segment{});

  // An ARRAY takes its format from the hidden box; an unmarked Send frame
  // keeps its area unseen, a marked one takes the typed area.
  FrameForm unmarked = SendForm("S2", {Const("01")}, false, "%MB99");
  unmarked.segments[1] = Array("8");
  // Set by hand because Array has no parameter for it. The ASCII box isn't shown for an ARRAY, yet
  // its state is stored.
  unmarked.segments[1].ascii = true;
  ASSERT_TRUE(AcceptFrameForm(unmarked, project, Select(EditOperation::EditSendFrame, 2), prompter)
                  .accepted);
  // The typed %MB99 is ignored while the frame is unmarked, and the stored area isn't cleared
  // either.
  EXPECT_EQ(TextOf(group.frames[2]->area), "%MB55");
  EXPECT_EQ(group.frames[2]->immediateResponseSending, 0);
  EXPECT_EQ(group.frames[2]->segments[1].format, static_cast<uint16_t>(DataFormat::Ascii));

  // The first segment turns from CONST to ARRAY here, since a marked frame with a sending area
  // must have an ARRAY.
  FrameForm marked = SendForm("S2", {Array("8")}, true, "%MB99");
  ASSERT_TRUE(
      AcceptFrameForm(marked, project, Select(EditOperation::EditSendFrame, 2), prompter).accepted);
  EXPECT_EQ(TextOf(group.frames[2]->area), "%MB99");
  EXPECT_EQ(group.frames[2]->immediateResponseSending, 1);
  // The prompter served all three edits, so this also shows that marking S2, which no frame names,
  // raises no question.
  EXPECT_TRUE(prompter.shown.empty());
}

// Opening a frame and pressing OK without typing must not alter the file. That needs loading and
// storing to be exact opposites, and storing to leave alone whatever the form doesn't show.
TEST(FrameEditorTest, UnchangedOkKeepsEveryByte) {
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("R0")
                        .area("%MB100")
                        .immediateResponse("S2")
                        .constBytes(Hex("02 41 80 FF E9 5B 5D 7F 20"), DataFormat::Ascii)
                        .constHex("0D0A")
                        .at(4)
                        .skip(12)
                        .array(kVariableSize)
                        .receive("R1")
                        .constBytes(Hex(std::string(64, 'F')), DataFormat::Ascii)
                        .send("S2", true)
                        .area("%mb7")
                        .constHex("01")
                        .array(1399)
                        .send("S3")
                        .area("%MB55")
                        .constBytes(Hex("C0"), DataFormat::Ascii)
                        .array(3)
                        .build();
  Group& group = project.groups[0];
  // What a file may hold: bytes after a text's terminator, bookkeeping, data
  // behind the used bytes, an ARRAY marked ASCII.
  group.frames[0]->name[10] = 'x';
  // Values that the form has no field for: positions, the segment count, and a data byte behind
  // the two used bytes of 0D0A. Storing may neither recompute nor clear them.
  group.frames[0]->segments[0].position = 0;
  group.frames[0]->segments[1].position = 1;
  group.frames[0]->segments[1].data[5] = 0x55;
  group.frames[0]->segmentCount = 4;
  group.frames[3]->segments[1].format = static_cast<uint16_t>(DataFormat::Ascii);
  group.frames[3]->segments[1].data[0] = 0x99;

  // The first frame holds the hard bytes for ASCII text: 5B and 5D are the brackets that also
  // enclose control names, and 80, FF and E9 lie above plain ASCII. The marked S2 adds up to 1 +
  // 1399 = 1400 bytes, just within its limit, so the check must let it through.
  const struct {
    const char* name;
    Selection selection;
  } cases[] = {
      {"Receive frame with ASCII bytes above 0x7F", Select(EditOperation::EditReceiveFrame, 0)},
      {"32 bytes of 0xFF in ASCII form", Select(EditOperation::EditReceiveFrame, 1)},
      {"immediate-response Send frame", Select(EditOperation::EditSendFrame, 2)},
      {"Send frame with a hidden area", Select(EditOperation::EditSendFrame, 3)},
  };
  for (const auto& c : cases) {
    Project edited = project;
    RecordingPrompter prompter;
    const FrameForm form = LoadFrameForm(edited, c.selection);
    ASSERT_TRUE(AcceptFrameForm(form, edited, c.selection, prompter).accepted)
        << c.name << ": " << (prompter.shown.empty() ? "" : prompter.shown[0].text);
    // OK counts as a change even when no byte differs.
    EXPECT_TRUE(edited.modified) << c.name;
    // Compares all groups, so a side effect on a frame that wasn't selected would show as well.
    EXPECT_EQ(edited.groups, project.groups) << c.name;
  }
}

// Loading writes the text in one fixed form: HEX digits in capitals, a variable length as FFFF and
// other lengths in decimal. A place left out in the project, here the third, becomes a NONE.
TEST(FrameEditorTest, LoadFillsTheForm) {
  const Project project = ProjectBuilder()
                              .group("G")
                              .receive("R0")
                              .area("%MB1")
                              .immediateResponse("S1")
                              .constAscii("A[CR]")
                              .array(kVariableSize)
                              .at(3)
                              .skip(16)
                              .send("S1", true)
                              .area("%MB2")
                              .constHex("0a0b")
                              .build();
  FrameForm receive =
      ReceiveForm("R0", {Const("A[CR]", true), Array("FFFF"), None(), Skip("16")}, "%MB1", "S1");
  EXPECT_EQ(LoadFrameForm(project, Select(EditOperation::EditReceiveFrame, 0)), receive);
  EXPECT_EQ(LoadFrameForm(project, Select(EditOperation::EditSendFrame, 1)),
            SendForm("S1", {Const("0A0B")}, true, "%MB2"));
  // For a new frame the form is blank apart from the direction, which comes from the operation.
  EXPECT_EQ(LoadFrameForm(project, Select(EditOperation::NewSendFrame, 2)),
            SendForm("", {}, false, ""));
  // Slot 1 holds S1, and the form is blank all the same: an operation for a new frame doesn't read
  // the slot. Keeping such a selection away from an existing frame is the task of
  // CanOpenFrameEditor.
  EXPECT_EQ(LoadFrameForm(project, Select(EditOperation::NewReceiveFrame, 1)), ReceiveForm("", {}));
}

// The check that comes before the editor opens. Storing writes to the selected slot, so a
// selection is turned down when that would overwrite a frame or push one out of the group.
TEST(FrameEditorTest, OpensOnlyWhereNoFrameIsLost) {
  ProjectBuilder full;
  full.group("Full");
  // Eight Receive and eight Send frames fill all 16 slots of the first group. The second has two
  // frames and room left, so the same operations can be tried with and without space.
  for (int i = 0; i < 8; ++i) full.receive("R" + std::to_string(i)).constHex("01");
  for (int i = 8; i < 16; ++i) full.send("S" + std::to_string(i)).constHex("01");
  full.group("Small").receive("R0").constHex("01").send("S1").constHex("01");
  const Project project = full.build();
  // Slot 1 of the small group shows the difference between the operations: inserting there is fine
  // because S1 moves up, but a new frame of either direction would replace it. Editing needs a
  // frame in the slot, and one of the matching direction.
  struct Case {
    const char* name;
    Selection selection;
    bool opens;
  } cases[] = {
      {"edit a Receive frame", Select(EditOperation::EditReceiveFrame, 0, 1), true},
      {"edit a Send frame", Select(EditOperation::EditSendFrame, 1, 1), true},
      {"insert before the Send frames", Select(EditOperation::InsertReceiveFrame, 1, 1), true},
      {"new Send frame", Select(EditOperation::NewSendFrame, 2, 1), true},
      {"no group", Select(EditOperation::NewSendFrame, 0, 2), false},
      {"not a frame operation", Select(EditOperation::EditGroup, 0, 1), false},
      {"edit an empty slot", Select(EditOperation::EditSendFrame, 2, 1), false},
      {"edit a Send frame as Receive", Select(EditOperation::EditReceiveFrame, 1, 1), false},
      {"new frame over an existing one", Select(EditOperation::NewSendFrame, 1, 1), false},
      {"new Receive frame over a Send frame", Select(EditOperation::NewReceiveFrame, 1, 1), false},
      {"insert into a full group", Select(EditOperation::InsertReceiveFrame, 8, 0), false},
      {"new Send frame in a full group", Select(EditOperation::NewSendFrame, 16, 0), false},
      {"slot out of range", Select(EditOperation::EditSendFrame, 20, 1), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CanOpenFrameEditor(project, c.selection), c.opens) << c.name;
  }
}

// Returns the number of bytes. Text that can't be converted gives -1 in ASCII form, while the bad
// HEX text gives 0; both are refused as CONST data, so a caller has to test for more than just a
// negative value.
TEST(FrameEditorTest, ConvertDataText) {
  struct Case {
    const char* name;
    std::string text;
    bool ascii;
    int count;
    const char* bytes;
  } cases[] = {
      {"HEX pairs", "0a0B", false, 2, "0A0B"},
      {"Latin-1 characters stand for their bytes", "A\u00E9\u00FF", true, 3, "41E9FF"},
      {"control names", "[cr][LF]", true, 2, "0D0A"},
      {"character above 0xFF", "\u0100", true, -1, ""},
      {"non-ASCII in HEX", "0\u00E9", false, 0, ""},
      {"broken UTF-8", "\xC3", true, -1, ""},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    const int count = ConvertDataText(c.text, c.ascii, out);
    EXPECT_EQ(count, c.count) << c.name;
    // The bytes are compared only after a successful conversion; nothing is expected of out
    // otherwise.
    if (count > 0) {
      EXPECT_EQ(ToHex(out), c.bytes) << c.name;
    }
  }
}

TEST(FrameEditorTest, LayoutRules) {
  // A Send frame shows its area only when it is marked for immediate response, which is why
  // marking and unmarking has to update the layout.
  EXPECT_TRUE(AreaShown(FrameDirection::Receive, false));
  EXPECT_FALSE(AreaShown(FrameDirection::Send, false));
  EXPECT_TRUE(AreaShown(FrameDirection::Send, true));

  // The data limit counts typed characters for the same 32 bytes: two digits each make 64 in HEX,
  // and up to five characters each, as in "[NUL]", make 160 in ASCII. Types without a data field
  // report the HEX limit.
  struct Case {
    const char* name;
    SegmentForm segment;
    bool dataShown;
    bool lengthShown;
    bool asciiShown;
    int dataLimit;
  } cases[] = {
      {"NONE shows nothing", None(), false, false, false, 64},
      {"CONST in HEX", Const(""), true, false, true, 64},
      {"CONST in ASCII", Const("", true), true, false, true, 160},
      {"ARRAY", Array(""), false, true, false, 64},
      {"SKIP", Skip(""), false, true, false, 64},
  };
  for (const auto& c : cases) {
    const SegmentLayout layout = LayoutOfSegment(c.segment);
    EXPECT_EQ(layout.dataShown, c.dataShown) << c.name;
    EXPECT_EQ(layout.lengthShown, c.lengthShown) << c.name;
    EXPECT_EQ(layout.asciiShown, c.asciiShown) << c.name;
    EXPECT_EQ(layout.dataLimit, c.dataLimit) << c.name;
  }
}

}  // namespace
}  // namespace kora

namespace kora {
namespace {

// Each frame may be within its own limits and the project still be too large for a module. OK has
// to catch that, as the frame could otherwise be stored but not built into an image.
TEST(FrameEditorTest, OkRefusesAFrameThatTheModuleImageCannotHold) {
  const Project full = test::FullFrameBlock();
  const int last = full.groupCount() - 1;
  // The new frame goes behind the Send frames of the last group. The assert below keeps the test
  // honest: in a full group the refusal could have another cause than the image size.
  const int slot = CountFrames(full.group(last), FrameDirection::Send);
  ASSERT_LT(slot, kMaxFramesPerGroup);
  // What the image would need with the new frame: its present length, one frame record, and one
  // segment record for each of the two CONST segments.
  const uint32_t needed = FrameBlockLength(full) + kFrameRecordSize + kSegmentRecordSize * 2;
  // Calls the check directly, so the refusal can be examined with its message and focus, and the
  // large project needs no copy.
  const auto refusal = CheckFrameForm(SendForm("NEW", {Const("01"), Const("02")}), full,
                                      Select(EditOperation::NewSendFrame, slot, last));
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->message.text, "Editing Error : Frame data is too large! It needs " +
                                       std::to_string(needed) +
                                       " bytes, but a module image holds at most 65535 bytes.");
  // The focus goes to the last used segment, the second one here, where removing something would
  // help.
  EXPECT_EQ(refusal->focus, TypeBoxId(2));

  // An edit that keeps the number of segments takes no more room.
  std::vector<SegmentForm> eight(kSegmentsPerFrame, Const("7F"));
  EXPECT_EQ(CheckFrameForm(SendForm("S0", eight), full, Select(EditOperation::EditSendFrame, 0)),
            std::nullopt);
}

}  // namespace
}  // namespace kora
