/*
 * Carries a frame between the project and the form a user edits: it loads the stored frame into
 * text fields, checks the edited form, and stores it back. AcceptFrameForm drives the way back:
 * the first failed check is shown and ends it, then a change that touches immediate responses
 * elsewhere in the group is put to the user, and only then does StoreFrameForm write. The
 * selection's operation and slot decide which frame is meant, so project and selection must stay
 * the same from the checks to the store. Refusals carry the field to focus as well as the message.
 */
#include "editor/frame_editor.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>

#include "image/module_image.h"
#include "model/frame_info.h"
#include "model/i18n.h"
#include "model/name_check.h"
#include "model/number_text.h"
#include "model/segment_codec.h"

namespace kora {

namespace {

// Taken from the table of names, so TypeAt accepts exactly the positions that have a name.
constexpr int kSegmentTypeCount = static_cast<int>(kSegmentTypeNames.size());

bool IsEditOperation(EditOperation operation) {
  return operation == EditOperation::EditReceiveFrame || operation == EditOperation::EditSendFrame;
}

bool IsFrameOperation(EditOperation operation) {
  switch (operation) {
    case EditOperation::NewReceiveFrame:
    case EditOperation::EditReceiveFrame:
    case EditOperation::InsertReceiveFrame:
    case EditOperation::NewSendFrame:
    case EditOperation::EditSendFrame:
      return true;
    default:
      return false;
  }
}

// Gives null for new and inserted frames even when the selected slot is occupied. Callers use that
// to tell an edit from an addition: the form then starts empty, no old size is deducted, and no
// reference change is looked for.
const Frame* StoredFrame(const Project& project, const Selection& selection) {
  if (!IsEditOperation(selection.operation)) return nullptr;
  const Group* group = project.group(selection.selectedGroup);
  if (group == nullptr || selection.selectedSlot < 0 || selection.selectedSlot >= kFrameSlots) {
    return nullptr;
  }
  const auto& frame = group->frames[static_cast<size_t>(selection.selectedSlot)];
  return frame ? &*frame : nullptr;
}

// Leaves a field alone when its text is unchanged, so the bytes after its
// terminator stay as they were loaded.
void WriteText(FixedText& field, const std::string& text) {
  if (!TextEquals(field, text)) SetText(field, text);
}

// A position outside the table, such as -1 or an unknown stored type, counts as an unused segment,
// so the switches on the type need no case for it.
SegmentType TypeAt(int position) {
  if (position < 0 || position >= kSegmentTypeCount) return SegmentType::None;
  return static_cast<SegmentType>(position);
}

// The second argument must already be in upper case, since only the first is folded. Folding
// covers a to z alone and does not depend on the locale.
bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// "%MB" in any case, then nothing or an unsigned decimal number that may have
// leading blanks and one sign.
bool AreaSyntaxValid(std::string_view area) {
  // The length is tested before substr takes the prefix. "%mb" alone passes because the number may
  // be absent; "%M" fails.
  if (area.size() < 3 || !EqualsIgnoringCase(area.substr(0, 3), "%MB")) return false;
  const std::string_view rest = area.substr(3);
  return rest.empty() || IsSignedDecimal(rest);
}

// 1..2048, or "FFFF" in any case for a length that is not fixed.
std::optional<uint16_t> ParseLength(std::string_view text) {
  // Tested before the digits, as FFFF stands for a marker value and not for a number in the range.
  // "ffff" gives kVariableSize, "12" gives 12, and "0" or "2049" gives nothing.
  if (EqualsIgnoringCase(text, "FFFF")) return kVariableSize;
  const auto value = ParseDigits(text, 1, kMaxSegmentLength);
  if (!value) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

FrameRefusal Refusal(const std::string& text, int focus, bool selectText) {
  return {{MessageIcon::Error, kProgramTitle, text}, focus, selectText};
}

// Segments are numbered from 1 here, as in the messages and field ids, while the array starts at
// 0: segment 1 is segments[0].
SegmentType TypeOfSegment(const FrameForm& form, int n) {
  return TypeAt(form.segments[static_cast<size_t>(n - 1)].type);
}

// The first segment 1..8 of the type, or 0.
int FirstOfType(const FrameForm& form, SegmentType type) {
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    if (TypeOfSegment(form, n) == type) return n;
  }
  return 0;
}

// Both conditions are needed because the mark has a meaning for Send frames only. The size limit,
// the segment rules and the reference changes all hang on this answer.
bool IsImmediateSend(const FrameForm& form) {
  return form.direction == FrameDirection::Send && form.immediateResponseSending;
}

std::optional<FrameRefusal> CheckFrameName(const FrameForm& form, const Project& project,
                                           const Selection& selection) {
  if (auto message = CheckName(form.name, NameKind::Frame, project, selection)) {
    return FrameRefusal{*message, kNameField, true};
  }
  return std::nullopt;
}

std::optional<FrameRefusal> CheckArea(const FrameForm& form) {
  // A hidden area is not checked, so the user is never refused for a field that cannot be seen. An
  // empty one passes here; CheckSendSegments decides what it means for an immediate response.
  if (!form.areaVisible || form.area.empty() || AreaSyntaxValid(form.area)) return std::nullopt;
  const bool send = form.direction == FrameDirection::Send;
  return Refusal(send ? Translate("FrameEditor", "Editing Error : Sending area is invalid!")
                      : Translate("FrameEditor", "Editing Error : Receiving area is invalid!"),
                 kAreaField, true);
}

// What a used segment adds to the frame: its bytes, or a length of FFFF.
struct SegmentSize {
  std::optional<FrameRefusal> refusal;
  int bytes = 0;
  bool variable = false;
};

// Expects a used segment: one of type None would be taken for an ARRAY or SKIP and have its length
// parsed. At most one of the three results counts: a refusal, a variable length with bytes at 0,
// or a number of bytes.
SegmentSize SizeOfSegment(const SegmentForm& segment, int n) {
  if (TypeAt(segment.type) == SegmentType::Const) {
    std::vector<uint8_t> scratch;
    const int size = ConvertDataText(segment.data, segment.ascii, scratch);
    // Covers the -1 that ConvertDataText gives for a character it cannot take, as well as empty
    // and overlong data.
    if (size < 1 || size > kConstDataBytes) {
      return {
          Refusal(Fill(Translate("FrameEditor", "Editing Error : Data of Segment%1 is invalid!"),
                       {std::to_string(n)}),
                  DataFieldId(n), true)};
    }
    return {std::nullopt, size};
  }
  const auto length = ParseLength(segment.length);
  if (!length) {
    return {
        Refusal(Fill(Translate("FrameEditor", "Editing Error : Length of Segment%1 is invalid!"),
                     {std::to_string(n)}),
                LengthFieldId(n), true)};
  }
  if (*length == kVariableSize) return {std::nullopt, 0, true};
  return {std::nullopt, *length};
}

// Each segment's data or length, nothing after a length of FFFF, and the total
// within the frame's limit.
std::optional<FrameRefusal> CheckSegmentSizes(const FrameForm& form) {
  // An immediate response has a limit of its own, so setting the mark on an unchanged Send frame
  // can alter whether its size is accepted.
  const int limit = IsImmediateSend(form) ? kImmediateFrameSizeLimit : kFrameSizeLimit;
  int total = 0;
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    const SegmentType type = TypeOfSegment(form, n);
    if (type == SegmentType::None) continue;
    const SegmentSize size = SizeOfSegment(form.segments[static_cast<size_t>(n - 1)], n);
    if (size.refusal) return size.refusal;
    if (size.variable) {
      // Only used segments after the FFFF one are refused; the focus goes to the type box of the
      // first of them, where it can be set back to None.
      for (int later = n + 1; later <= kSegmentsPerFrame; ++later) {
        if (TypeOfSegment(form, later) != SegmentType::None) {
          return Refusal(
              Translate(
                  "FrameEditor",
                  "Editing Error : Can't add segment after the ARRAY/SKIP that size is FFFF!"),
              TypeBoxId(later), false);
        }
      }
      // The total needs no further test: each fixed size before this segment was checked as it was
      // added, a variable length adds nothing, and nothing used follows.
      return std::nullopt;
    }
    total += size.bytes;
    // Tested after each segment, so the focus lands on the one that passes the limit. If segments
    // 1 and 2 fit and segment 3 goes over, segment 3 is named even when segment 1 is the largest.
    if (total > limit) {
      return Refusal(Fill(Translate("FrameEditor", "Editing Error : Frame data maxium size is %1."),
                          {std::to_string(limit)}),
                     type == SegmentType::Const ? DataFieldId(n) : LengthFieldId(n), true);
    }
  }
  return std::nullopt;
}

std::optional<FrameRefusal> CheckAnySegmentUsed(const FrameForm& form) {
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    if (TypeOfSegment(form, n) != SegmentType::None) return std::nullopt;
  }
  return Refusal(Translate("FrameEditor", "Editing Error : There is no segment!"), TypeBoxId(1),
                 false);
}

