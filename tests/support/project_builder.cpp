/*
 * Assembles a Project in memory through chained calls and adds ready-made projects and hex helpers
 * for the tests. The state between calls is the project itself plus three cursors: the slot of the
 * current frame, the slot asked for the next frame and the index of the next segment. A group has
 * to come first, then a frame, then that frame's area, response and segments; a call made too
 * early throws std::logic_error. The ready-made projects use the same chain, and the larger ones
 * measure the frame block as they grow to find where to stop.
 */
#include "project_builder.h"

#include <cctype>
#include <stdexcept>

#include "image/module_image.h"
#include "model/segment_codec.h"

namespace kora::test {

ProjectBuilder& ProjectBuilder::korax() {
  return linkType(LinkType::Korax);
}

ProjectBuilder& ProjectBuilder::linkType(LinkType type) {
  project_.linkType = type;
  return *this;
}

ProjectBuilder& ProjectBuilder::parameters(const BasicParameters& parameters) {
  project_.parameters = parameters;
  return *this;
}

// Both slot cursors are reset, so a segment or area call made before the new group has a frame
// throws instead of changing a frame of the group before. A slot() given before group() is lost
// for the same reason.
ProjectBuilder& ProjectBuilder::group(std::string_view name, uint16_t asciiConversion) {
  Group group;
  SetText(group.name, name);
  group.asciiConversion = asciiConversion;
  project_.groups.push_back(group);
  frameSlot_ = -1;
  nextSlot_ = -1;
  return *this;
}

Group& ProjectBuilder::currentGroup() {
  if (project_.groups.empty()) throw std::logic_error("ProjectBuilder: no group");
  return project_.groups.back();
}

Frame& ProjectBuilder::currentFrame() {
  // With no current frame the index falls back to 0 to keep the lookup in range; the next line
  // then throws, whatever slot 0 holds.
  auto& frame = currentGroup().frames[static_cast<size_t>(frameSlot_ < 0 ? 0 : frameSlot_)];
  if (frameSlot_ < 0 || !frame) throw std::logic_error("ProjectBuilder: no frame");
  return *frame;
}

// Holds for one frame only, since addFrame() sets the cursor back to -1, which stands for the
// first free slot.
ProjectBuilder& ProjectBuilder::slot(int slot) {
  nextSlot_ = slot;
  return *this;
}

ProjectBuilder& ProjectBuilder::addFrame(std::string_view name, FrameDirection direction) {
  Group& group = currentGroup();
  int slot = nextSlot_;
  // Only this search passes over taken slots; a slot given explicitly replaces the frame already
  // there. With slots 0 and 1 taken the next frame goes to 2; after slot(5) it goes to 5, and the
  // one after that to 2 again.
  if (slot < 0) {
    slot = 0;
    while (slot < kFrameSlots && group.frames[static_cast<size_t>(slot)]) ++slot;
  }
  // Catches both a search that found no free slot and an explicit slot beyond the last.
  if (slot >= kFrameSlots) throw std::logic_error("ProjectBuilder: group full");
  Frame frame;
  frame.direction = direction;
  SetText(frame.name, name);
  group.frames[static_cast<size_t>(slot)] = frame;
  frameSlot_ = slot;
  nextSlot_ = -1;
  // Segments of the new frame start at index 0, so at() has an effect only when it follows
  // receive() or send().
  nextSegment_ = 0;
  return *this;
}

ProjectBuilder& ProjectBuilder::receive(std::string_view name) {
  return addFrame(name, FrameDirection::Receive);
}

ProjectBuilder& ProjectBuilder::send(std::string_view name, bool immediateResponseSending) {
  addFrame(name, FrameDirection::Send);
  // Set after addFrame(), because only then does currentFrame() mean the new frame.
  currentFrame().immediateResponseSending = immediateResponseSending ? 1 : 0;
  return *this;
}

ProjectBuilder& ProjectBuilder::area(std::string_view area) {
  SetText(currentFrame().area, area);
  return *this;
}

ProjectBuilder& ProjectBuilder::immediateResponse(std::string_view name) {
  SetText(currentFrame().immediateResponse, name);
  return *this;
}

// Later segments carry on from here: at(3) followed by two constants fills segments 3 and 4.
// Segments jumped over stay as they were.
ProjectBuilder& ProjectBuilder::at(int segmentIndex) {
  nextSegment_ = segmentIndex;
  return *this;
}

// Hands out the segment under the cursor and moves the cursor on, so call it once per segment
// added.
Segment& ProjectBuilder::nextSegment() {
  Frame& frame = currentFrame();
  if (nextSegment_ >= kSegmentsPerFrame) throw std::logic_error("ProjectBuilder: frame full");
  return frame.segments[static_cast<size_t>(nextSegment_++)];
}

ProjectBuilder& ProjectBuilder::constBytes(const std::vector<uint8_t>& bytes, DataFormat format) {
  // Checked before nextSegment() is called, so refused data does not use up a segment.
  if (bytes.empty() || bytes.size() > kConstDataBytes) {
    throw std::logic_error("ProjectBuilder: CONST data of 1..32 bytes");
  }
  Segment& segment = nextSegment();
  // Starts from a fresh segment, because at() may have gone back to one already filled, whose
  // longer data would otherwise remain behind the new bytes.
  segment = Segment{};
  segment.type = SegmentType::Const;
  segment.format = static_cast<uint16_t>(format);
  segment.size = static_cast<uint16_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), segment.data.begin());
  return *this;
}

