// A message typed or pasted as text: HEX pairs with blanks or colons between
// them as a serial or network log prints them, a dump as tshark -x, hexdump
// -C or xxd prints it (offsets and printable column left out), or the frame
// editor's ASCII notation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kora {

enum class MessageNotation { Hex, Ascii };

// The bytes, or nothing with error set to what is wrong with the text.
[[nodiscard]] std::optional<std::vector<uint8_t>> ParseMessageText(std::string_view text,
                                                                   MessageNotation notation,
                                                                   std::string& error);

// The HEX digits of a pasted text or dump, without separators, offsets or
// the printable column.
std::string HexDumpDigits(std::string_view text);

// The bytes in the frame editor's ASCII notation when they read as text:
// seven-bit, and most of them printable. A blank inside stays a blank.
std::optional<std::string> ReadableText(std::span<const uint8_t> bytes);

}  // namespace kora
