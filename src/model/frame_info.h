// The texts of the main window's frame lists and frame information, built
// from the project; the views hold nothing of their own.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace kora {

extern const char kAddRowText[];  // "            -  Add  -"
// The add row as the user reads it, in the language of the session.
std::string AddRowText();

// The rows of a frame list of the group: "%02d %s" per frame, then the Add
// row while a frame of that kind may still be added. Empty for no group.
std::vector<std::string> FrameListRows(const Group* group, FrameList list);
bool IsAddRow(const Group* group, FrameList list, int row);

struct FrameInfoText {
  std::string caption = "Frame Information";
  std::string summary;
  std::string segments;  // one line per used segment, each ending in "\r\n"
  bool operator==(const FrameInfoText&) const = default;
};

// What the frame information shows for the selection.
FrameInfoText DescribeSelection(const Project& project, const Selection& selection);
// The frame that the selection shows, and its slot; nullptr for none.
const Frame* ShownFrame(const Project& project, const Selection& selection, int* slot = nullptr);
// Each used segment's byte count and the frame's total, "Bytes: 2 + 10 = 12
// bytes", or "variable" for a length that is not fixed; empty with no segment.
std::string FrameSizeText(const Frame& frame);
// The same without its label: "2 + 10 = 12 bytes".
std::string FrameSizeSum(const Frame& frame);
// What it shows for the frame in a slot.
FrameInfoText DescribeFrame(const Frame& frame, int slot);
std::string FrameSummary(const Frame& frame);
// "HEX\t: 0D0A" and the like, without the line end.
std::string SegmentLine(const Segment& segment);
// The CONST data as the editor shows it: HEX pairs, or the ASCII form in which
// bytes 0x80..0xFF stand as their Latin-1 characters (UTF-8).
std::string ConstDataText(const Segment& segment);

}  // namespace kora