// A Send frame skips nothing; an immediate response is all CONST without an
// area, and has a fixed-length ARRAY to fill with one.
std::optional<FrameRefusal> CheckSendSegments(const FrameForm& form) {
  if (form.direction != FrameDirection::Send) return std::nullopt;
  // Applies to every Send frame, so it precedes the return for those that are not immediate
  // responses.
  if (const int n = FirstOfType(form, SegmentType::Skip)) {
    return Refusal(Translate("FrameEditor", "Editing Error : SKIP is invalid!"), TypeBoxId(n),
                   false);
  }
  if (!IsImmediateSend(form)) return std::nullopt;
  // SKIP is already ruled out, so refusing ARRAY leaves only CONST and unused segments.
  if (form.area.empty()) {
    if (const int n = FirstOfType(form, SegmentType::Array)) {
      return Refusal(Translate("FrameEditor", "Editing Error : You should select CONST!"),
                     TypeBoxId(n), false);
    }
    return std::nullopt;
  }
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    const SegmentForm& segment = form.segments[static_cast<size_t>(n - 1)];
    // A length that does not parse compares unequal to kVariableSize and would slip through, so
    // this relies on CheckSegmentSizes having refused such lengths before.
    if (TypeAt(segment.type) == SegmentType::Array &&
        ParseLength(segment.length) == kVariableSize) {
      return Refusal(Translate("FrameEditor", "Editing Error : Length shoul not be FFFF!"),
                     LengthFieldId(n), true);
    }
  }
  // With an area given, at least one ARRAY has to take its data. The loop above has already made
  // sure that any ARRAY found here has a fixed length.
  if (FirstOfType(form, SegmentType::Array) == 0) {
    return Refusal(Translate("FrameEditor", "Editing Error : You should select ARRAY!"),
                   TypeBoxId(1), false);
  }
  return std::nullopt;
}

