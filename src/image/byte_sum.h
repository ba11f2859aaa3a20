// The 8-bit sum that every checked block carries: the module's parameter and
// frame blocks, the CPU link's block check and the remote-setting requests.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kora {

// Sum modulo 256.
inline uint8_t ByteSum(std::span<const uint8_t> bytes) {
  unsigned sum = 0;
  for (const uint8_t byte : bytes) sum += byte;
  return static_cast<uint8_t>(sum);
}

// The same over character codes.
inline uint8_t ByteSum(std::string_view chars) {
  return ByteSum(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(chars.data()), chars.size()));
}

}  // namespace kora
