// Decimal numbers and dotted quads as text. Each reader keeps the rules of the
// place that reads it, so a text that one field takes another may refuse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/model.h"

namespace kora {

// "192.168.0.1"
std::string DottedQuadText(const Address& address);

// The dialogs' form: four parts, each read as the C library's unsigned
// conversion reads it (blanks and a sign first, the whole part used, an empty
// part counts as 0). True and all four bytes filled when valid; otherwise
// false, and the bytes may be partly written.
bool ParseDottedQuad(std::string_view text, Address& bytes);
// The strict form of the project files: four parts of one to three digits,
// each at most 255.
std::optional<Address> ParseStrictDottedQuad(std::string_view text);

// The platform's unsigned dialog-integer reading: leading blanks, then digits
// to the end, at most 65535.
std::optional<unsigned> ReadDialogUnsigned(std::string_view text);
// Leading blanks, one sign, then at least one digit to the end; any size.
bool IsSignedDecimal(std::string_view text);
// Digits only, at least one, within low..high.
std::optional<unsigned> ParseDigits(std::string_view text, unsigned low, unsigned high);
// Leading blanks, a plus sign, then the digits up to the first other
// character; nothing read counts 0. Stops growing at bound, so a value of
// bound or more reads as bound.
unsigned ReadLeadingUnsigned(std::string_view text, unsigned bound);
// A whole decimal integer: leading blanks, one sign, digits, nothing after;
// an empty text reads as 0. Values far out of any range saturate at 2^40.
std::optional<int64_t> ParseWholeDecimal(std::string_view text);

}  // namespace kora