// A Receive frame's immediate response names a Send frame of the group that
// is marked for immediate response sending.
std::optional<FrameRefusal> CheckImmediateResponseTarget(const FrameForm& form,
                                                         const Project& project,
                                                         const Selection& selection) {
  // An empty name means the frame asks for no immediate response, which is allowed.
  if (form.direction == FrameDirection::Send || form.immediateResponse.empty()) {
    return std::nullopt;
  }
  const std::string& target = form.immediateResponse;
  // The lookup covers the selected group alone, so a frame of the same name in another group does
  // not count. The three refusals below go from missing, to wrong direction, to missing mark.
  const Frame* frame = FindFrameByName(project.group(selection.selectedGroup), target);
  if (frame == nullptr) {
    return Refusal(
        Fill(Translate("FrameEditor", "Editing Error : Frame [%1] is not exist!"), {target}),
        kImmediateResponseField, true);
  }
  if (frame->direction == FrameDirection::Receive) {
    return Refusal(
        Fill(Translate("FrameEditor", "Editing Error : Frame [%1] is receivig frame!"), {target}),
        kImmediateResponseField, true);
  }
  if (frame->immediateResponseSending == 0) {
    return Refusal(
        Fill(Translate("FrameEditor",
                       "Editing Error : Frame [%1] is not frame for immediate response sending!"),
             {target}),
        kImmediateResponseField, true);
  }
  return std::nullopt;
}

