#include "app/basic_parameters.h"

#include <cstdio>

namespace kora {

namespace {

constexpr size_t kAddressFieldLength = 15;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// One part of a dotted quad, read as the standard unsigned conversion reads it:
// blanks and a sign first, and the conversion must use the whole part. An
// empty part is nothing converted, which ends at the cut and counts as 0.
bool ParseQuadPart(std::string_view part, uint8_t& byte) {
  if (part.empty()) {
    byte = 0;
    return true;
  }
  size_t i = 0;
  while (i < part.size() && IsSpace(part[i])) ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
    negative = part[i] == '-';
    ++i;
  }
  const size_t digits = i;
  unsigned long value = 0;
  while (i < part.size() && IsDigit(part[i])) {
    value = value * 10 + static_cast<unsigned long>(part[i] - '0');
    if (value > 255) value = 256;  // stays above the limit without overflowing
    ++i;
  }
  if (i == digits || i != part.size()) return false;
  if (negative && value != 0) return false;  // wraps to a huge value
  if (value > 255) return false;
  byte = static_cast<uint8_t>(value);
  return true;
}

std::string AddressText(const Address& address) {
  char buffer[20];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", address[0], address[1], address[2],
                address[3]);
  return buffer;
}

struct AddressRule {
  ParameterField field;
  Address BasicParameters::*member;
  const char* message;
};

constexpr AddressRule kAddressRules[] = {
    {ParameterField::IpAddress, &BasicParameters::ipAddress,
     "Editig Error : IP Address is invalid!"},
    {ParameterField::SubnetMask, &BasicParameters::subnetMask,
     "Editig Error : Subnet mask is invalid!"},
    {ParameterField::Gateway, &BasicParameters::gateway, "Editig Error : Gateway is invalid!"},
};

struct NumberRule {
  ParameterField field;
  uint16_t BasicParameters::*member;
  unsigned low;
  unsigned high;
  const char* message;  // filled with low and high
};

constexpr NumberRule kNumberRules[] = {
    {ParameterField::HsStationNo, &BasicParameters::hsStationNo, 0, 63,
     "Editig Error : High Speed Station Number must be an integer between %d and %d."},
    {ParameterField::RetryLimit, &BasicParameters::retryLimit, 0, 7,
     "Editing Error : Retry Limit must be an integer between %d and %d."},
    {ParameterField::ConnectionWaitTimeout, &BasicParameters::connectionWaitTimeout, 1, 320,
     "Editing Error : Connection Waiting Time-Out must be an integer between %d and %d."},
    {ParameterField::DisconnectionWaitTimeout, &BasicParameters::disconnectionWaitTimeout, 1, 320,
     "Editing Error : Disconnection Waiting Time-Out must be an integer between %d and %d."},
    {ParameterField::RxWaitTimeout, &BasicParameters::rxWaitTimeout, 0, 320,
     "Editing Error : Rx Waiting Time-Out must be an integer between %d and %d."},
    {ParameterField::Ttl, &BasicParameters::ttl, 1, 255,
     "Editing Error : TTL must be an integer between %d and %d."},
    {ParameterField::ConnectionNo, &BasicParameters::connectionNo, 0, 16,
     "Editing Error : Connection number must be an integer between %d and %d."},
};

std::string RangeMessage(const NumberRule& rule) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, rule.message, static_cast<int>(rule.low),
                static_cast<int>(rule.high));
  return buffer;
}

}  // namespace

bool ParseDottedQuad(std::string_view text, Address& bytes) {
  std::string_view rest = text;
  for (size_t i = 0; i < 3; ++i) {
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return false;
    if (!ParseQuadPart(rest.substr(0, dot), bytes[i])) return false;
    rest.remove_prefix(dot + 1);
  }
  return ParseQuadPart(rest, bytes[3]);
}

std::optional<unsigned> ReadDialogUnsigned(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  const size_t digits = i;
  unsigned value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > 65535) return std::nullopt;
    ++i;
  }
  if (i == digits || i != text.size()) return std::nullopt;
  return value;
}

ParameterForm OpenParameterForm(const Project& project) {
  ParameterForm form;
  const BasicParameters& p = project.parameters;
  for (const auto& rule : kAddressRules) form.text(rule.field) = AddressText(p.*rule.member);
  for (const auto& rule : kNumberRules) form.text(rule.field) = std::to_string(p.*rule.member);
  form.mediaEntries = MediaNames(project.linkType);
  if (project.linkType == LinkType::Korax) {
    form.mediaIndex = p.media < form.mediaEntries.size() ? p.media : -1;
  } else {
    form.mediaIndex = p.media != kKoraMedia10B25 ? 1 : 0;
  }
  return form;
}

ParameterCheck CheckParameterForm(const Project& project, const ParameterForm& form) {
  ParameterCheck check;
  BasicParameters parameters = project.parameters;
  for (const auto& rule : kAddressRules) {
    // The address fields are read as at most their first 15 characters.
    const std::string text = form.text(rule.field).substr(0, kAddressFieldLength);
    if (!ParseDottedQuad(text, parameters.*rule.member)) {
      check.message = rule.message;
      check.field = rule.field;
      return check;
    }
  }
  for (const auto& rule : kNumberRules) {
    const auto value = ReadDialogUnsigned(form.text(rule.field));
    if (!value || *value < rule.low || *value > rule.high) {
      check.message = RangeMessage(rule);
      check.field = rule.field;
      return check;
    }
    parameters.*rule.member = static_cast<uint16_t>(*value);
  }
  if (form.mediaIndex >= 0) {
    if (project.linkType == LinkType::Korax) {
      parameters.media = static_cast<uint16_t>(form.mediaIndex);
    } else {
      parameters.media = form.mediaIndex == 0 ? kKoraMedia10B25 : kKoraMedia10BT;
    }
  }
  check.parameters = parameters;
  return check;
}

ParameterCheck ApplyParameterForm(Project& project, const ParameterForm& form) {
  ParameterCheck check = CheckParameterForm(project, form);
  if (check.parameters) {
    project.parameters = *check.parameters;
    project.modified = true;
  }
  return check;
}

}  // namespace kora
