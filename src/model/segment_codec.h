// The two text forms of CONST segment data: HEX ("0D0A") and ASCII ("[CR][LF]").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kora {

// Names of the bytes 0x00..0x20; 0x7F is "DEL", handled apart.
extern const std::array<const char*, 33> ControlCodeNames;

// Upper-case pairs, nothing between them.
std::string BytesToHexText(const uint8_t* bytes, int count);
// Appends the bytes to out; returns text length / 2, or 0 when the text is
// empty or not valid HEX (out then holds a partial result).
[[nodiscard]] int HexTextToBytes(std::string_view text, std::vector<uint8_t>& out);
// Returns false at the first byte 0x80..0xFF (text then holds a partial result).
[[nodiscard]] bool BytesToAsciiText(const uint8_t* bytes, int count, std::string& text);
// Appends the bytes to out; returns their number (0 for an empty text), or -1
// when the text is not valid.
[[nodiscard]] int AsciiTextToBytes(std::string_view text, std::vector<uint8_t>& out);

struct ControlName {
  int byte = -1;   // -1 when the item is not valid
  int length = 0;  // characters the item takes, "[" and "]" included
};
// The bracketed item at the start of text (which should begin with "[").
[[nodiscard]] ControlName ParseControlName(std::string_view text);

}  // namespace kora