// The module image must still hold the project with this frame stored, so that
// Save and Write do not refuse it later.
std::optional<FrameRefusal> CheckImageRoom(const FrameForm& form, const Project& project,
                                           const Selection& selection) {
  const auto used = std::count_if(form.segments.begin(), form.segments.end(),
                                  [](const SegmentForm& segment) { return segment.type != 0; });
  // Computes the size the block would have after storing. The new record is added before the old
  // one is deducted, which keeps the unsigned sum from wrapping. Editing a frame from 2 used
  // segments to 3 cancels the frame record and leaves one more kSegmentRecordSize; a new frame has
  // nothing to deduct.
  uint32_t length = FrameBlockLength(project) +
                    static_cast<uint32_t>(kFrameRecordSize + kSegmentRecordSize * used);
  if (const Frame* stored = StoredFrame(project, selection)) {
    length -= static_cast<uint32_t>(kFrameRecordSize + kSegmentRecordSize * UsedSegments(*stored));
  }
  if (length <= kMaxFrameBlockSize) return std::nullopt;
  // The last used segment is the one to take out.
  int focus = TypeBoxId(1);
  // Each used segment overwrites the focus, so the last one wins; with segments 1, 2 and 5 used it
  // ends on segment 5.
  for (int n = 1; n <= kSegmentsPerFrame; ++n) {
    if (form.segments[static_cast<size_t>(n - 1)].type != 0) focus = TypeBoxId(n);
  }
  return FrameRefusal{FrameDataTooLargeMessage(length), focus, false};
}

// Works on the name the frame had before the edit, which is what the other frames still refer to;
// newName matters for a rename only.
void ApplyReferenceChange(const ReferenceChange& change, Group* group, const std::string& newName) {
  switch (change.kind) {
    case ReferenceChange::Kind::Rename:
      RenameImmediateResponse(group, change.storedName, newName);
      break;
    case ReferenceChange::Kind::Clear:
      ClearImmediateResponse(group, change.storedName);
      break;
    case ReferenceChange::Kind::None:
      break;
  }
}

}  // namespace

// Every operation other than the two Send ones yields Receive, including those that are no frame
// operation, so the operation has to be checked separately, as CanOpenFrameEditor does.
FrameDirection DirectionOf(EditOperation operation) {
  return operation == EditOperation::NewSendFrame || operation == EditOperation::EditSendFrame
             ? FrameDirection::Send
             : FrameDirection::Receive;
}

bool CanOpenFrameEditor(const Project& project, const Selection& selection) {
  const Group* group = project.group(selection.selectedGroup);
  const int slot = selection.selectedSlot;
  // The slot is checked here before it is used as an index anywhere below.
  if (group == nullptr || !IsFrameOperation(selection.operation) || slot < 0 ||
      slot >= kFrameSlots) {
    return false;
  }
  const auto& frames = group->frames;
  if (IsEditOperation(selection.operation)) {
    const auto& frame = frames[static_cast<size_t>(slot)];
    // An edit needs a frame in the slot whose direction fits the operation; a Send frame cannot be
    // opened as a Receive frame. The limits on the number of frames do not apply, since nothing is
    // added.
    return frame && frame->direction == DirectionOf(selection.operation);
  }
  const int receive = CountFrames(group, FrameDirection::Receive);
  const int send = CountFrames(group, FrameDirection::Send);
  // Additions are held to the first kMaxFramesPerGroup slots, while an edit may address any slot
  // below kFrameSlots. Receive and Send frames count together towards the group's limit.
  if (slot >= kMaxFramesPerGroup || receive + send >= kMaxFramesPerGroup) return false;
  switch (selection.operation) {
    case EditOperation::NewReceiveFrame:
      return receive < kMaxReceiveFrames && !frames[static_cast<size_t>(slot)];
    case EditOperation::InsertReceiveFrame:
      // An insertion does not ask for the selected slot to be free, as a new frame does; it asks
      // for the last slot a new frame may take to be empty.
      return receive < kMaxReceiveFrames && !frames[kMaxFramesPerGroup - 1];
    // Edits returned earlier and operations on other things were refused at the top, so only this
    // one is left. Send frames have no limit of their own here, just the shared one.
    default:  // NewSendFrame
      return !frames[static_cast<size_t>(slot)];
  }
}

