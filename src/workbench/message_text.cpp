#include "workbench/message_text.h"

#include "model/i18n.h"
#include "model/segment_codec.h"

namespace kora {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A line of a dump: the offset that leads it ("0010  ", "00000010: ") and
// the printable column that ends it ("|.AB..|", or after three blanks) are
// no part of the bytes.
// dump: a line before had an offset; a line of an offset alone then ends
// the dump (hexdump -C prints the length so).
std::string_view DumpBytes(std::string_view line, bool& dump) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  size_t digits = 0;
  while (digits < line.size() && IsHexDigit(line[digits])) ++digits;
  const bool offsetSized = digits >= 4 && digits <= 8;
  if (offsetSized && digits == line.size() && dump) return {};
  // xxd parts the printable column by two blanks, tshark by three.
  std::string_view gap = "   ";
  if (offsetSized && digits < line.size()) {
    if (line[digits] == ':') {
      line.remove_prefix(digits + 1);
      dump = true;
      gap = "  ";
    } else if (line.substr(digits).starts_with("  ") || line.substr(digits).starts_with("\t")) {
      line.remove_prefix(digits);
      dump = true;
    }
  }
  if (const size_t bar = line.find('|'); bar != std::string_view::npos) line = line.substr(0, bar);
  size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  if (const size_t at = line.find(gap, start); at != std::string_view::npos) {
    line = line.substr(0, at);
  }
  return line;
}

}  // namespace

std::string HexDumpDigits(std::string_view text) {
  std::string digits;
  size_t start = 0;
  bool dump = false;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    for (char c : DumpBytes(text.substr(start, end - start), dump)) {
      // Pairs are parted by blanks or colons, as tshark and network logs print them.
      if (c != ' ' && c != '\t' && c != '\r' && c != ':') digits += c;
    }
    start = end + 1;
  }
  return digits;
}

std::optional<std::vector<uint8_t>> ParseMessageText(std::string_view text,
                                                     MessageNotation notation, std::string& error) {
  std::vector<uint8_t> bytes;
  if (notation == MessageNotation::Hex) {
    if (const size_t open = text.find('['); open != std::string_view::npos) {
      const ControlName item = ParseControlName(text.substr(open));
      if (item.byte >= 0) {
        error = Fill(Translate("MessageText", "%1 is the ASCII notation, not HEX"),
                     {text.substr(open, static_cast<size_t>(item.length))});
        return std::nullopt;
      }
    }
    const std::string digits = HexDumpDigits(text);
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
