// Little- and big-endian integers at fixed offsets of a byte buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kora {

inline constexpr bool kBigEndian = true;

// 0x1234 becomes 12 34 when bigEndian, else 34 12. The buffer needs two bytes but no alignment.
inline void Put16(uint8_t* at, uint16_t value, bool bigEndian) {
  at[bigEndian ? 0 : 1] = static_cast<uint8_t>(value >> 8);
  at[bigEndian ? 1 : 0] = static_cast<uint8_t>(value);
}

inline uint16_t Get16(const uint8_t* at, bool bigEndian) {
  return bigEndian ? static_cast<uint16_t>(at[0] << 8 | at[1])
                   : static_cast<uint16_t>(at[1] << 8 | at[0]);
}

inline void Put32(uint8_t* at, uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    // Byte i counts from the lowest: for 0x12345678, i = 0 writes 78 to at[3] or at[0].
    at[bigEndian ? 3 - i : i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

inline uint32_t Get32(const uint8_t* at, bool bigEndian) {
  uint32_t value = 0;
  // Widening first keeps the shift by 24 out of int's sign bit.
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at[bigEndian ? 3 - i : i]) << (8 * i);
  return value;
}

}  // namespace kora