// For a new or inserted frame only the direction and the area's visibility are set, and the other
// fields keep the form's defaults.
FrameForm LoadFrameForm(const Project& project, const Selection& selection) {
  FrameForm form;
  form.direction = DirectionOf(selection.operation);
  if (const Frame* frame = StoredFrame(project, selection)) {
    form.name = Latin1ToUtf8(TextOf(frame->name));
    form.area = Latin1ToUtf8(TextOf(frame->area));
    // Each direction loads only the field it uses, matching what StoreFrameForm writes back.
    if (form.direction == FrameDirection::Receive) {
      form.immediateResponse = Latin1ToUtf8(TextOf(frame->immediateResponse));
    } else {
      form.immediateResponseSending = frame->immediateResponseSending != 0;
    }
    for (size_t i = 0; i < kSegmentsPerFrame; ++i) {
      const Segment& segment = frame->segments[i];
      SegmentForm& field = form.segments[i];
      // Going through TypeAt turns an unknown stored type into None, so the form never holds a
      // position without a name.
      field.type = static_cast<int>(TypeAt(static_cast<int>(segment.type)));
      // Hidden for ARRAY and SKIP, but it holds their format too, so that an
      // unchanged OK keeps it.
      field.ascii = segment.format == static_cast<uint16_t>(DataFormat::Ascii);
      if (segment.type == SegmentType::Const) {
        field.data = ConstDataText(segment);
      } else if (segment.type == SegmentType::Array || segment.type == SegmentType::Skip) {
        // The marker for a variable length is shown as FFFF and not as its decimal value, which
        // ParseLength would refuse for being above its range.
        field.length = segment.size == kVariableSize ? "FFFF" : std::to_string(segment.size);
      }
    }
  }
  // Must follow the loading of the mark, because a Send frame's area is visible only when the mark
  // is set.
  form.areaVisible = AreaShown(form.direction, form.immediateResponseSending);
  return form;
}

bool AreaShown(FrameDirection direction, bool immediateResponseSending) {
  return direction == FrameDirection::Receive || immediateResponseSending;
}

const char* AreaLabelText(FrameDirection direction) {
  // "Sendig" is the label's own spelling: kept on purpose.
  return direction == FrameDirection::Send ? QT_TRANSLATE_NOOP("FrameEditor", "Sendig Area")
                                           : QT_TRANSLATE_NOOP("FrameEditor", "Receiving Area");
}

int DataLimit(bool ascii) {
  return ascii ? kAsciiDataLimit : kHexDataLimit;
}

std::array<bool, kSegmentsPerFrame> TypeBoxesOpen(
    const std::array<SegmentForm, kSegmentsPerFrame>& segments) {
  std::array<bool, kSegmentsPerFrame> open;
  open.fill(true);
  bool afterVariable = false;
  for (size_t i = 0; i < segments.size(); ++i) {
    const SegmentForm& segment = segments[i];
    // Only unused boxes after an FFFF length are closed. A segment already in use stays open so
    // that the user can clear it: with ARRAY of FFFF, CONST, then None, the first two are open and
    // the third is closed. CheckSegmentSizes refuses the CONST on OK.
    if (afterVariable && segment.type == 0) open[i] = false;
    const bool sized = segment.type == 2 || segment.type == 3;  // ARRAY, SKIP
    if (sized && ParseLength(segment.length) == kVariableSize) afterVariable = true;
  }
  return open;
}

SegmentLayout LayoutOfSegment(const SegmentForm& segment) {
  SegmentLayout layout;
  // Set for every type, though the data field it limits is shown for CONST only.
  layout.dataLimit = DataLimit(segment.ascii);
  switch (TypeAt(segment.type)) {
    case SegmentType::Const:
      layout.dataShown = true;
      layout.asciiShown = true;
      break;
    case SegmentType::Array:
    case SegmentType::Skip:
      layout.lengthShown = true;
      break;
    case SegmentType::None:
      break;
  }
  return layout;
}

