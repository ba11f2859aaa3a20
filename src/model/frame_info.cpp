/*
 * Builds the texts that show a group's frames: the rows of the Receive and Send lists, the
 * caption, summary and segment lines of one frame, and its size as a sum. DescribeSelection goes
 * from the selected row through ShownFrame to a frame and its slot, then DescribeFrame puts the
 * parts together. Nothing here changes the project. Both lists share one array of slots, with the
 * receive frames first and the send frames after them.
 */
#include "model/frame_info.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "model/i18n.h"
#include "model/segment_codec.h"

namespace kora {

// AddRowText hands the same literal to Translate, so the two have to be changed together.
const char kAddRowText[] = "            -  Add  -";

namespace {

// A receive frame needs room under its own limit and under the group's total; a send frame is
// bound by the total alone.
bool HasAddRow(const Group* group, FrameList list) {
  const int r = CountFrames(group, FrameDirection::Receive);
  const int s = CountFrames(group, FrameDirection::Send);
  if (list == FrameList::Receive) return r < kMaxReceiveFrames && r + s < kMaxFramesPerGroup;
  return r + s < kMaxFramesPerGroup;
}

// Text that doesn't fit is cut at 63 bytes, as snprintf keeps the last one for the terminator.
std::string Format(const char* format, int number, const std::string& text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, number, text.c_str());
  return buffer;
}

// Writes a byte from 0x80 to 0xFF as two bytes of UTF-8: 0xE9 gives 0xC3 0xA9. Smaller bytes must
// not come here, as their two-byte form is not valid UTF-8.
void AppendLatin1(std::string& text, uint8_t byte) {
  text += static_cast<char>(0xC0 | (byte >> 6));
  text += static_cast<char>(0x80 | (byte & 0x3F));
}

}  // namespace

std::vector<std::string> FrameListRows(const Group* group, FrameList list) {
  std::vector<std::string> rows;
  if (group == nullptr || (list != FrameList::Receive && list != FrameList::Send)) return rows;
  const int r = CountFrames(group, FrameDirection::Receive);
  const int s = CountFrames(group, FrameDirection::Send);
  // Send rows start after the receive frames: with 2 receive and 3 send frames they are numbered
  // 02, 03 and 04. The number shown is the slot, not the row.
  const int first = list == FrameList::Receive ? 0 : r;
  const int count = list == FrameList::Receive ? r : s;
  for (int slot = first; slot < first + count; ++slot) {
    const auto& frame = group->frames[static_cast<size_t>(slot)];
    // An empty slot within the range still gets a row with its number, so that row positions keep
    // matching slots.
    rows.push_back(Format("%02d %s", slot, frame ? TextOf(frame->name) : std::string()));
  }
  if (HasAddRow(group, list)) rows.push_back(AddRowText());
  return rows;
}

std::string AddRowText() {
  return Translate("FrameInfo", "            -  Add  -");
}

bool IsAddRow(const Group* group, FrameList list, int row) {
  if (list != FrameList::Receive && list != FrameList::Send) return false;
  if (!HasAddRow(group, list)) return false;
  const int count = CountFrames(
      group, list == FrameList::Receive ? FrameDirection::Receive : FrameDirection::Send);
  // Frames take rows 0 to count - 1, so with two frames in the list the Add row is row 2.
  return row == count;
}

namespace {

// The CONST data in the ASCII form when ascii, else as HEX pairs.
std::string ConstText(const Segment& segment, bool ascii) {
  // A stored size above kConstDataBytes is cut to it, which bounds both the loop and the HEX
  // conversion.
  const int count = std::min<int>(segment.size, kConstDataBytes);
  if (ascii) {
    std::string text;
    // Converting byte by byte drops just the bytes that BytesToAsciiText turns down, so the text
    // can be shorter than the data.
    for (int i = 0; i < count; ++i) {
      const uint8_t byte = segment.data[static_cast<size_t>(i)];
      std::string piece;
      if (byte >= 0x80) {
        AppendLatin1(text, byte);
      } else if (BytesToAsciiText(&byte, 1, piece)) {
        text += piece;
      }
    }
    return text;
  }
  return BytesToHexText(segment.data.data(), count);
}

}  // namespace

// A format that is neither Ascii nor Hex comes out as HEX here, while SegmentLine shows it as
// ASCII.
std::string ConstDataText(const Segment& segment) {
  return ConstText(segment, segment.format == static_cast<uint16_t>(DataFormat::Ascii));
}

std::string SegmentLine(const Segment& segment) {
  std::string label;
  std::string value;
  switch (segment.type) {
    case SegmentType::Const: {
      // Only the HEX form is told by its code; any other stored form reads as ASCII.
      const bool hex = segment.format == static_cast<uint16_t>(DataFormat::Hex);
      label = NameOfCode(kDataFormatNames,
                         static_cast<uint16_t>(hex ? DataFormat::Hex : DataFormat::Ascii));
      value = ConstText(segment, !hex);
      break;
    }
    case SegmentType::Array:
    case SegmentType::Skip:
    default:
      if (segment.type == SegmentType::Array || segment.type == SegmentType::Skip) {
        label = NameOfCode(kSegmentTypeNames, static_cast<uint16_t>(segment.type));
      } else {
        // A type without a known name is shown by its number.
        label = std::to_string(static_cast<unsigned>(segment.type));
      }
      value = segment.size == kVariableSize
                  ? "FFFF"
                  : Fill(Translate("FrameInfo", "%1 byte"), {std::to_string(segment.size)});
      break;
  }
  return label + "\t: " + value;
}

