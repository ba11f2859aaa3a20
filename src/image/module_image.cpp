/*
 * Builds the PARA and FRAME blocks of a module image from a project, checks blocks that were read,
 * and loads them back. A Layout gives the byte order and offsets for the link type.
 * BuildFrameBlock first measures the project, which also refreshes its derived counts and sizes,
 * then writes segment, frame and group records in little-endian, adds the checksum, and converts
 * the bytes last for Korax. Loading tests length and checksum first and reads the records into a
 * separate list; only a block that passes replaces the project's groups.
 */
#include "image/module_image.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <string>

#include "image/byte_order.h"
#include "model/i18n.h"

namespace kora {

namespace {

constexpr int kNameOffset = 0;
constexpr int kVersionMajorOffset = 20;
constexpr int kVersionMinorOffset = 21;
constexpr int kMarkerOffset = 30;

// Frame record fields.
constexpr int kFrDirection = 0;
constexpr int kFrImmediateSending = 2;
constexpr int kFrSegmentCount = 4;
constexpr int kFrName = 6;
constexpr int kFrArea = 24;
constexpr int kFrDataSize = 42;
constexpr int kFrArraySize = 44;
constexpr int kFrImmediateResponse = 46;
constexpr int kFrImmediateOffset = 64;
constexpr int kFrSegmentOffsets = 68;

// Segment record fields.
constexpr int kSgFormat = 0;
constexpr int kSgPosition = 2;
constexpr int kSgType = 4;
constexpr int kSgSize = 6;
constexpr int kSgData = 8;

// The two layouts differ in byte order, in the reserved words and hence in
// where the group count, the group table and the frame offsets stand.
struct Layout {
  bool bigEndian;
  const char* paraName;
  const char* frameName;
  int groupCountOffset;
  int groupTableOffset;
  int headerSize;
  int groupRecordSize;
  int groupFrameOffsets;  // within a group record
};

// The group table fills the rest of the header, and the frame offsets the rest of a group record:
// 118 - 38 and 102 - 22 both give 80 bytes, room for 20 offsets of 4 bytes. Korax starts both
// tables 2 bytes later, hence 120 and 104.
constexpr Layout kKoraLayout{false, "NOVA KORA PARA", "NOVA KORA FRAME", 36, 38, 118, 102, 22};
constexpr Layout kKoraxLayout{true, "NOVA KORA PARA 32", "NOVA KORA FRAME 32", 38, 40, 120, 104,
                              24};

const Layout& LayoutOf(LinkType linkType) {
  return linkType == LinkType::Korax ? kKoraxLayout : kKoraLayout;
}

// What is added to a record's position before it is stored as an offset. The low 16 bits of each
// base are zero, and the readers depend on this: they mask with 0xFFFF to get the position back,
// whatever the base. Position 118 becomes 0x80000076, and the mask gives 0x76, which is 118 again.
uint32_t LoadBase(LinkType linkType, ImageTarget target, FrameArea area) {
  if (target == ImageTarget::File) return 0;
  if (linkType == LinkType::Korax) return 0x00090000;
  return area == FrameArea::Alternate ? 0x90000000 : 0x80000000;
}

// Needs a zero-filled block, since the name is copied without its terminator. The words are
// little-endian whatever the layout; the caller reorders them afterwards.
void WriteHeader(Block& block, const char* name, uint16_t frameArea) {
  std::memcpy(block.data() + kNameOffset, name, std::strlen(name));
  block[kVersionMajorOffset] = kVersionMajor;
  block[kVersionMinorOffset] = kVersionMinor;
  Put16(&block[kFrameAreaOffset], frameArea, false);
  Put16(&block[kMarkerOffset], 0xFFFF, false);
  Put16(&block[kLengthOffset], static_cast<uint16_t>(block.size()), false);
}

// Comes after the other fields are filled, because the sum runs from the length field to the end
// of the block. It is kept in 8 bits, so the high byte of the stored word is zero.
void StoreChecksum(Block& block, bool bigEndian) {
  const uint8_t sum = ByteSum({block.data() + kLengthOffset, block.size() - kLengthOffset});
  Put16(&block[kChecksumOffset], sum, bigEndian);
}

void Swap16(uint8_t* at) {
  std::swap(at[0], at[1]);
}

void Swap32(uint8_t* at) {
  std::swap(at[0], at[3]);
  std::swap(at[1], at[2]);
}

void CopyText(uint8_t* at, const FixedText& text) {
  std::memcpy(at, text.data(), kNameWidth);
}

void ReadText(const uint8_t* at, FixedText& text) {
  std::memcpy(text.data(), at, kNameWidth);
}

// Bytes after the terminating zero do not count, so leftovers behind a short name cannot spoil a
// match. Names that fill the whole width without a zero are equal when their bytes agree.
bool CStringEquals(const uint8_t* a, const uint8_t* b) {
  for (int i = 0; i < kNameWidth; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// A record of `size` bytes at the low 16 bits of an offset, wholly inside the block.
bool RecordInside(uint32_t offset, int size, size_t length) {
  // A 102-byte group record at 0x80000076 ends at 118 + 102 = 220, so the block must have at least
  // 220 bytes.
  return (offset & 0xFFFF) + static_cast<size_t>(size) <= length;
}

}  // namespace

uint16_t BlockLength(BlockView block, LinkType layout) {
  if (block.size() < kBlockHeaderSize) return 0;
  return Get16(block.data() + kLengthOffset, LayoutOf(layout).bigEndian);
}

Block BuildParaBlock(const Project& project) {
  const Layout& layout = LayoutOf(project.linkType);
  const bool be = layout.bigEndian;
  Block block(kParaBlockSize, 0);
  WriteHeader(block, layout.paraName, 0);
  const BasicParameters& p = project.parameters;
  uint8_t* at = block.data() + kBlockHeaderSize;
  std::copy(p.ipAddress.begin(), p.ipAddress.end(), at + 0);
  Put16(at + 4, p.hsStationNo, be);
  std::copy(p.subnetMask.begin(), p.subnetMask.end(), at + 6);
  Put16(at + 10, p.ttl, be);
  Put16(at + 12, p.retryLimit, be);
  Put16(at + 14, p.connectionWaitTimeout, be);
  Put16(at + 16, p.disconnectionWaitTimeout, be);
  Put16(at + 18, p.rxWaitTimeout, be);
  Put16(at + 20, p.connectionNo, be);
  Put16(at + 22, p.media, be);
  std::copy(p.gateway.begin(), p.gateway.end(), at + 24);
  // The header words are written little-endian above; bring them to the layout.
  if (be) {
    // The frame area needs no swap, as it is 0 here, and the version fields are single bytes.
    Swap16(&block[kMarkerOffset]);
    Swap16(&block[kLengthOffset]);
  }
  StoreChecksum(block, be);
  return block;
}

// BuildFrameBlock allocates exactly this many bytes, so each kind of record it writes must be
// counted here. A Kora project with one empty group gives 118 + 102 = 220.
uint32_t FrameBlockLength(LinkType linkType, size_t groups, size_t frames, size_t segments) {
  const Layout& layout = LayoutOf(linkType);
  return static_cast<uint32_t>(layout.headerSize + layout.groupRecordSize * groups +
                               kFrameRecordSize * frames + kSegmentRecordSize * segments);
}

size_t UsedSegments(const Frame& frame) {
  return static_cast<size_t>(
      std::count_if(frame.segments.begin(), frame.segments.end(),
                    [](const Segment& segment) { return segment.type != SegmentType::None; }));
}

// Gives the same length as MeasureFrameBlock but leaves the project untouched; the two must go on
// counting frames and used segments alike.
uint32_t FrameBlockLength(const Project& project) {
  size_t frames = 0;
  size_t segments = 0;
  for (const Group& group : project.groups) {
    for (const auto& slot : group.frames) {
      if (!slot) continue;
      ++frames;
      segments += UsedSegments(*slot);
    }
  }
  return FrameBlockLength(project.linkType, project.groups.size(), frames, segments);
}

Message FrameDataTooLargeMessage(uint32_t length) {
  return ProgramError(Fill(Translate("ModuleImage",
                                     "Editing Error : Frame data is too large! It needs "
                                     "%1 bytes, but a module image holds at most "
                                     "%2 bytes."),
                           {std::to_string(length), std::to_string(kMaxFrameBlockSize)}));
}

// Fills in the derived fields that BuildFrameBlock copies into the records, so the project changes
// even when the block then proves too large.
uint32_t MeasureFrameBlock(Project& project) {
  uint32_t frames = 0;
  uint32_t segments = 0;
  for (Group& group : project.groups) {
    group.frameCount = 0;
    for (auto& slot : group.frames) {
      if (!slot) continue;
      Frame& frame = *slot;
      ++group.frameCount;
      ++frames;
      frame.segmentCount = 0;
      frame.dataSize = 0;
      frame.arraySize = 0;
      bool variable = false;
      for (int k = 0; k < kSegmentsPerFrame; ++k) {
        Segment& segment = frame.segments[static_cast<size_t>(k)];
        if (segment.type == SegmentType::None) continue;
        // The position is the slot number, not a running count: segments in slots 0 and 2 keep
        // positions 0 and 2 while segmentCount is 2.
        segment.position = static_cast<uint16_t>(k);
        ++frame.segmentCount;
        ++segments;
        // After a segment of variable size the totals stay at kVariableSize; later segments are
        // still counted, since each takes a record.
        if (variable) continue;
        if (segment.size == kVariableSize) {
          frame.dataSize = kVariableSize;
          frame.arraySize = kVariableSize;
          variable = true;
        } else {
          frame.dataSize = static_cast<uint16_t>(frame.dataSize + segment.size);
          if (segment.type == SegmentType::Array) {
            frame.arraySize = static_cast<uint16_t>(frame.arraySize + segment.size);
          }
        }
      }
    }
  }
  return FrameBlockLength(project.linkType, project.groups.size(), frames, segments);
}

// Walks the block from the group table down to the segments and reverses its numbers in place.
// Names, segment data and the single-byte version fields keep their order. A block shorter than
// the header is left as it is.
void ConvertKoraxFrameBlock(Block& block, bool toBigEndian) {
  const Layout& layout = kKoraxLayout;
  const size_t length = block.size();
  if (length < static_cast<size_t>(layout.headerSize)) return;
  // A value is read in host order: before its bytes are reversed on the way to
  // big-endian, after on the way back.
  auto convert16 = [&](size_t at) { Swap16(&block[at]); };
  auto convert32 = [&](size_t at) -> uint32_t {
    if (toBigEndian) {
      const uint32_t value = Get32(&block[at], false);
      Swap32(&block[at]);
      return value;
    }
    Swap32(&block[at]);
    return Get32(&block[at], false);
  };
  for (size_t at : {22, 30, 32, 34, 36}) convert16(at);
  // Read before its own swap, so in the order the block has now: little-endian on the way to
  // big-endian, big-endian on the way back.
  uint16_t groupCount = Get16(&block[38], !toBigEndian);
  convert16(38);
  groupCount = std::min<uint16_t>(groupCount, kMaxGroups);
  for (int i = 0; i < groupCount; ++i) {
    const uint32_t groupOffset = convert32(static_cast<size_t>(layout.groupTableOffset + 4 * i));
    // The table entry itself is already converted; only the record it points to is passed over.
    // ReadFrameBlock applies the same test and refuses the block.
    if (!RecordInside(groupOffset, layout.groupRecordSize, length)) continue;
    const size_t g = groupOffset & 0xFFFF;
    for (size_t at : {18, 20, 22}) convert16(g + at);
    for (int j = 0; j < kFrameSlots; ++j) {
      const size_t entry = g + static_cast<size_t>(layout.groupFrameOffsets + 4 * j);
      if (Get32(&block[entry], false) == 0) continue;
      const uint32_t frameOffset = convert32(entry);
      if (!RecordInside(frameOffset, kFrameRecordSize, length)) continue;
      const size_t f = frameOffset & 0xFFFF;
      for (size_t at : {0, 2, 4, 42, 44}) convert16(f + at);
      // Swapped but not followed: in a block built here it points to a frame of the same group,
      // which the slot loop converts anyway, and a second pass would undo the swap.
      Swap32(&block[f + kFrImmediateOffset]);
      for (int k = 0; k < kSegmentsPerFrame; ++k) {
        const size_t segmentEntry = f + static_cast<size_t>(kFrSegmentOffsets + 4 * k);
        if (Get32(&block[segmentEntry], false) == 0) continue;
        const uint32_t segmentOffset = convert32(segmentEntry);
        if (!RecordInside(segmentOffset, kSegmentRecordSize, length)) continue;
        const size_t s = segmentOffset & 0xFFFF;
        for (size_t at : {0, 2, 4, 6}) convert16(s + at);
      }
    }
  }
}

// Records are laid down children first, because a parent stores its children's offsets: a frame's
// segments, then the frame, and after the group's frames the group itself. In a Kora block the
// first frame's first segment stands at 118, right behind the header, and the group table is
// filled in as each group record is placed.
std::optional<Block> BuildFrameBlock(Project& project, ImageTarget target, FrameArea area) {
  const Layout& layout = LayoutOf(project.linkType);
  const uint32_t length = MeasureFrameBlock(project);
  if (length > kMaxFrameBlockSize) return std::nullopt;
  const uint32_t base = LoadBase(project.linkType, target, area);
  Block block(length, 0);
  uint8_t* data = block.data();
  uint32_t p = static_cast<uint32_t>(layout.headerSize);

  for (size_t g = 0; g < project.groups.size(); ++g) {
    Group& group = project.groups[g];
    // Positions without the base, kept because the name search below reads and patches frame
    // records already written.
    std::array<uint32_t, kFrameSlots> framePositions{};
    for (int j = 0; j < kFrameSlots; ++j) {
      auto& slot = group.frames[static_cast<size_t>(j)];
      if (!slot) {
        // The project's own offsets are refreshed too; a value left from an earlier build or load
        // must not outlive its frame.
        group.frameOffsets[static_cast<size_t>(j)] = 0;
        continue;
      }
      Frame& frame = *slot;
      for (int k = 0; k < kSegmentsPerFrame; ++k) {
        const Segment& segment = frame.segments[static_cast<size_t>(k)];
        if (segment.type == SegmentType::None) {
          frame.segmentOffsets[static_cast<size_t>(k)] = 0;
          continue;
        }
        uint8_t* at = data + p;
        Put16(at + kSgFormat, segment.format, false);
        Put16(at + kSgPosition, segment.position, false);
        Put16(at + kSgType, static_cast<uint16_t>(segment.type), false);
        Put16(at + kSgSize, segment.size, false);
        std::copy(segment.data.begin(), segment.data.end(), at + kSgData);
        // For a Korax block with a target other than File, the first segment stands at 120 and is
        // stored as 0x00090078.
        frame.segmentOffsets[static_cast<size_t>(k)] = base + p;
        p += kSegmentRecordSize;
      }
      uint8_t* at = data + p;
      Put16(at + kFrDirection, static_cast<uint16_t>(frame.direction), false);
      Put16(at + kFrImmediateSending, frame.immediateResponseSending, false);
      Put16(at + kFrSegmentCount, frame.segmentCount, false);
      CopyText(at + kFrName, frame.name);
      CopyText(at + kFrArea, frame.area);
      Put16(at + kFrDataSize, frame.dataSize, false);
      Put16(at + kFrArraySize, frame.arraySize, false);
      CopyText(at + kFrImmediateResponse, frame.immediateResponse);
      // Only cleared here: later frames of the group are not placed yet, so the real value is
      // patched in after the group record.
      frame.immediateResponseOffset = 0;
      for (int k = 0; k < kSegmentsPerFrame; ++k) {
        Put32(at + kFrSegmentOffsets + 4 * k, frame.segmentOffsets[static_cast<size_t>(k)], false);
      }
      group.frameOffsets[static_cast<size_t>(j)] = base + p;
      framePositions[static_cast<size_t>(j)] = p;
      p += kFrameRecordSize;
    }

    uint8_t* at = data + p;
    CopyText(at, group.name);
    Put16(at + 18, group.asciiConversion, false);
    Put16(at + 20, group.frameCount, false);
    if (project.linkType == LinkType::Korax) Put16(at + 22, group.reserved, false);
    for (int j = 0; j < kFrameSlots; ++j) {
      Put32(at + layout.groupFrameOffsets + 4 * j, group.frameOffsets[static_cast<size_t>(j)],
            false);
    }

    // Immediate responses are found by name within the group only; the last
    // frame of that name in slot order wins.
    for (int j = 0; j < kFrameSlots; ++j) {
      auto& slot = group.frames[static_cast<size_t>(j)];
      if (!slot || slot->immediateResponse[0] == '\0') continue;
      uint8_t* record = data + framePositions[static_cast<size_t>(j)];
      // No match leaves the offset 0. The search includes the frame itself, which can thus be its
      // own response.
      for (int m = 0; m < kFrameSlots; ++m) {
        if (!group.frames[static_cast<size_t>(m)]) continue;
        const uint8_t* other = data + framePositions[static_cast<size_t>(m)];
        if (CStringEquals(record + kFrImmediateResponse, other + kFrName)) {
          slot->immediateResponseOffset = group.frameOffsets[static_cast<size_t>(m)];
        }
      }
      Put32(record + kFrImmediateOffset, slot->immediateResponseOffset, false);
    }

    Put32(data + layout.groupTableOffset + 4 * g, base + p, false);
    p += static_cast<uint32_t>(layout.groupRecordSize);
  }

  WriteHeader(block, layout.frameName, static_cast<uint16_t>(area));
  Put16(data + layout.groupCountOffset, static_cast<uint16_t>(project.groups.size()), false);
  // The sum can be taken before the conversion, because swapping bytes within words does not
  // change their total.
  StoreChecksum(block, false);
  if (layout.bigEndian) ConvertKoraxFrameBlock(block, true);
  return block;
}

StepOutcome BuildImages(Project& project, ImageTarget target, FrameArea area, HeldImages& images) {
  Block para = BuildParaBlock(project);
  std::optional<Block> frame = BuildFrameBlock(project, target, area);
  if (!frame) {
    return {FrameDataTooLargeMessage(MeasureFrameBlock(project))};
  }
  // Stored only once both blocks exist, so a frame block that is too large leaves the held pair as
  // it was.
  images.paraImage = std::move(para);
  images.frameImage = std::move(frame);
  return {};
}

std::optional<LinkType> CheckBlockName(BlockKind kind, BlockView block) {
  const size_t limit = std::min<size_t>(block.size(), 20);
  const auto end = std::find(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(limit), 0);
  const std::string name(block.begin(), end);
  const bool para = kind == BlockKind::Para;
  // Either a zero ends the name inside the block or all 20 bytes are there. A block of just the 14
  // bytes "NOVA KORA PARA" is refused, as the name might have gone on.
  if (end != block.begin() + static_cast<std::ptrdiff_t>(limit) || limit == 20) {
    if (name == (para ? kKoraxLayout.paraName : kKoraxLayout.frameName)) return LinkType::Korax;
    if (name == (para ? kKoraLayout.paraName : kKoraLayout.frameName)) return LinkType::Kora;
  }
  return std::nullopt;
}

Message InvalidFileMessage() {
  return ProgramError(Translate("ModuleImage", "This file is invalid!"));
}

StepOutcome CheckBlockVersion(BlockView block) {
  if (block.size() > kVersionMinorOffset && block[kVersionMajorOffset] == kVersionMajor &&
      block[kVersionMinorOffset] == kVersionMinor) {
    return {};
  }
  return {ProgramError(Translate("ModuleImage", "Different file version!"))};
}

// Reads in the byte order of project.linkType, so that must match the block before the call. Size,
// length and checksum are tested before the first field is stored, so a refused block leaves the
// parameters unchanged. Bytes after the first 64 are ignored.
StepOutcome LoadParaBlock(Project& project, BlockView block) {
  const bool be = LayoutOf(project.linkType).bigEndian;
  // Only a whole 64-byte block is taken: the parameters fill it exactly.
  if (block.size() < kParaBlockSize || BlockLength(block, project.linkType) != kParaBlockSize ||
      ByteSum({block.data() + kLengthOffset, kParaBlockSize - kLengthOffset}) !=
          Get16(block.data() + kChecksumOffset, be)) {
    return {ProgramError(Translate("ModuleImage", "File[Para] CheckSum Error!"))};
  }
  const uint8_t* at = block.data() + kBlockHeaderSize;
  BasicParameters& p = project.parameters;
  std::copy(at + 0, at + 4, p.ipAddress.begin());
  p.hsStationNo = Get16(at + 4, be);
  std::copy(at + 6, at + 10, p.subnetMask.begin());
  p.ttl = Get16(at + 10, be);
  p.retryLimit = Get16(at + 12, be);
  p.connectionWaitTimeout = Get16(at + 14, be);
  p.disconnectionWaitTimeout = Get16(at + 16, be);
  p.rxWaitTimeout = Get16(at + 18, be);
  p.connectionNo = Get16(at + 20, be);
  p.media = Get16(at + 22, be);
  std::copy(at + 24, at + 28, p.gateway.begin());
  return {};
}

namespace {

// Reads the groups of a checked FRAME block; false when a count or an offset
// points outside the block, in which case nothing has been stored.
bool ReadFrameBlock(const uint8_t* data, size_t length, const Layout& layout,
                    std::vector<Group>& groups) {
  const bool be = layout.bigEndian;
  const uint16_t groupCount = Get16(data + layout.groupCountOffset, be);
  // Bounds the table loop below. The callers have already made sure that the block holds the whole
  // header, so the count itself can be read.
  if (groupCount > kMaxGroups) return false;
  for (int i = 0; i < groupCount; ++i) {
    const uint32_t groupOffset = Get32(data + layout.groupTableOffset + 4 * i, be);
    if (!RecordInside(groupOffset, layout.groupRecordSize, length)) return false;
    const uint8_t* g = data + (groupOffset & 0xFFFF);
    Group group;
    ReadText(g, group.name);
    group.asciiConversion = Get16(g + 18, be);
    // Taken as stored, like the segment counts and sizes; MeasureFrameBlock works them out again
    // before the next build.
    group.frameCount = Get16(g + 20, be);
    if (be) group.reserved = Get16(g + 22, be);
    for (int j = 0; j < kFrameSlots; ++j) {
      const uint32_t frameOffset = Get32(g + layout.groupFrameOffsets + 4 * j, be);
      group.frameOffsets[static_cast<size_t>(j)] = frameOffset;
      if (frameOffset == 0) continue;
      if (!RecordInside(frameOffset, kFrameRecordSize, length)) return false;
      const uint8_t* f = data + (frameOffset & 0xFFFF);
      Frame& frame = group.frames[static_cast<size_t>(j)].emplace();
      frame.direction = static_cast<FrameDirection>(Get16(f + kFrDirection, be));
      frame.immediateResponseSending = Get16(f + kFrImmediateSending, be);
      frame.segmentCount = Get16(f + kFrSegmentCount, be);
      ReadText(f + kFrName, frame.name);
      ReadText(f + kFrArea, frame.area);
      frame.dataSize = Get16(f + kFrDataSize, be);
      frame.arraySize = Get16(f + kFrArraySize, be);
      ReadText(f + kFrImmediateResponse, frame.immediateResponse);
      frame.immediateResponseOffset = Get32(f + kFrImmediateOffset, be);
      for (int k = 0; k < kSegmentsPerFrame; ++k) {
        const uint32_t segmentOffset = Get32(f + kFrSegmentOffsets + 4 * k, be);
        frame.segmentOffsets[static_cast<size_t>(k)] = segmentOffset;
        if (segmentOffset == 0) continue;
        if (!RecordInside(segmentOffset, kSegmentRecordSize, length)) return false;
        const uint8_t* s = data + (segmentOffset & 0xFFFF);
        Segment& segment = frame.segments[static_cast<size_t>(k)];
        segment.format = Get16(s + kSgFormat, be);
        segment.position = Get16(s + kSgPosition, be);
        segment.type = static_cast<SegmentType>(Get16(s + kSgType, be));
        segment.size = Get16(s + kSgSize, be);
        std::copy(s + kSgData, s + kSgData + kConstDataBytes, segment.data.begin());
      }
    }
    groups.push_back(std::move(group));
  }
  return true;
}

}  // namespace

// Says what is wrong with a block, or returns an empty text when no test fails. The order matters,
// as later tests rely on earlier ones: the checksum needs a length inside the block, and the
// record check needs a whole header.
std::string BlockProblem(BlockKind kind, BlockView block, LinkType linkType) {
  // The texts are marked for the translators where they stand.
  const auto text = [](const char* source) {
    return QCoreApplication::translate("ModuleImage", source);
  };
  if (!CheckBlockName(kind, block)) {
    return block.empty()
               ? text(QT_TRANSLATE_NOOP("ModuleImage", "the module sent no data")).toStdString()
               : text(QT_TRANSLATE_NOOP("ModuleImage", "the block does not begin with its name"))
                     .toStdString();
  }
  const bool para = kind == BlockKind::Para;
  const Layout& layout = LayoutOf(linkType);
  const size_t header = para ? kParaBlockSize : static_cast<size_t>(layout.headerSize);
  if (block.size() < header)
    return text(QT_TRANSLATE_NOOP("ModuleImage", "only %1 bytes")).arg(block.size()).toStdString();
  const uint16_t length = BlockLength(block, linkType);
  // A PARA block has one fixed length. A FRAME block may be followed by extra bytes: for Kora,
  // with 300 bytes read, a length of 220 passes, while 100 or 400 does not.
  if (para ? length != kParaBlockSize : length < header || length > block.size()) {
    return text(QT_TRANSLATE_NOOP("ModuleImage", "length %1, %2 bytes read"))
        .arg(length)
        .arg(block.size())
        .toStdString();
  }
  const uint16_t stored = Get16(block.data() + kChecksumOffset, layout.bigEndian);
  const uint8_t sum =
      ByteSum({block.data() + kLengthOffset, static_cast<size_t>(length - kLengthOffset)});
  if (stored != sum) {
    // toUpper() also raises the x, so it is put back: 171 gives "0xab", then "0XAB", then "0xAB".
    const auto hex = [](unsigned value) {
      return QStringLiteral("0x%1")
          .arg(value, 2, 16, QLatin1Char('0'))
          .toUpper()
          .replace("0X", "0x");
    };
    return text(QT_TRANSLATE_NOOP("ModuleImage", "checksum %1, expected %2"))
        .arg(hex(stored), hex(sum))
        .toStdString();
  }
  // The groups are thrown away; reading them is the way to test the offsets.
  std::vector<Group> groups;
  if (!para && !ReadFrameBlock(block.data(), length, layout, groups)) {
    return text(QT_TRANSLATE_NOOP("ModuleImage", "a record lies outside the block")).toStdString();
  }
  return {};
}

StepOutcome LoadFrameBlock(Project& project, Selection& selection, BlockView block) {
  const Layout& layout = LayoutOf(project.linkType);
  const uint16_t length = BlockLength(block, project.linkType);
  std::vector<Group> groups;
  // Tested first in the condition below, so the sum and the record reader never run over a length
  // beyond the bytes at hand.
  const bool whole = block.size() >= static_cast<size_t>(layout.headerSize) &&
                     length >= layout.headerSize && length <= block.size();
  if (!whole ||
      ByteSum({block.data() + kLengthOffset, static_cast<size_t>(length - kLengthOffset)}) !=
          Get16(block.data() + kChecksumOffset, layout.bigEndian) ||
      !ReadFrameBlock(block.data(), length, layout, groups)) {
    return {ProgramError(Translate("ModuleImage", "File CheckSum Error!"))};
  }
  // Reached only when the whole block was read, so a refused one leaves groups and selection
  // alone. The old selection would index groups that are gone, so it moves to the first slot of
  // the first group, or to group -1 when there is none.
  project.groups = std::move(groups);
  selection.selectedGroup = project.groups.empty() ? -1 : 0;
  selection.selectedSlot = 0;
  return {};
}

}  // namespace kora
