// The entries of the project fuzz target, chosen by the first input byte.
#pragma once

#include <cstdint>

namespace kora::fuzz {

enum class Entry : uint8_t {
  ProjectFile = 0,  // the bytes of a project file
  ParaKora = 1,
  ParaKorax = 2,
  FrameKora = 3,
  FrameKorax = 4,
  Json = 5,
  Count = 6,
};

}  // namespace kora::fuzz
