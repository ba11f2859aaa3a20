/*
 * Reads decimal numbers and dotted quads through one scanner, ScanDecimal, which each reader sets
 * up with its own rules for blanks, signs and a cap. The scanner does not reject anything: it
 * reports what it found, and the reader decides from digits, whole and value. Range checks work
 * because the cap lies just above the largest value the reader accepts.
 */
#include "model/number_text.h"

#include <vector>

namespace kora {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

enum class Sign { None, PlusOnly, Either };

// What a decimal reading found at the start of a text.
struct DecimalScan {
  bool negative = false;
  bool digits = false;  // at least one digit read
  bool whole = false;   // the digits reach the end of the text
  uint64_t value = 0;   // saturated at the cap
};

DecimalScan ScanDecimal(std::string_view text, bool blanks, Sign sign, uint64_t cap) {
  DecimalScan scan;
  size_t i = 0;
  if (blanks) {
    while (i < text.size() && IsBlank(text[i])) ++i;
  }
  if (i < text.size() && sign != Sign::None &&
      (text[i] == '+' || (sign == Sign::Either && text[i] == '-'))) {
    scan.negative = text[i] == '-';
    ++i;
  }
  const size_t first = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const uint64_t next = scan.value * 10 + static_cast<uint64_t>(text[i] - '0');
    // Holding the value at the cap prevents overflow however long the text is, while the loop
    // still consumes the digits so that whole comes out right. With cap 256, "999" goes 9, 99,
    // 256.
    scan.value = next < cap ? next : cap;
  }
  scan.digits = i > first;
  scan.whole = i == text.size();
  return scan;
}

// One part of the dialogs' dotted quad. An empty part is nothing converted,
// which ends at the cut and counts as 0.
bool ParseQuadPart(std::string_view part, uint8_t& byte) {
  if (part.empty()) {
    byte = 0;
    return true;
  }
  // So " +7" gives 7 and "-0" gives 0, but "7 " is refused because the digits do not reach the
  // end, and a lone blank because it has none.
  const DecimalScan scan = ScanDecimal(part, true, Sign::Either, 256);
  if (!scan.digits || !scan.whole) return false;
  if (scan.negative && scan.value != 0) return false;  // wraps to a huge value
  if (scan.value > 255) return false;
  byte = static_cast<uint8_t>(scan.value);
  return true;
}

// Yields at least one part, and empty ones are kept: "1.2.3." gives four, the last empty. The
// parts are views, so the caller's text must outlive them.
std::vector<std::string_view> SplitAtDots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

}  // namespace

std::string DottedQuadText(const Address& address) {
  return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
         std::to_string(address[2]) + "." + std::to_string(address[3]);
}

// With fewer than four parts the bytes stay untouched; with five, all four are written before the
// result is false.
bool ParseDottedQuad(std::string_view text, Address& bytes) {
  const auto parts = SplitAtDots(text);
  if (parts.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (!ParseQuadPart(parts[i], bytes[i])) return false;
  }
  // A fifth part means a dot in the last one, which its conversion does not use.
  return parts.size() == 4;
}

std::optional<Address> ParseStrictDottedQuad(std::string_view text) {
  const auto parts = SplitAtDots(text);
  if (parts.size() != 4) return std::nullopt;
  Address address{};
  for (size_t i = 0; i < 4; ++i) {
    // The value alone would let extra leading zeros through: "001" is read as 1, "0001" is
    // refused.
    if (parts[i].size() > 3) return std::nullopt;
    const auto value = ParseDigits(parts[i], 0, 255);
    if (!value) return std::nullopt;
    address[i] = static_cast<uint8_t>(*value);
  }
  return address;
}

std::optional<unsigned> ReadDialogUnsigned(std::string_view text) {
  const DecimalScan scan = ScanDecimal(text, true, Sign::None, 65536);
  if (!scan.digits || !scan.whole || scan.value > 65535) return std::nullopt;
  return static_cast<unsigned>(scan.value);
}

bool IsSignedDecimal(std::string_view text) {
  // Only digits and whole matter here, so the lowest useful cap will do for a number of any
  // length.
  const DecimalScan scan = ScanDecimal(text, true, Sign::Either, 1);
  return scan.digits && scan.whole;
}

std::optional<unsigned> ParseDigits(std::string_view text, unsigned low, unsigned high) {
  // Widened before adding, so that the largest unsigned high does not wrap the cap to 0.
  const DecimalScan scan = ScanDecimal(text, false, Sign::None, uint64_t{high} + 1);
  if (!scan.digits || !scan.whole || scan.value < low || scan.value > high) return std::nullopt;
  return static_cast<unsigned>(scan.value);
}

// With bound 100, "+250 ms" reads as 100. A minus sign is not taken, so "-5" has no digits at its
// start and reads as 0.
unsigned ReadLeadingUnsigned(std::string_view text, unsigned bound) {
  return static_cast<unsigned>(ScanDecimal(text, true, Sign::PlusOnly, bound).value);
}

std::optional<int64_t> ParseWholeDecimal(std::string_view text) {
  // Only a truly empty text counts as 0; one of blanks alone has no digits and is refused below.
  if (text.empty()) return 0;
  const DecimalScan scan = ScanDecimal(text, true, Sign::Either, uint64_t{1} << 40);
  if (!scan.digits || !scan.whole) return std::nullopt;
  const auto value = static_cast<int64_t>(scan.value);
  return scan.negative ? -value : value;
}

}  // namespace kora
