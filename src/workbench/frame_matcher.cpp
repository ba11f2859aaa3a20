#include "workbench/frame_matcher.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include <QtGlobal>

#include "model/i18n.h"
#include "model/segment_codec.h"

namespace kora {

namespace {
// Up to this many children are searched; more get a table of all 256 bytes.
constexpr size_t kSearchedChildren = 4;
}  // namespace

const char* const kAsciiConversionNote = QT_TRANSLATE_NOOP(
    "FrameMatcher", "ASCII Conversion is set in this group: the data was taken as received");

// Any value other than Receive reads as Send, the same fallback CompilePatterns applies to a
// stored direction.
const char* DirectionName(FrameDirection direction) {
  return direction == FrameDirection::Receive ? "Receive" : "Send";
}

std::vector<FramePattern> CompilePatterns(const Project& project) {
  std::vector<FramePattern> patterns;
  for (int g = 0; g < project.groupCount(); ++g) {
    const Group& group = project.groups[static_cast<size_t>(g)];
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const std::optional<Frame>& frame = group.frames[static_cast<size_t>(slot)];
      // Empty slots produce no pattern, so a pattern's index in the result is not its slot; group
      // and slot record where it came from.
      if (!frame) continue;
      FramePattern pattern;
      pattern.group = g;
      pattern.slot = slot;
      pattern.groupName = TextOf(group.name);
      pattern.frameName = TextOf(frame->name);
      pattern.direction = frame->direction == FrameDirection::Receive ? FrameDirection::Receive
                                                                      : FrameDirection::Send;
      pattern.asciiConversion = group.asciiConversion == kAsciiConversionSet;
      pattern.area = TextOf(frame->area);
      pattern.areaStart = AreaStart(pattern.area);
      for (int i = 0; i < kSegmentsPerFrame; ++i) {
        const Segment& segment = frame->segments[static_cast<size_t>(i)];
        if (segment.type == SegmentType::None) continue;
        SegmentPattern part;
        // Unused segments are skipped but still counted: with segments 1 and 3 in use, the parts
        // are numbered 1 and 3. Look a part up by number, not by index.
        part.number = i + 1;
        // Tested before this segment can set pattern.variable itself. A variable length in the
        // last used segment is therefore fine, and any used segment after it makes the frame
        // unreachable.
        if (pattern.variable) pattern.unreachable = true;
        if (segment.type == SegmentType::Const) {
          part.type = SegmentType::Const;
          // A loaded file may claim more than the record holds.
          part.length = std::min<uint16_t>(segment.size, kConstDataBytes);
          // For CONST, data.size() equals length from here on; the byte comparison in MatchFrame
          // reads length bytes from data.
          part.data.assign(segment.data.begin(), segment.data.begin() + part.length);
          // CONST data of no byte never occurs in an edited frame; it takes no byte.
        } else {
          // Any other code a file may carry is taken as the ARRAY or SKIP it
          // is closest to: a run of bytes of the given length.
          part.type = segment.type == SegmentType::Skip ? SegmentType::Skip : SegmentType::Array;
          part.variable = segment.size == kVariableSize;
          part.length = part.variable ? 0 : segment.size;
          if (part.variable) pattern.variable = true;
        }
        // The variable segment has already set the flag, so it adds nothing. CONST of 2, ARRAY of
        // 4 and a variable SKIP give 6.
        if (!pattern.variable) pattern.fixedLength += part.length;
        pattern.segments.push_back(std::move(part));
      }
      // MatchFrame turns unreachable frames away first, so its later use of segments.back() always
      // has a segment to read.
      if (pattern.segments.empty()) pattern.unreachable = true;
      patterns.push_back(std::move(pattern));
    }
  }
  return patterns;
}

