// The frame inference against the model's limits: more runs than a frame has
// segments, constants longer than a segment holds, messages longer than a
// frame, and too few messages to tell a constant from chance.
#include "workbench/frame_inference.h"

#include <gtest/gtest.h>

#include <random>

#include "workbench/project_check.h"

namespace kora {
namespace {

// A stretch of the messages: constant bytes, or so many random ones.
struct Stretch {
  bool constant;
  size_t length;
};

LearnInput Messages(const std::vector<Stretch>& shape, int count) {
  std::mt19937 random(5);
  std::vector<std::vector<uint8_t>> constants;
  for (const Stretch& run : shape) {
    std::vector<uint8_t> bytes(run.length);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    constants.push_back(bytes);
  }
  LearnInput input;
  input.conversations.push_back({"the messages given", "LEARNED"});
  for (int i = 0; i < count; ++i) {
    LearnMessage message;
    message.origin = static_cast<uint64_t>(i + 1);
    for (size_t r = 0; r < shape.size(); ++r) {
      for (size_t b = 0; b < shape[r].length; ++b) {
        message.bytes.push_back(shape[r].constant ? constants[r][b]
                                                  : static_cast<uint8_t>(random()));
      }
    }
    input.messages.push_back(std::move(message));
  }
  return input;
}

std::vector<std::pair<SegmentType, uint16_t>> Segments(const Project& project) {
  std::vector<std::pair<SegmentType, uint16_t>> out;
  if (project.groups.empty() || !project.groups[0].frames[0]) return out;
  for (const Segment& segment : project.groups[0].frames[0]->segments) {
    if (segment.type != SegmentType::None) out.push_back({segment.type, segment.size});
  }
  return out;
}

constexpr auto C = SegmentType::Const;
constexpr auto A = SegmentType::Array;

TEST(FrameInference, KeepsToTheLimitsOfTheModel) {
  struct Case {
    const char* name;
    std::vector<Stretch> shape;
    int count;
    std::vector<std::pair<SegmentType, uint16_t>> segments;  // none: nothing proposed
    std::string note;  // in the frame's notes, or in why its messages were left out
  };
  const Case cases[] = {
      // Eleven runs: the shortest varying runs take in the constants between them.
      {"MoreRunsThanSegments",
       {{true, 2},
        {false, 1},
        {true, 3},
        {false, 4},
        {true, 2},
        {false, 1},
        {true, 3},
        {false, 5},
        {true, 2},
        {false, 6},
        {true, 2}},
       30,
       {{C, 2}, {A, 11}, {C, 3}, {A, 5}, {C, 2}, {A, 6}, {C, 2}},
       "5 constant bytes taken into ARRAY segments: a frame holds 8 segments"},
      {"LongConstant",
       {{true, 40}, {false, 4}},
       20,
       {{C, 32}, {C, 8}, {A, 4}},
       "constant runs longer than 32 bytes split into CONST segments"},
      {"LongerThanAFrame",
       {{true, 2}, {false, 2100}},
       20,
       {},
       "longer than the 2048 bytes a frame holds"},
      // One varying run that eight ARRAY segments cannot hold: nothing is left
      // to merge, and the frame's size refuses it (it once ran past its runs).
      {"VaryingBeyondEightSegments",
       {{true, 2}, {false, 20000}},
       6,
       {},
       "longer than the 2048 bytes a frame holds"},
      {"TooFewToTell",
       {{true, 3}, {false, 2}},
       4,
       {},
       "only 4 messages of its form, fewer than the 5 that tell a constant from chance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LearnResult result = LearnFrames(Messages(c.shape, c.count), {}, Project{});
    EXPECT_EQ(Segments(result.project), c.segments);
    EXPECT_TRUE(CheckProject(result.project).empty());
    if (c.segments.empty()) {
      ASSERT_EQ(result.unplaced.size(), static_cast<size_t>(c.count));
      EXPECT_EQ(result.unplaced[0].why, c.note);
    } else {
      EXPECT_TRUE(result.unplaced.empty());
      ASSERT_EQ(result.frames.size(), 1u);
      EXPECT_EQ(result.frames[0].messages, static_cast<size_t>(c.count));
      ASSERT_EQ(result.frames[0].notes.size(), 1u);
      EXPECT_EQ(result.frames[0].notes[0], c.note);
    }
  }
}

}  // namespace
}  // namespace kora