// Brings the form's UTF-8 text to one byte per character before parsing it. A character above 0xFF
// has no such byte, so the result is -1 and out is left as it was; "é", two bytes in UTF-8,
// becomes the single byte 0xE9.
int ConvertDataText(const std::string& text, bool ascii, std::vector<uint8_t>& out) {
  const QString characters = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  std::string bytes;
  bytes.reserve(static_cast<size_t>(characters.size()));
  for (const QChar c : characters) {
    if (c.unicode() > 0xFF) return -1;
    bytes += static_cast<char>(c.unicode());
  }
  return ascii ? AsciiTextToBytes(bytes, out) : HexTextToBytes(bytes, out);
}

// The order decides which of several mistakes the user sees first, and later checks lean on
// earlier ones: CheckSendSegments expects lengths that parse. The room in the image comes last,
// when the form itself is known to be valid.
std::optional<FrameRefusal> CheckFrameForm(const FrameForm& form, const Project& project,
                                           const Selection& selection) {
  if (auto refusal = CheckFrameName(form, project, selection)) return refusal;
  if (auto refusal = CheckArea(form)) return refusal;
  if (auto refusal = CheckSegmentSizes(form)) return refusal;
  if (auto refusal = CheckAnySegmentUsed(form)) return refusal;
  if (auto refusal = CheckSendSegments(form)) return refusal;
  if (auto refusal = CheckImmediateResponseTarget(form, project, selection)) return refusal;
  return CheckImageRoom(form, project, selection);
}

// Tells what storing the form would do to the frames that name this one as their immediate
// response. It reads the stored name and mark, so it must run before the form is written. New
// frames and Receive frames give None, as does a stored frame that no other refers to.
ReferenceChange ReferenceChangeOf(const FrameForm& form, const Project& project,
                                  const Selection& selection) {
  ReferenceChange change;
  const Frame* stored = StoredFrame(project, selection);
  if (form.direction != FrameDirection::Send || stored == nullptr) return change;
  const std::string storedName = TextOf(stored->name);
  if (!IsImmediateResponseTarget(project.group(selection.selectedGroup), storedName)) return change;
  if (IsImmediateSend(form) && form.name != storedName) {
    change.kind = ReferenceChange::Kind::Rename;
  } else if (!IsImmediateSend(form) && stored->immediateResponseSending != 0) {
    // Removing the mark leads to Clear even when the name was changed as well, since the frame can
    // no longer serve as a response under either name.
    change.kind = ReferenceChange::Kind::Clear;
  }
  if (change.kind != ReferenceChange::Kind::None) change.storedName = storedName;
  return change;
}

std::string RenameImmediateResponseQuestion(const std::string& oldName,
                                            const std::string& newName) {
  return Fill(Translate("FrameEditor", "Change immediate response [%1] into [%2]?"),
              {oldName, newName});
}

std::string ClearImmediateResponseQuestion(const std::string& name) {
  return Fill(Translate("FrameEditor", "Delete all immediate response [%1]?"), {name});
}

bool ConfirmImmediateResponseChange(Prompter& prompter, const std::string& question,
                                    const std::string& detail) {
  // The notice comes first and needs no decision; the question follows, and any answer but Yes
  // counts as a refusal.
  prompter.Show({MessageIcon::Error, kProgramTitle,
                 Translate("FrameEditor", "This frame is for immediate response!")});
  return prompter.Ask({MessageIcon::Question, kProgramTitle, question, false, detail},
                      MessageButtons::YesNo) == Answer::Yes;
}