std::optional<uint64_t> AreaStart(const std::string& area) {
  if (area.size() < 3) return std::nullopt;
  std::string prefix = area.substr(0, 3);
  for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (prefix != "%MB") return std::nullopt;
  size_t i = 3;
  while (i < area.size() && area[i] == ' ') ++i;
  if (i < area.size() && area[i] == '+') ++i;
  if (i == area.size()) return std::nullopt;
  uint64_t start = 0;
  for (; i < area.size(); ++i) {
    if (area[i] < '0' || area[i] > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(area[i] - '0');
    // A frame's area holds 16 characters, but the emulator's memory file and
    // commands name areas of any length: a number past 64 bits is none.
    if (start > (UINT64_MAX - digit) / 10) return std::nullopt;
    start = start * 10 + digit;
  }
  return start;
}

AreaSpan AreaSpanOf(const FramePattern& pattern) {
  AreaSpan span;
  span.text = pattern.area;
  span.start = AreaStart(pattern.area);
  for (const SegmentPattern& segment : pattern.segments) {
    if (segment.type != SegmentType::Array) continue;
    if (segment.variable) {
      span.variable = true;
    } else {
      span.arrayBytes += segment.length;
    }
  }
  return span;
}

bool MatchFrame(const FramePattern& frame, std::span<const uint8_t> message, FrameMatch& match,
                FrameMiss* miss) {
  // Fills only the fields common to all reasons. Callers set segments, needed, available and the
  // differing bytes before calling it.
  const auto fail = [&](MissReason reason, int segment, size_t offset) {
    if (miss) {
      miss->frame = &frame;
      miss->reason = reason;
      miss->segment = segment;
      miss->offset = offset;
    }
    return false;
  };
  // Closest passes the same object for every frame, so values from the previous one must be
  // cleared.
  if (miss) *miss = FrameMiss{};
  if (frame.unreachable) return fail(MissReason::Unreachable, 0, 0);
  // The length decides most frames before a byte is compared.
  if (!miss && (frame.variable ? message.size() <= frame.fixedLength
                               : message.size() != frame.fixedLength)) {
    // With miss given this shortcut is skipped, because the segments have to be walked to tell
    // where the frame fails. A variable length needs at least one byte: with fixedLength 6, a
    // message of 6 is refused and one of 7 goes on.
    return false;
  }
  SegmentSpans spans;
  size_t offset = 0;
  size_t arrayBytes = 0;
  for (const SegmentPattern& segment : frame.segments) {
    // Cannot wrap: offset grows by length only after left was found to be at least that much.
    const size_t left = message.size() - offset;
    size_t length = segment.length;
    if (segment.variable) {
      if (left == 0) {
        // needed 0 marks a variable length, which MissText words as "1 byte or more".
        if (miss) miss->segments = spans, miss->needed = 0, miss->available = 0;
        return fail(MissReason::TooShort, segment.number, offset);
      }
      length = left;
    }
    if (segment.type == SegmentType::Const) {
      // Compared as far as the message goes, so that a differing byte is
      // named even in a message that is also too short.
      const size_t compared = std::min(length, left);
      // memcmp wants valid pointers even for a count of 0, and an empty vector or span may have a
      // null one.
      if (compared > 0 &&
          std::memcmp(segment.data.data(), message.data() + offset, compared) != 0) {
        if (miss) {
          // The loop needs no bound, since memcmp has just found a difference within the compared
          // bytes.
          size_t differs = 0;
          while (segment.data[differs] == message[offset + differs]) ++differs;
          miss->segments = spans;
          miss->expected = segment.data[differs];
          miss->actual = message[offset + differs];
          return fail(MissReason::ConstDiffers, segment.number, offset + differs);
        }
        return false;
      }
    }
    // A CONST of 4 bytes whose first 2 agree with the last 2 of the message ends here, with needed
    // 4 and available 2.
    if (left < length) {
      if (miss) miss->segments = spans, miss->needed = length, miss->available = left;
      return fail(MissReason::TooShort, segment.number, offset);
    }
    spans.push_back({static_cast<uint16_t>(segment.number), segment.type,
                     static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
    if (segment.type == SegmentType::Array) arrayBytes += length;
    offset += length;
  }
  // Only a frame of fixed length can leave bytes over, since a variable segment takes the rest.
  // Without miss, the length test above has already turned such a message away.
  if (offset != message.size()) {
    if (miss) miss->segments = spans, miss->available = message.size() - offset;
    return fail(MissReason::BytesLeft, frame.segments.back().number, offset);
  }
  if (miss) *miss = FrameMiss{};
  // match is written only once everything has passed; until then the spans are gathered in a
  // local.
  match.frame = &frame;
  match.segments = spans;
  match.area = frame.direction == FrameDirection::Receive && !frame.area.empty();
  match.arrayBytes = arrayBytes;
  return true;
}

std::optional<FrameMatch> MatchFrame(const FramePattern& frame, std::span<const uint8_t> message,
                                     FrameMiss* miss) {
  FrameMatch match;
  if (!MatchFrame(frame, message, match, miss)) return std::nullopt;
  return match;
}

namespace {

std::string Bytes(size_t n) {
  return n == 1 ? Translate("FrameMatcher", "1 byte")
                : Fill(Translate("FrameMatcher", "%1 bytes"), {std::to_string(n)});
}

const char* TypeName(SegmentType type) {
  return type == SegmentType::Const ? "CONST" : type == SegmentType::Array ? "ARRAY" : "SKIP";
}

std::string HexByte(unsigned byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte & 0xFFu);
  return text;
}

}  // namespace

std::string MissText(const FrameMiss& miss) {
  const auto segmentName = [&]() {
    const FramePattern& frame = *miss.frame;
    for (const SegmentPattern& segment : frame.segments) {
      if (segment.number != miss.segment) continue;
      return Fill(Translate("FrameMatcher", "segment %1 %2"),
                  {std::to_string(miss.segment), TypeName(segment.type)});
    }
    return Fill(Translate("FrameMatcher", "segment %1"), {std::to_string(miss.segment)});
  };
  switch (miss.reason) {
    case MissReason::ConstDiffers:
      return Fill(Translate("FrameMatcher", "%1: the byte at offset %2 is %3, the frame has %4"),
                  {segmentName(), std::to_string(miss.offset), HexByte(miss.actual),
                   HexByte(miss.expected)});
    case MissReason::TooShort:
      return Fill(
          Translate("FrameMatcher", "%1 needs %2 at offset %3, the message has %4 left"),
          {segmentName(),
           miss.needed == 0 ? Translate("FrameMatcher", "1 byte or more") : Bytes(miss.needed),
           std::to_string(miss.offset),
           miss.available == 0 ? Translate("FrameMatcher", "none") : Bytes(miss.available)});
    case MissReason::BytesLeft:
      return Fill(Translate("FrameMatcher", "%1 left over at offset %2 after %3"),
                  {Bytes(miss.available), std::to_string(miss.offset), segmentName()});
    case MissReason::Unreachable:
      return miss.frame->segments.empty()
                 ? Translate("FrameMatcher", "the frame has no segment")
                 : Translate("FrameMatcher",
                             "segments follow a variable length, so the frame takes no message");
  }
  return {};
}

std::string FrameTitle(const FramePattern& frame) {
  return Fill(Translate("FrameMatcher", "%1 / %2 (%3)"),
              {frame.groupName, frame.frameName,
               frame.direction == FrameDirection::Receive ? Translate("FrameInfo", "Receive")
                                                          : Translate("FrameInfo", "Send")});
}

std::string AsciiConversionNote() {
  return Translate("FrameMatcher", kAsciiConversionNote);
}

namespace {

// In the ASCII notation when the bytes are seven-bit, else in HEX.
std::string Shown(std::span<const uint8_t> bytes) {
  std::string text;
  if (BytesToAsciiText(bytes.data(), static_cast<int>(bytes.size()), text)) return text;
  return BytesToHexText(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

std::string FrameMissText(const FramePattern& frame, std::span<const uint8_t> message) {
  if (frame.unreachable || frame.segments.empty()) return {};
  std::string text;
  const size_t size = message.size();
  if (!frame.variable && size != frame.fixedLength) {
    text =
        Fill(size > frame.fixedLength
                 ? Translate("FrameMatcher", "%1 longer than the frame: %2 against %3")
                 : Translate("FrameMatcher", "%1 shorter than the frame: %2 against %3"),
             {Bytes(size > frame.fixedLength ? size - frame.fixedLength : frame.fixedLength - size),
              std::to_string(size), std::to_string(frame.fixedLength)});
  } else if (frame.variable && size <= frame.fixedLength) {
    text = Fill(Translate("FrameMatcher", "%1 shorter than the frame's least: %2 against %3"),
                {Bytes(frame.fixedLength + 1 - size), std::to_string(size),
                 std::to_string(frame.fixedLength + 1)});
  }
  const SegmentPattern& last = frame.segments.back();
  if (last.type == SegmentType::Const && !last.data.empty()) {
    const size_t n = std::min(size, last.data.size());
    // How much of the frame's end the message does end with.
    size_t same = 0;
    while (same < n && message[size - 1 - same] == last.data[last.data.size() - 1 - same]) ++same;
    if (same < last.data.size()) {
      const std::span<const uint8_t> end = message.last(same > 0 ? same : n);
      if (!text.empty()) text += "; ";
      text +=
          n ? Fill(Translate("FrameMatcher", "ends with %1, the frame expects %2"),
                   {Shown(end), Shown(last.data)})
            : Fill(Translate("FrameMatcher", "is empty, the frame expects %1"), {Shown(last.data)});
    }
  }
  return text;
}

std::vector<std::string> ResultLines(const MatchResult& result, std::span<const uint8_t> message) {
  std::vector<std::string> lines;
  for (const FrameMatch& match : result.matches) {
    lines.push_back(FrameTitle(*match.frame));
    for (const SegmentSpan& span : match.segments) {
      char type[8];
      std::snprintf(type, sizeof type, "%-5s", TypeName(span.type));
      lines.push_back(Fill(Translate("FrameMatcher", "  segment %1  %2  offset %3  length %4"),
                           {std::to_string(span.segment), type, std::to_string(span.offset),
                            std::to_string(span.length)}));
    }
    if (match.area) {
      std::string line =
          Fill(match.arrayBytes == 1 ? Translate("FrameMatcher", "  area %1: %2 ARRAY byte")
                                     : Translate("FrameMatcher", "  area %1: %2 ARRAY bytes"),
               {match.frame->area, std::to_string(match.arrayBytes)});
      if (match.frame->areaStart) {
        line += Fill(Translate("FrameMatcher", " from %MB%1"),
                     {std::to_string(*match.frame->areaStart)});
      }
      lines.push_back(line);
    }
    if (match.frame->asciiConversion) lines.push_back("  " + AsciiConversionNote());
  }
  if (result.matches.empty()) {
    if (result.closest) {
      const std::string outline =
          message.empty() ? std::string() : FrameMissText(*result.closest->frame, message);
      lines.push_back(Fill(Translate("FrameMatcher", "no frame matches; closest: %1: %2"),
                           {FrameTitle(*result.closest->frame),
                            outline.empty() ? MissText(*result.closest) : outline}));
      // The frame's level first, then the byte.
      if (!outline.empty()) lines.push_back("  " + MissText(*result.closest));
    } else {
      lines.push_back(
          Translate("FrameMatcher", "no frame matches; the project has no frame to try"));
    }
  }
  return lines;
}

FrameMatcher::FrameMatcher(const Project& project, const MatchFilter& filter) {
  for (FramePattern& pattern : CompilePatterns(project)) {
    // Groups are selected by name, so groups that share a name all pass.
    if (filter.group && pattern.groupName != *filter.group) continue;
    if (filter.direction && pattern.direction != *filter.direction) continue;
    patterns_.push_back(std::move(pattern));
  }
  // Node 0 is the root. Frames that do not begin with CONST bytes stay there and are tried on
  // every message.
  nodes_.emplace_back();
  for (size_t i = 0; i < patterns_.size(); ++i) {
    const FramePattern& pattern = patterns_[i];
    // Left out of the tree but kept in patterns_, so Closest can still report the frame.
    if (pattern.unreachable) continue;
    // The leading CONST bytes, across as many CONST segments as lead.
    int node = 0;
    // CONST 01 02, CONST 03, ARRAY gives a path of three nodes below the root. A later CONST after
    // the ARRAY is left to MatchFrame.
    for (const SegmentPattern& segment : pattern.segments) {
      if (segment.type != SegmentType::Const) break;
      for (uint8_t byte : segment.data) {
        int next = Child(node, byte);
        if (next < 0) {
          next = static_cast<int>(nodes_.size());
          // This reference is used up before emplace_back below, which may move nodes_ and leave
          // it dangling.
          auto& children = nodes_[static_cast<size_t>(node)].children;
          // Child indexes start at 1, so the pair (byte, 0) sorts ahead of any entry for that byte
          // and marks the place that keeps the list sorted.
          children.insert(
              std::lower_bound(children.begin(), children.end(), std::pair<uint8_t, int>(byte, 0)),
              {byte, next});
          nodes_.emplace_back();
        }
        node = next;
      }
    }
    nodes_[static_cast<size_t>(node)].frames.push_back(static_cast<int>(i));
  }
  // Done after all insertions, because Child trusts a table once a node has one and inserting does
  // not update it. Entries of -1 mean no child.
  for (Node& node : nodes_) {
    if (node.children.size() <= kSearchedChildren) continue;
    node.table = static_cast<int>(tables_.size());
    tables_.emplace_back().fill(-1);
    for (const auto& [byte, child] : node.children) tables_.back()[byte] = child;
  }
}

// Returns the index of the child for byte, or -1. While the tree is being built no node has a
// table yet, so the sorted lists serve nodes of any size.
int FrameMatcher::Child(int node, uint8_t byte) const {
  const Node& at = nodes_[static_cast<size_t>(node)];
  if (at.table >= 0) return tables_[static_cast<size_t>(at.table)][byte];
  const auto& children = at.children;
  if (children.size() == 1) return children[0].first == byte ? children[0].second : -1;
  const auto it =
      std::lower_bound(children.begin(), children.end(), std::pair<uint8_t, int>(byte, 0));
  return it != children.end() && it->first == byte ? it->second : -1;
}

MatchResult FrameMatcher::Match(std::span<const uint8_t> message) const {
  MatchResult result;
  Match(message, result);
  return result;
}

void FrameMatcher::Match(std::span<const uint8_t> message, MatchResult& result) const {
  // clear() keeps the vector's capacity, so a result reused between messages seldom needs to
  // allocate.
  result.matches.clear();
  result.closest.reset();
  FrameMatch match;
  int node = 0;
  size_t depth = 0;
  while (true) {
    // Frames are tried at every node passed, not just the last, since a frame with a shorter lead
    // may fit as well: for 01 02 FF those at the root, after 01 and after 01 02 all get their
    // turn.
    for (int index : nodes_[static_cast<size_t>(node)].frames) {
      if (MatchFrame(patterns_[static_cast<size_t>(index)], message, match, nullptr)) {
        result.matches.push_back(match);
      }
    }
    // Comes after the node's frames and before the next byte is read, so an empty message still
    // tries the root and message[depth] stays in range.
    if (depth == message.size()) break;
    node = Child(node, message[depth]);
    if (node < 0) break;
    ++depth;
  }
  // The walk finds matches by length of lead. All frame pointers lead into patterns_, which is in
  // project order, so comparing addresses restores it.
  if (result.matches.size() > 1) {
    // In the project's order, whatever the order of their leading bytes.
    std::sort(result.matches.begin(), result.matches.end(),
              [](const FrameMatch& a, const FrameMatch& b) { return a.frame < b.frame; });
  }
  if (result.matches.empty()) Closest(message, result);
}

// Expects result.closest to be empty on entry; Match has reset it.
void FrameMatcher::Closest(std::span<const uint8_t> message, MatchResult& result) const {
  // Only when nothing matched: every frame is tried, and the one that got
  // furthest into the message is the closest.
  const auto progress = [&](const FrameMiss& miss) {
    // Unreachable ranks below any offset, and TooShort ranks as the whole message because every
    // CONST byte present agreed. For 10 bytes, a difference at offset 4 scores 4, bytes left over
    // from offset 6 score 6, and a frame needing 12 scores 10 and wins.
    if (miss.reason == MissReason::Unreachable) return -1L;
    if (miss.reason == MissReason::TooShort) return static_cast<long>(message.size());
    return static_cast<long>(miss.offset);
  };
  FrameMiss miss;
  FrameMatch unused;
  for (const FramePattern& pattern : patterns_) {
    (void)MatchFrame(pattern, message, unused, &miss);
    // On equal progress more matched segments win, and on a full tie the earlier frame stays. The
    // Lua script applies the same order.
    if (!result.closest || progress(miss) > progress(*result.closest) ||
        (progress(miss) == progress(*result.closest) &&
         miss.segments.size() > result.closest->segments.size())) {
      result.closest = miss;
    }
  }
}

}  // namespace kora
