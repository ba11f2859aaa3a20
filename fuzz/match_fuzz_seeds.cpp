// Writes valid inputs for match_fuzz into a directory: projects of frames
// that share leading bytes, variable lengths and areas, each with messages
// that fit, miss by a byte, or run short or long.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Holds the encoded bytes, not the real length: a length of 3 stands for four bytes. For a
// constant, data must hold exactly length + 1 bytes, or the decoder takes the following fields for
// data.
struct SegmentSeed {
  uint8_t type;  // bits 0..1 the type, bit 2 variable
  uint8_t length;
  Bytes data;
};

// The area byte is stored undecoded, so 25 becomes %MB100. A frame needs one to eight segments,
// because the header keeps the count less one in three bits.
struct FrameSeed {
  bool receive;
  bool secondGroup;
  uint8_t area;
  std::vector<SegmentSeed> segments;
};

// Writes the layout that MatchInput reads back. Only the frames are counted; messages run to the
// end of the input, so nothing may follow them.
Bytes Encode(const std::vector<FrameSeed>& frames, const std::vector<Bytes>& messages) {
  Bytes out = {static_cast<uint8_t>(frames.size())};
  for (const FrameSeed& frame : frames) {
    // The shift binds tighter than the OR. A Receive frame with three segments gives 1 | 2 << 1 =
    // 0x05, and the same frame in the second group gives 0x15.
    out.push_back(static_cast<uint8_t>((frame.receive ? 1 : 0) | (frame.segments.size() - 1) << 1 |
                                       (frame.secondGroup ? 0x10 : 0)));
    out.push_back(frame.area);
    for (const SegmentSeed& segment : frame.segments) {
      out.push_back(segment.type);
      out.push_back(segment.length);
      out.insert(out.end(), segment.data.begin(), segment.data.end());
    }
  }
  for (const Bytes& message : messages) {
    // One byte holds the length, so a message can be at most 255 bytes long.
    out.push_back(static_cast<uint8_t>(message.size()));
    out.insert(out.end(), message.begin(), message.end());
  }
  return out;
}

// The first three are values of the two type bits, while kVariable is a separate bit to be ORed
// in: kArray | kVariable is 6.
constexpr uint8_t kConst = 1, kArray = 2, kSkip = 3, kVariable = 4;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: match_fuzz_seeds DIR\n");
    return 2;
  }
  // CONST lengths are stored less one; ARRAY and SKIP lengths likewise.
  const std::vector<FrameSeed> frames = {
      {true, false, 25, {{kConst, 1, {0x02, 0x41}}, {kArray, 3, {}}, {kConst, 0, {0x03}}}},
      {true, false, 30, {{kConst, 1, {0x02, 0x42}}, {kArray | kVariable, 0, {}}}},
      {true, false, 26, {{kSkip, 1, {}}, {kConst, 1, {0x0D, 0x0A}}}},
      {false, false, 0, {{kConst, 0, {0x06}}}},
      {true, true, 25, {{kConst, 1, {0x02, 0x41}}, {kArray, 3, {}}, {kConst, 0, {0x03}}}},
      {true, true, 40, {{kArray, 0, {}}, {kConst, 0, {0x41}}, {kSkip | kVariable, 0, {}}}},
  };
  // The first message fits the seven-byte frame present in both groups; the second differs from it
  // only in the last byte, and the eighth stops after four bytes. The empty one is encoded as a
  // lone zero length byte.
  const std::vector<Bytes> messages = {{0x02, 0x41, 1, 2, 3, 4, 0x03},
                                       {0x02, 0x41, 1, 2, 3, 4, 0x04},
                                       {0x02, 0x42, 9, 9},
                                       {0x02, 0x42},
                                       {0xFF, 0xFF, 0x0D, 0x0A},
                                       {0x06},
                                       {0x00, 0x41, 0x07},
                                       {0x02, 0x41, 1, 2},
                                       {}};
  // The smaller seeds keep one frame with a hit and a near miss, and a project without frames,
  // which starts with a zero count.
  const std::vector<std::pair<std::string, Bytes>> seeds = {
      {"plant", Encode(frames, messages)},
      {"one-frame", Encode({frames[0]}, {messages[0], messages[1]})},
      {"no-frame", Encode({}, {messages[0]})},
  };
  for (const auto& [name, bytes] : seeds) {
    // Binary mode keeps bytes such as 0x0A from being translated on platforms that do so.
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "match_fuzz_seeds: cannot write into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}
