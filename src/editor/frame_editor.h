// The frame editor's behaviour without a screen: what its form holds, how it
// is filled from the stored frame, the OK checks in their order, and storing.
#pragma once

#include <array>
#include <cstdint>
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

// The entries of the type box, in position order (the SegmentType values).
extern const std::array<const char*, 4> kSegmentTypeNames;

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
bool CanOpenFrameEditor(const Project& project, const Selection& selection);

// The form as the dialog opens for the selection's operation.
FrameForm LoadFrameForm(const Project& project, const Selection& selection);

// Layout rules of the dialog.
bool AreaShown(FrameDirection direction, bool immediateResponseSending);
const char* AreaLabelText(FrameDirection direction);  // "Receiving Area" or "Sendig Area"
// How many characters the data field takes in the ASCII or the HEX form.
int DataLimit(bool ascii);
struct SegmentLayout {
  bool dataShown = false;
  bool lengthShown = false;  // the length field and its "Size" label
  bool asciiShown = false;
  int dataLimit = kHexDataLimit;
};
SegmentLayout LayoutOfSegment(const SegmentForm& segment);

// The bytes of a CONST data text: the ASCII form when ascii, else HEX pairs.
// Characters 0x80..0xFF stand for those bytes; anything above 0xFF is
// invalid. Returns the byte count, or 0 or less when the text is invalid.
int ConvertDataText(const std::string& text, bool ascii, std::vector<uint8_t>& out);

// What the OK press ended in. When refused, the message has been shown and
// focus names the control to correct (its text selected when selectText).
struct FrameEditResult {
  bool accepted = false;
  int focus = 0;
  bool selectText = false;
  bool operator==(const FrameEditResult&) const = default;
};

// Runs the OK checks in order, stopping at the first failure. Messages and the
// two immediate-response questions go through the prompter; a Yes renames or
// clears the referring Receive frames at once and ends the checks.
// accepted is true when every check passed (nothing is stored yet).
FrameEditResult CheckFrameForm(const FrameForm& form, Project& project, const Selection& selection,
                               Prompter& prompter);
// Writes a checked form into the frame that the operation names (placing a
// new one, shifting for an insert) and marks the project modified. False when
// the selection names no frame to write.
bool StoreFrameForm(const FrameForm& form, Project& project, const Selection& selection);
// The OK press: the checks, then storing; accepted when the frame was stored.
FrameEditResult AcceptFrameForm(const FrameForm& form, Project& project, const Selection& selection,
                                Prompter& prompter);

}  // namespace kora