ProjectBuilder& ProjectBuilder::constHex(std::string_view hex) {
  return constBytes(Hex(hex), DataFormat::Hex);
}

ProjectBuilder& ProjectBuilder::constAscii(std::string_view text) {
  std::vector<uint8_t> bytes;
  if (AsciiTextToBytes(text, bytes) <= 0) throw std::logic_error("ProjectBuilder: bad ASCII");
  return constBytes(bytes, DataFormat::Ascii);
}

ProjectBuilder& ProjectBuilder::array(uint16_t size) {
  Segment& segment = nextSegment();
  segment = Segment{};
  segment.type = SegmentType::Array;
  segment.format = static_cast<uint16_t>(DataFormat::Hex);
  segment.size = size;
  return *this;
}

ProjectBuilder& ProjectBuilder::skip(uint16_t size) {
  Segment& segment = nextSegment();
  segment = Segment{};
  segment.type = SegmentType::Skip;
  segment.format = static_cast<uint16_t>(DataFormat::Hex);
  segment.size = size;
  return *this;
}

// As many frames of full constants as the frame data of a module holds.
Project LargestProject(LinkType layout) {
  // Fills greedily: groups, frames and constants are added one step at a time until a step no
  // longer fits or a count limit is reached.
  ProjectBuilder builder;
  builder.linkType(layout);
  // Each step is tried on a copy and kept while the frame data still fits.
  const auto fits = [&builder](const auto& step) {
    // The copy takes the cursors along with the project, so a step that does not fit leaves no
    // trace in builder.
    ProjectBuilder next = builder;
    step(next);
    Project project = next.build();
    if (MeasureFrameBlock(project) > kMaxFrameBlockSize) return false;
    builder = next;
    return true;
  };
  int n = 0;
  // The counter runs on from one constant to the next, which varies their contents: the bytes go
  // 0, 7, 14 and so on, and wrap at 256, so 37 * 7 = 259 is stored as 3.
  const auto constant = [&n](ProjectBuilder& b) {
    std::vector<uint8_t> bytes(kConstDataBytes);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(n++ * 7);
    b.constBytes(bytes);
  };
  for (int g = 0; g < kMaxGroups; ++g) {
    if (!fits([g](auto& b) { b.group("G" + std::to_string(g)); })) break;
    for (int f = 0; f < kMaxFramesPerGroup; ++f) {
      // The frame and its first constant are one step, so no frame is left without a segment. A
      // failure here ends only this group's frames; the outer loop still tries another group.
      if (!fits([&](auto& b) { constant(b.send("F" + std::to_string(f))); })) break;
      // The condition does the adding, hence the empty body; it starts at 1 because the frame came
      // with its first constant.
      for (int s = 1; s < kSegmentsPerFrame && fits(constant); ++s) {
      }
    }
  }
  return builder.build();
}

// The first group holds 16 * 8 = 128 segments with 1024 constant bytes in all; the second has five
// frames without any segment.
Project LargerThan4KiB() {
  ProjectBuilder builder;
  builder.group("Full");
  for (int f = 0; f < 16; ++f) {
    builder.send("S" + std::to_string(f));
    for (int s = 0; s < 8; ++s) builder.constHex("0102030405060708");
  }
  builder.group("Few");
  for (int f = 0; f < 5; ++f) builder.receive("R" + std::to_string(f));
  return builder.build();
}

Project FullFrameBlock() {
  ProjectBuilder builder;
  Project project;
  // Asks whether one more frame with that many segments still fits behind what project holds;
  // reaching the limit exactly counts as fitting.
  const auto fits = [&](size_t segments) {
    return FrameBlockLength(project) + kFrameRecordSize + kSegmentRecordSize * segments <=
           kMaxFrameBlockSize;
  };
  for (int g = 0; g < kMaxGroups; ++g) {
    builder.group("G" + std::to_string(10 + g));
    for (int f = 0; f < kMaxFramesPerGroup; ++f) {
      // The measure reads project and not the builder, so the snapshot has to be renewed before
      // each frame.
      project = builder.build();
      // Full frames are used while they fit, then frames of one segment fill the rest. When not
      // even one of those fits, the snapshot is the result.
      const size_t segments = fits(kSegmentsPerFrame) ? kSegmentsPerFrame : 1;
      if (!fits(segments)) return project;
      builder.send("S" + std::to_string(f));
      for (size_t s = 0; s < segments; ++s) builder.constHex("01");
    }
  }
  return builder.build();
}

// White space is dropped first, so "0241 01020304 03" gives the seven bytes 02 41 01 02 03 04 03.
// An empty text gives no bytes and is not an error, which is why it never reaches the conversion,
// where 0 means failure.
std::vector<uint8_t> Hex(std::string_view hex) {
  std::string digits;
  for (char c : hex) {
    if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
  }
  std::vector<uint8_t> bytes;
  if (!digits.empty() && HexTextToBytes(digits, bytes) == 0) {
    throw std::logic_error("Hex: not a hex string: " + std::string(hex));
  }
  return bytes;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  return BytesToHexText(bytes.data(), static_cast<int>(bytes.size()));
}

// The two frames begin with different constants, 57 and 43, so the first byte of a message tells
// which of them it can match.
Project OverlappingAreas() {
  return ProjectBuilder()
      .group("LINE")
      .receive("WEIGHT")
      .area("%MB200")
      .constHex("57")
      .array(8)
      .receive("COUNT")
      .area("%MB204")
      .constHex("43")
      .array(2)
      .build();
}

}  // namespace kora::test
