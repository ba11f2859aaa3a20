// The input of match_fuzz: a small project, then messages.
//   byte 0          number of frames (at most 16)
//   per frame       a header byte: bit 0 Receive, bits 1..3 the used segments
//                   less one, bit 4 the second group, bit 5 ASCII Conversion;
//                   a byte for the area (%MB four times it, Receive frames);
//                   per segment a type byte (bits 0..1 the type, bit 2 a
//                   variable length) and a length byte; CONST data follows
//   then            messages, each a length byte and its bytes
// An input that ends early ends the project or the messages there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace kora::fuzz {

class MatchInput {
 public:
  MatchInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  Project ReadProject() {
    Project project;
    for (const char* name : {"G1", "G2"}) {
      Group group;
      SetText(group.name, name);
      group.asciiConversion = kAsciiConversionNone;
      project.groups.push_back(group);
    }
    const int frames = Byte() % 17;
    int slots[2] = {0, 0};
    for (int f = 0; f < frames && at_ < size_; ++f) {
      const uint8_t header = Byte();
      Group& group = project.groups[(header >> 4) & 1];
      if (header & 0x20) group.asciiConversion = kAsciiConversionSet;
      Frame frame;
      frame.direction = header & 1 ? FrameDirection::Receive : FrameDirection::Send;
      SetText(frame.name, "F" + std::to_string(f));
      SetText(frame.area, "%MB" + std::to_string(Byte() * 4));
      const int segments = 1 + ((header >> 1) & 7);
      for (int s = 0; s < segments; ++s) {
        Segment& segment = frame.segments[static_cast<size_t>(s)];
        const uint8_t type = Byte();
        const uint8_t length = Byte();
        segment.type = static_cast<SegmentType>(type & 3);
        segment.format = static_cast<uint16_t>(DataFormat::Hex);
        if (segment.type == SegmentType::Const) {
          segment.size = static_cast<uint16_t>(1 + length % kConstDataBytes);
          for (int i = 0; i < segment.size; ++i) segment.data[static_cast<size_t>(i)] = Byte();
        } else if (segment.type != SegmentType::None) {
          segment.size = type & 4 ? kVariableSize : static_cast<uint16_t>(1 + length % 16);
        } else {
          segment = Segment{};
        }
      }
      int& slot = slots[(header >> 4) & 1];
      if (slot < kMaxFramesPerGroup) group.frames[static_cast<size_t>(slot++)] = frame;
    }
    return project;
  }

  bool ReadMessage(std::vector<uint8_t>& message) {
    if (at_ >= size_) return false;
    const size_t length = Byte();
    message.assign(data_ + at_, data_ + at_ + std::min(length, size_ - at_));
    at_ += message.size();
    return true;
  }

 private:
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace kora::fuzz
