/*
 * Turns segment bytes into HEX or ASCII text and parses either form back into bytes. In the ASCII
 * form a byte up to 0x20, and 0x7F, becomes a bracketed name, and a bracket is itself put in
 * brackets, so a "[" in the text opens an item and nothing else. Both directions use one table of
 * names whose index is the byte value. The two parsers append to the caller's vector, signal
 * failure differently (0 for HEX, -1 for ASCII) and leave there what they appended before failing.
 */
#include "model/segment_codec.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace kora {

const std::array<const char*, 33> ControlCodeNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP"};

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folds only a to z, so the result does not depend on the locale.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string BytesToHexText(const uint8_t* bytes, int count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(static_cast<size_t>(count > 0 ? count * 2 : 0));
  for (int i = 0; i < count; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return text;
}

int HexTextToBytes(std::string_view text, std::vector<uint8_t>& out) {
  if (text.empty()) return 0;
  for (size_t i = 0; i < text.size(); i += 2) {
    // An odd length fails at its last pair, whose second half is the terminator.
    const int high = HexValue(text[i]);
    const int low = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    if (high < 0 || low < 0) return 0;
    out.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return static_cast<int>(text.size() / 2);
}

bool BytesToAsciiText(const uint8_t* bytes, int count, std::string& text) {
  text.clear();
  for (int i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    // Space (0x20) belongs here too and comes out as "[SP]"; the table's 33 entries cover every
    // index this branch can use.
    if (b <= 0x20) {
      text += '[';
      text += ControlCodeNames[b];
      text += ']';
    } else if (b == '[' || b == ']') {
      text += '[';
      text += static_cast<char>(b);
      text += ']';
    } else if (b == 0x7F) {
      text += "[DEL]";
    } else if (b < 0x80) {
      text += static_cast<char>(b);
    } else {
      return false;
    }
  }
  return true;
}

ControlName ParseControlName(std::string_view text) {
  if (text.empty() || text[0] != '[') return {};
  const std::string_view rest = text.substr(1);
  if (rest.size() < 2) return {};
  // The bracket items come before the search for "]": in "[]]" that search would stop at the first
  // "]" and find an empty name.
  if (rest[0] == '[' && rest[1] == ']') return {'[', 3};
  if (rest[0] == ']' && rest[1] == ']') return {']', 3};
  const size_t close = rest.find(']');
  if (close == std::string_view::npos) return {};
  const std::string_view name = rest.substr(0, close);
  // Counts both brackets, so the caller can step over the item: "[CR]" has a name of 2 and a
  // length of 4.
  const int length = static_cast<int>(name.size()) + 2;
  if (EqualsIgnoringCase(name, "DEL")) return {0x7F, length};
  for (size_t b = 0; b < ControlCodeNames.size(); ++b) {
    // The position in the table is the byte, in either case of letters: "[cr]" and "[CR]" both
    // give 13.
    if (EqualsIgnoringCase(name, ControlCodeNames[b])) return {static_cast<int>(b), length};
  }
  return {};
}

int AsciiTextToBytes(std::string_view text, std::vector<uint8_t>& out) {
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '[') {
      const ControlName item = ParseControlName(text.substr(i));
      // Byte 0 is a valid result, from "[NUL]", so only a negative one means failure.
      if (item.byte < 0) return -1;
      out.push_back(static_cast<uint8_t>(item.byte));
      i += static_cast<size_t>(item.length);
    } else if (c == ']') {
      return -1;
    } else {
      out.push_back(static_cast<uint8_t>(c));
      ++i;
    }
    ++count;
  }
  return count;
}

}  // namespace kora
