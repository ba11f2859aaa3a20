// Which frames of a project a message on the plant network fits, and where
// each segment of the frame falls in it. The CLI, the editor's Test Frames and
// the dissector generator all use these patterns and this matcher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/model.h"

namespace kora {

// A used segment of a frame, as the matcher sees it. A CONST segment must
// equal its data, an ARRAY or SKIP takes `length` bytes; a variable length
// takes all that remain, one byte or more.
struct SegmentPattern {
  int number = 0;  // 1..8, the segment's place in the frame
  SegmentType type = SegmentType::None;
  bool variable = false;
  uint16_t length = 0;        // CONST: the data bytes; ARRAY, SKIP: the fixed length
  std::vector<uint8_t> data;  // CONST only
};

struct FramePattern {
  int group = 0;  // index into project.groups
  int slot = 0;
  std::string groupName;
  std::string frameName;
  FrameDirection direction = FrameDirection::Send;
  bool asciiConversion = false;          // the group has "ASCII Conversion" set
  std::string area;                      // as stored
  std::optional<uint64_t> areaStart;     // of a "%MB" area
  std::vector<SegmentPattern> segments;  // the used ones, in order
  size_t fixedLength = 0;                // bytes of the segments before a variable one
  bool variable = false;                 // a variable length ends the frame
  // Used segments after a variable length get no byte, so the frame takes
  // no message at all.
  bool unreachable = false;
};

// The patterns of every frame in the project, group by group in slot order.
std::vector<FramePattern> CompilePatterns(const Project& project);

// The destination of a Receive frame's ARRAY data: "%MB<start>", and how many
// ARRAY bytes it takes (in one message, or in the frame when fixed).
struct AreaSpan {
  std::string text;
  std::optional<uint64_t> start;  // only for "%MB" and a decimal number
  size_t arrayBytes = 0;
  bool variable = false;  // the frame's ARRAY count is not fixed
};
// The byte start of a "%MB..." area; nothing for an empty or other area.
std::optional<uint64_t> AreaStart(const std::string& area);
// The frame's ARRAY bytes (fixed part) and whether a variable ARRAY adds more.
AreaSpan AreaSpanOf(const FramePattern& pattern);

// Offsets and lengths of 32 bits: no message read comes near 4 GiB.
struct SegmentSpan {
  uint16_t segment = 0;  // 1..8
  SegmentType type = SegmentType::None;
  uint32_t offset = 0;
  uint32_t length = 0;
  bool operator==(const SegmentSpan&) const = default;
};

// The spans of a frame's used segments: eight at most, held in place so that
// a match costs no allocation.
class SegmentSpans {
 public:
  void push_back(const SegmentSpan& span) { spans_[size_++] = span; }
  void clear() { size_ = 0; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const SegmentSpan* begin() const { return spans_.data(); }
  const SegmentSpan* end() const { return spans_.data() + size_; }
  const SegmentSpan& back() const { return spans_[size_ - 1]; }
  const SegmentSpan& operator[](size_t i) const { return spans_[i]; }
  std::vector<SegmentSpan> vector() const { return {begin(), end()}; }

 private:
  std::array<SegmentSpan, kSegmentsPerFrame> spans_{};
  uint8_t size_ = 0;
};

struct FrameMatch {
  const FramePattern* frame = nullptr;
  SegmentSpans segments;
  // A Receive frame with an area: its data goes to the area's start, this
  // many ARRAY bytes of the message.
  bool area = false;
  size_t arrayBytes = 0;
};

enum class MissReason {
  ConstDiffers,  // a CONST byte differs
  TooShort,      // the message ends before the segment is complete
  BytesLeft,     // every segment is matched and bytes remain
  Unreachable,   // the frame can take no message (see FramePattern)
};

struct FrameMiss {
  const FramePattern* frame = nullptr;
  int segment = 0;  // the furthest segment reached, 1..8 (0: none)
  MissReason reason = MissReason::TooShort;
  size_t offset = 0;      // the byte where it fails
  uint8_t expected = 0;   // ConstDiffers: the frame's byte
  uint8_t actual = 0;     // ConstDiffers: the message's byte
  size_t needed = 0;      // TooShort: bytes the segment needs there; 0 for a variable length
  size_t available = 0;   // TooShort, BytesLeft: the bytes left from the offset
  SegmentSpans segments;  // those matched before the failure
};

struct MatchResult {
  std::vector<FrameMatch> matches;
  std::optional<FrameMiss> closest;  // only when nothing matches
};

// One line on why the frame does not take the message. These texts, the title
// and the result lines are in the words of the installed translators.
std::string MissText(const FrameMiss& miss);
// The same at the frame's level, where it says more than the byte: "1 byte
// longer than the frame: 20 against 19", "ends with [LF], the frame expects
// [CR][LF]"; empty when the message has the frame's length and end.
std::string FrameMissText(const FramePattern& frame, std::span<const uint8_t> message);
// "G1 / R1 (Receive)".
std::string FrameTitle(const FramePattern& frame);
// The lines that describe a result, without indentation: for each match its
// title, then its segments, area and note each on a line starting with a
// blank; or "no frame matches; closest: ..." with the reason, at the frame's
// level first when the message is given, then at the byte.
std::vector<std::string> ResultLines(const MatchResult& result,
                                     std::span<const uint8_t> message = {});
// "Send" or "Receive", as kora's JSON and the dissector name them.
const char* DirectionName(FrameDirection direction);
// The note that every result of a group with "ASCII Conversion" carries, as
// kora's JSON gives it, and as the user reads it.
extern const char* const kAsciiConversionNote;
std::string AsciiConversionNote();

struct MatchFilter {
  std::optional<std::string> group;  // only the group of this name
  std::optional<FrameDirection> direction;
};

// Matches one frame: the match, or how far it got.
[[nodiscard]] std::optional<FrameMatch> MatchFrame(const FramePattern& frame,
                                                   std::span<const uint8_t> message,
                                                   FrameMiss* miss = nullptr);
// The same into match, which is left as it was when false is returned.
[[nodiscard]] bool MatchFrame(const FramePattern& frame, std::span<const uint8_t> message,
                              FrameMatch& match, FrameMiss* miss);

// Built once for a project: finds the frames a message fits without trying
// every frame. Frames are indexed by their leading CONST bytes, so a message
// is walked once from its start and only the frames whose leading bytes it
// carries, and whose length it has, are checked.
class FrameMatcher {
 public:
  explicit FrameMatcher(const Project& project, const MatchFilter& filter = {});
  FrameMatcher(const FrameMatcher&) = delete;
  FrameMatcher& operator=(const FrameMatcher&) = delete;

  [[nodiscard]] MatchResult Match(std::span<const uint8_t> message) const;
  // The same into a result kept from one message to the next.
  void Match(std::span<const uint8_t> message, MatchResult& result) const;
  const std::vector<FramePattern>& patterns() const { return patterns_; }

 private:
  struct Node {
    std::vector<std::pair<uint8_t, int>> children;  // sorted by byte
    std::vector<int> frames;                        // patterns whose leading CONST bytes end here
    int table = -1;                                 // into tables_, for a node of many children
  };
  int Child(int node, uint8_t byte) const;
  void Closest(std::span<const uint8_t> message, MatchResult& result) const;

  std::vector<FramePattern> patterns_;
  std::vector<Node> nodes_;
  // A child by its byte at once, for the nodes where many frames part.
  std::vector<std::array<int, 256>> tables_;
};

}  // namespace kora
