#include "workbench/message_text.h"

#include "model/i18n.h"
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
      error = Translate("MessageText", "no HEX pairs");
      return std::nullopt;
    }
    if (HexTextToBytes(digits, bytes) <= 0) {
      error = digits.size() % 2 ? Translate("MessageText", "an odd number of HEX digits")
                                : Translate("MessageText", "not HEX pairs");
      return std::nullopt;
    }
    return bytes;
  }
  // A line break pasted after the text is no part of the message.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const int count = AsciiTextToBytes(text, bytes);
  if (count < 0) {
    error = Translate("MessageText", "not the ASCII notation (such as A[CR][LF])");
    return std::nullopt;
  }
  if (count == 0) {
    error = Translate("MessageText", "no bytes");
    return std::nullopt;
  }
  return bytes;
}

}  // namespace kora