// Expects a form that passed CheckFrameForm; it repeats only the test of the selection. When that
// fails, nothing in the project has been changed.
bool StoreFrameForm(const FrameForm& form, Project& project, const Selection& selection) {
  if (!CanOpenFrameEditor(project, selection)) return false;
  Group* group = project.group(selection.selectedGroup);
  // Read before the frame is written: the change follows its stored name and mark.
  const ReferenceChange change = ReferenceChangeOf(form, project, selection);
  Frame* frame = PlaceFrame(group, selection.operation, selection.selectedSlot);
  if (frame == nullptr) return false;
  // Comes after PlaceFrame has succeeded, so a failure there leaves the other frames' responses
  // alone.
  ApplyReferenceChange(change, group, form.name);

  WriteText(frame->name, form.name);
  frame->direction = form.direction;
  // Only the fields of the form's direction are written, so the other direction's fields keep what
  // the placed frame holds.
  if (form.direction == FrameDirection::Receive) {
    WriteText(frame->immediateResponse, form.immediateResponse);
    WriteText(frame->area, form.area);
  } else {
    frame->immediateResponseSending = form.immediateResponseSending ? 1 : 0;
    // An unchecked box hides the area; the stored text stays for later.
    if (form.immediateResponseSending) WriteText(frame->area, form.area);
  }

  for (size_t i = 0; i < kSegmentsPerFrame; ++i) {
    const SegmentForm& field = form.segments[i];
    Segment& segment = frame->segments[i];
    const SegmentType type = TypeAt(field.type);
    if (type == SegmentType::None) {
      // Replaces the whole segment, so no data, size or format of a removed segment stays in the
      // project.
      segment = Segment{};
      continue;
    }
    segment.type = type;
    segment.format = static_cast<uint16_t>(field.ascii ? DataFormat::Ascii : DataFormat::Hex);
    if (type == SegmentType::Const) {
      std::vector<uint8_t> bytes;
      const int count = ConvertDataText(field.data, field.ascii, bytes);
      // The checks passed on the same text, so count lies in 1..32.
      if (count < 1 || count > kConstDataBytes) continue;
      // Overwrites only the first count bytes. Storing 2 bytes over an earlier 5 leaves the other
      // 3 in place, and the size set next is what marks the end of the data.
      std::copy_n(bytes.begin(), count, segment.data.begin());
      segment.size = static_cast<uint16_t>(count);
    } else {
      // A length that does not parse would keep the old size; after the checks this does not
      // happen, and FFFF is stored as kVariableSize.
      segment.size = ParseLength(field.length).value_or(segment.size);
    }
  }
  project.modified = true;
  return true;
}

// A refusal or a declined question returns false with the field to focus, and the project is
// unchanged in both cases, because StoreFrameForm is the only step that writes.
FrameEditResult AcceptFrameForm(const FrameForm& form, Project& project, const Selection& selection,
                                Prompter& prompter) {
  if (const auto refusal = CheckFrameForm(form, project, selection)) {
    prompter.Show(refusal->message);
    return {false, refusal->focus, refusal->selectText};
  }
  // StoreFrameForm works this out again for itself. Both see the same project, since nothing is
  // written in between, so the user confirms exactly the change that is made.
  const ReferenceChange change = ReferenceChangeOf(form, project, selection);
  switch (change.kind) {
    case ReferenceChange::Kind::Rename:
      if (!ConfirmImmediateResponseChange(
              prompter, RenameImmediateResponseQuestion(change.storedName, form.name))) {
        // Declining a rename leads back to the name with its text selected; declining a clear
        // leads back to the box that was unchecked.
        return {false, kNameField, true};
      }
      break;
    case ReferenceChange::Kind::Clear:
      if (!ConfirmImmediateResponseChange(prompter,
                                          ClearImmediateResponseQuestion(change.storedName))) {
        return {false, kImmediateResponseSendingBox, false};
      }
      break;
    case ReferenceChange::Kind::None:
      break;
  }
  return {StoreFrameForm(form, project, selection), 0, false};
}

// Rewrites a segment's data when its notation is switched, going through the bytes, so the result
// is in the target notation's standard form and may differ in spelling from what was typed.
// Nothing is returned when the text is empty or invalid, or when it holds more bytes than a
// segment does.
std::optional<std::string> ConvertSegmentData(const std::string& data, bool toAscii) {
  std::vector<uint8_t> bytes;
  // More bytes than a segment holds are not valid data either.
  const auto fits = [&bytes] { return bytes.size() <= static_cast<size_t>(kConstDataBytes); };
  if (toAscii) {
    std::string text;
    // The order matters: fits and BytesToAsciiText look at bytes, which HexTextToBytes fills
    // first. Valid hex can still fail at the last step, when its bytes cannot be written as ASCII
    // text.
    if (HexTextToBytes(data, bytes) <= 0 || !fits() ||
        !BytesToAsciiText(bytes.data(), static_cast<int>(bytes.size()), text)) {
      return std::nullopt;
    }
    return text;
  }
  if (AsciiTextToBytes(data, bytes) <= 0 || !fits()) return std::nullopt;
  return BytesToHexText(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace kora
