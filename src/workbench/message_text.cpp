#include "workbench/message_text.h"

#include "model/segment_codec.h"

namespace kora {

std::optional<std::vector<uint8_t>> ParseMessageText(std::string_view text,
                                                     MessageNotation notation, std::string& error) {
  std::vector<uint8_t> bytes;
  if (notation == MessageNotation::Hex) {
    std::string digits;
    for (char c : text) {
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') digits += c;
    }
    if (digits.empty()) {
      error = "no HEX pairs";
      return std::nullopt;
    }
    if (HexTextToBytes(digits, bytes) <= 0) {
      error = digits.size() % 2 ? "an odd number of HEX digits" : "not HEX pairs";
      return std::nullopt;
    }
    return bytes;
  }
  // A line break pasted after the text is no part of the message.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const int count = AsciiTextToBytes(text, bytes);
  if (count < 0) {
    error = "not the ASCII notation (such as A[CR][LF])";
    return std::nullopt;
  }
  if (count == 0) {
    error = "no bytes";
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> ReadableText(std::span<const uint8_t> bytes) {
  size_t printable = 0;
  for (uint8_t b : bytes) {
    if (b >= 0x80) return std::nullopt;
    if (b >= 0x20 && b < 0x7F) ++printable;
  }
  if (bytes.empty() || printable * 2 < bytes.size()) return std::nullopt;
  std::string text;
  std::string item;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == ' ' && i > 0 && i + 1 < bytes.size()) {
      text += ' ';
      continue;
    }
    if (!BytesToAsciiText(&bytes[i], 1, item)) return std::nullopt;
    text += item;
  }
  return text;
}

}  // namespace kora