// A typical result is "Receive, 8byte" followed by the clauses that apply. A send frame names its
// area only when immediateResponseSending is set. A direction that is neither Send nor Receive
// leaves the start empty and takes the receive clauses.
std::string FrameSummary(const Frame& frame) {
  // Each clause is translated whole; the line is the list of them.
  std::string summary = frame.direction == FrameDirection::Send ? Translate("FrameInfo", "Send")
                        : frame.direction == FrameDirection::Receive
                            ? Translate("FrameInfo", "Receive")
                            : "";
  const uint16_t size = FrameDataSize(&frame);
  summary += size == kVariableSize
                 ? ", FFFF"
                 : Fill(Translate("FrameInfo", ", %1byte"), {std::to_string(size)});
  const std::string area = TextOf(frame.area);
  if (frame.direction == FrameDirection::Send) {
    if (frame.immediateResponseSending != 0) {
      summary += Translate("FrameInfo", ", Immediate Response Sending");
      if (!area.empty()) summary += Fill(Translate("FrameInfo", ", Sending Area:%1"), {area});
    }
  } else {
    const std::string response = TextOf(frame.immediateResponse);
    if (!response.empty()) {
      summary += Fill(Translate("FrameInfo", " ,Immediate Response:%1"), {response});
    }
    if (!area.empty()) summary += Fill(Translate("FrameInfo", ", Receiving Area:%1"), {area});
  }
  return summary;
}

FrameInfoText DescribeFrame(const Frame& frame, int slot) {
  FrameInfoText info;
  info.caption = Fill(Translate("FrameInfo", "Frame Information[%1:%2]"),
                      {Format("%02d", slot, ""), TextOf(frame.name)});
  info.summary = FrameSummary(frame);
  for (const auto& segment : frame.segments) {
    // Unused segments are passed over rather than ending the loop, so used ones after a gap still
    // appear.
    if (segment.type == SegmentType::None) continue;
    info.segments += SegmentLine(segment) + "\r\n";
  }
  return info;
}

// Returns null for a missing group, the Add row, another list or an empty slot, and then leaves
// slotOut untouched. The pointer leads into the project's own group, so it must not be kept once
// that frame is replaced or removed.
const Frame* ShownFrame(const Project& project, const Selection& selection, int* slotOut) {
  const Group* group = project.group(selection.selectedGroup);
  if (group == nullptr) return nullptr;
  if (IsAddRow(group, selection.activeList, selection.selectedRow)) return nullptr;
  if (selection.activeList != FrameList::Receive && selection.activeList != FrameList::Send) {
    return nullptr;
  }
  const int slot = SlotOf(group, selection.activeList, selection.selectedRow);
  if (slot < 0 || slot >= kFrameSlots || !group->frames[static_cast<size_t>(slot)]) return nullptr;
  if (slotOut != nullptr) *slotOut = slot;
  return &*group->frames[static_cast<size_t>(slot)];
}

FrameInfoText DescribeSelection(const Project& project, const Selection& selection) {
  int slot = 0;
  const Frame* frame = ShownFrame(project, selection, &slot);
  // Without a frame, only the plain caption is filled; the summary and segments stay empty.
  if (frame != nullptr) return DescribeFrame(*frame, slot);
  FrameInfoText none;
  none.caption = Translate("FrameInfo", "Frame Information");
  return none;
}

namespace {

// Each used segment's count joined by " + ", and the total; none without a segment.
std::optional<std::pair<std::string, std::string>> SizeParts(const Frame& frame) {
  // Sizes 2 and 4 give "2 + 4" and "6 bytes". One variable segment makes the whole sum variable:
  // "2 + variable" and "variable".
  std::string counts;
  uint32_t total = 0;
  bool variable = false;
  for (const Segment& segment : frame.segments) {
    if (segment.type == SegmentType::None) continue;
    if (!counts.empty()) counts += " + ";
    if (segment.size == kVariableSize) {
      counts += Translate("FrameInfo", "variable");
      variable = true;
    } else {
      counts += std::to_string(segment.size);
      total += segment.size;
    }
  }
  // A used segment of size 0 adds "0", so it still counts as a segment here.
  if (counts.empty()) return std::nullopt;
  std::string sum = variable ? Translate("FrameInfo", "variable")
                             : Fill(Translate("FrameInfo", "%1 bytes"), {std::to_string(total)});
  return std::pair(std::move(counts), std::move(sum));
}

}  // namespace

// For sizes 2 and 4 the untranslated text reads "Bytes: 2 + 4 = 6 bytes"; a frame without used
// segments gives an empty string.
std::string FrameSizeText(const Frame& frame) {
  const auto parts = SizeParts(frame);
  return parts ? Fill(Translate("FrameInfo", "Bytes: %1 = %2"), {parts->first, parts->second})
               : std::string();
}

// The same sum without the leading "Bytes:", as in "2 + 4 = 6 bytes".
std::string FrameSizeSum(const Frame& frame) {
  const auto parts = SizeParts(frame);
  return parts ? parts->first + " = " + parts->second : std::string();
}

}  // namespace kora
