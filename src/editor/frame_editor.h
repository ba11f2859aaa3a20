// The frame editor's behaviour without a screen: what its form holds, how it
// is filled from the stored frame, the OK checks in their order, and storing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/prompter.h"

namespace kora {

// Control numbers of the editor dialog; a refusal names the one to focus.
constexpr int kNameField = 301;
constexpr int kDirectionBox = 302;
constexpr int kAreaField = 303;
constexpr int kAreaLabel = 304;
constexpr int kImmediateResponseField = 305;
constexpr int kImmediateResponseLabel = 306;
constexpr int kImmediateResponseSendingBox = 307;
constexpr int kFirstSegmentBox = 1000;  // group boxes 1000..1007
// n = 1..8
constexpr int TypeBoxId(int n) {
  return 309 + n;
}
constexpr int DataFieldId(int n) {
  return 319 + n;
}
constexpr int LengthFieldId(int n) {
  return 329 + n;
}
constexpr int SizeLabelId(int n) {
  return 339 + n;
}
constexpr int AsciiBoxId(int n) {
  return 349 + n;
}

constexpr int kTextFieldLimit = 16;  // name, area and immediate-response fields
constexpr int kHexDataLimit = 64;
constexpr int kAsciiDataLimit = 160;
constexpr int kLengthFieldLimit = 4;
constexpr int kFrameSizeLimit = 2048;
// An immediate-response Send frame has to fit the module's answer buffer.
constexpr int kImmediateFrameSizeLimit = 1400;

struct SegmentForm {
  int type = 0;        // position in the type box: NONE, CONST, ARRAY, SKIP
  std::string data;    // UTF-8 text of the data field
  std::string length;  // text of the length field
  bool ascii = false;  // the "ASCII" box
  bool operator==(const SegmentForm&) const = default;
};

// What the dialog's controls hold; texts are UTF-8.
struct FrameForm {
  std::string name;
  FrameDirection direction = FrameDirection::Receive;
  std::string area;
  std::string immediateResponse;
  bool immediateResponseSending = false;
  bool areaVisible = true;
  std::array<SegmentForm, kSegmentsPerFrame> segments{};
  bool operator==(const FrameForm&) const = default;
};

// The direction that the operation edits.
FrameDirection DirectionOf(EditOperation operation);
// True when the selection names a frame the editor can open without losing
// any frame: an existing frame of the operation's direction, or room for a
// new one in an empty slot (and slot 15 free for the insert shift).
[[nodiscard]] bool CanOpenFrameEditor(const Project& project, const Selection& selection);

// The form as the dialog opens for the selection's operation.
FrameForm LoadFrameForm(const Project& project, const Selection& selection);

// Layout rules of the dialog.
bool AreaShown(FrameDirection direction, bool immediateResponseSending);
// "Receiving Area" or "Sendig Area", as written: the dialog translates it.
const char* AreaLabelText(FrameDirection direction);
// How many characters the data field takes in the ASCII or the HEX form.
int DataLimit(bool ascii);
struct SegmentLayout {
  bool dataShown = false;
  bool lengthShown = false;  // the length field and its "Size" label
  bool asciiShown = false;
  int dataLimit = kHexDataLimit;
};
SegmentLayout LayoutOfSegment(const SegmentForm& segment);
// Which type boxes may be changed: after an ARRAY or SKIP of length FFFF no
// segment may be used, so the unused boxes after it are locked while it
// stands; a used one stays open, for OK to point at and the user to clear.
std::array<bool, kSegmentsPerFrame> TypeBoxesOpen(
    const std::array<SegmentForm, kSegmentsPerFrame>& segments);

// The bytes of a CONST data text: the ASCII form when ascii, else HEX pairs.
// Characters 0x80..0xFF stand for those bytes; anything above 0xFF is
// invalid. Returns the byte count, or 0 or less when the text is invalid.
[[nodiscard]] int ConvertDataText(const std::string& text, bool ascii, std::vector<uint8_t>& out);

// What the OK press ended in. When refused, the message has been shown and
// focus names the control to correct (its text selected when selectText).
struct FrameEditResult {
  bool accepted = false;
  int focus = 0;
  bool selectText = false;
  bool operator==(const FrameEditResult&) const = default;
};

// A rule the form breaks: the message and the control to correct.
struct FrameRefusal {
  Message message;
  int focus = 0;
  bool selectText = false;
  bool operator==(const FrameRefusal&) const = default;
};

// The OK checks in their order; the first rule that the form breaks, or
// nothing. Changes nothing and shows nothing.
[[nodiscard]] std::optional<FrameRefusal> CheckFrameForm(const FrameForm& form,
                                                         const Project& project,
                                                         const Selection& selection);

// What storing an edited Send frame does to the Receive frames that name it
// as their immediate response: renames them with the frame, or clears them
// when the frame is no longer for immediate response sending.
struct ReferenceChange {
  enum class Kind { None, Rename, Clear };
  Kind kind = Kind::None;
  std::string storedName;  // the name they hold now
};
[[nodiscard]] ReferenceChange ReferenceChangeOf(const FrameForm& form, const Project& project,
                                                const Selection& selection);

// The immediate-response questions, asked before a change to the referring
// frames; the frame editor and the frame list's Delete share them.
std::string RenameImmediateResponseQuestion(const std::string& oldName, const std::string& newName);
std::string ClearImmediateResponseQuestion(const std::string& name);
// Says that the frame is for immediate response, then asks; true on Yes.
// CONST data in the other notation: HEX pairs to text when ticking ASCII
// ("02410D" to "[STX]A[CR]"), text to HEX pairs when clearing it. None when
// the data is empty or not valid in its notation, which then stays as typed.
std::optional<std::string> ConvertSegmentData(const std::string& data, bool toAscii);

// The detail goes under the question.
[[nodiscard]] bool ConfirmImmediateResponseChange(Prompter& prompter, const std::string& question,
                                                  const std::string& detail = {});

// Writes a checked form into the frame that the operation names (placing a
// new one, shifting for an insert), makes the change to the referring frames
// and marks the project modified. False when the selection names no frame to
// write.
[[nodiscard]] bool StoreFrameForm(const FrameForm& form, Project& project,
                                  const Selection& selection);
// The OK press: the checks, the question about referring frames, then
// storing; accepted when the frame was stored.
[[nodiscard]] FrameEditResult AcceptFrameForm(const FrameForm& form, Project& project,
                                              const Selection& selection, Prompter& prompter);

}  // namespace kora
