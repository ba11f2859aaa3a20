// Learning frames from traffic, first step: the messages of one direction
// sorted into sets that each look like one frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "workbench/frame_inference.h"

namespace kora::learning {

// Places into LearnInput::messages.
using Members = std::vector<uint32_t>;

struct Leaf {
  Members members;
  bool sameLength = true;
  // The places it was sorted out by, which are constant in it for that alone.
  std::vector<size_t> given;
  // What was left when a set's common lengths were taken out: stray messages
  // that may share nothing but the places they were sorted by.
  bool residue = false;
};

// Splits the messages into sets: first by a byte that few values share among
// many messages (a CONST byte where frames differ), then by length where a
// few lengths each carry many messages.
std::vector<Leaf> PartitionMessages(const std::vector<LearnMessage>& messages, int minCount,
                                    Members all);

}  // namespace kora::learning
