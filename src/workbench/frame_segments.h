// Learning frames from traffic, second step: a set of messages written as a
// frame's segments, and a name read from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/frame_editor.h"
#include "workbench/frame_clusters.h"

namespace kora::learning {

// A run of bytes that are the same in every message (CONST) or not.
struct Run {
  bool constant = false;
  size_t length = 0;
  std::vector<uint8_t> bytes;  // CONST only
};

// The runs of a set of messages, over the bytes they all have.
std::vector<Run> RunsOf(const std::vector<LearnMessage>& messages, const Members& set,
                        bool variable);
// Holds the frame to 8 segments: the shortest varying run takes in the
// constant beside it (and the varying run beyond), until the segments fit.
void FitSegments(std::vector<Run>& runs, bool variable, std::vector<std::string>& notes);
std::vector<Segment> SegmentsFor(const std::vector<Run>& runs, bool variable, FrameDirection,
                                 std::vector<std::string>& notes);
// A name from the frame's printable CONST bytes: its first word with a
// letter, where the constants read as text; else empty.
std::string TextName(const std::vector<Segment>& segments);
// The segment as the frame editor's fields show it.
SegmentForm FormOf(const Segment& segment);

}  // namespace kora::learning
