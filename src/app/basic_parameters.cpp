/*
 * Turns the stored basic parameters into editable texts and turns edited texts back into checked
 * parameters. Two rule tables tie a form field to its member and error message, so opening,
 * checking and range lookup loop over the same data. Checking works on a copy and stops at the
 * first failure; the project changes only when a whole form has passed. A separate warning looks
 * for unlikely addresses and never blocks storing.
 */
#include "app/basic_parameters.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>

#include "model/i18n.h"

#include "model/number_text.h"

namespace kora {

namespace {

constexpr size_t kAddressFieldLength = 15;

// The pointer to member lets one loop read and write the right address of any BasicParameters
// object.
struct AddressRule {
  ParameterField field;
  Address BasicParameters::*member;
  const char* message;
};

// Some messages say "Editig Error", others "Editing Error": both are kept as
// users and scripts know them, not to be corrected.
constexpr AddressRule kAddressRules[] = {
    {ParameterField::IpAddress, &BasicParameters::ipAddress,
     QT_TRANSLATE_NOOP("BasicParameters", "Editig Error : IP Address is invalid!")},
    {ParameterField::SubnetMask, &BasicParameters::subnetMask,
     QT_TRANSLATE_NOOP("BasicParameters", "Editig Error : Subnet mask is invalid!")},
    {ParameterField::Gateway, &BasicParameters::gateway,
     QT_TRANSLATE_NOOP("BasicParameters", "Editig Error : Gateway is invalid!")},
};

// Both limits are inclusive, and high must fit in uint16_t because CheckParameterForm narrows the
// accepted value to that type.
struct NumberRule {
  ParameterField field;
  uint16_t BasicParameters::*member;
  unsigned low;
  unsigned high;
  const char* message;  // filled with low and high as %1 and %2
};

// The order of the rows decides which failure is reported when several fields are wrong.
constexpr NumberRule kNumberRules[] = {
    {ParameterField::HsStationNo, &BasicParameters::hsStationNo, 0, 63,
     QT_TRANSLATE_NOOP(
         "BasicParameters",
         "Editig Error : High Speed Station Number must be an integer between %1 and %2.")},
    {ParameterField::RetryLimit, &BasicParameters::retryLimit, 0, 7,
     QT_TRANSLATE_NOOP("BasicParameters",
                       "Editing Error : Retry Limit must be an integer between %1 and %2.")},
    {ParameterField::ConnectionWaitTimeout, &BasicParameters::connectionWaitTimeout, 1, 320,
     QT_TRANSLATE_NOOP(
         "BasicParameters",
         "Editing Error : Connection Waiting Time-Out must be an integer between %1 and %2.")},
    {ParameterField::DisconnectionWaitTimeout, &BasicParameters::disconnectionWaitTimeout, 1, 320,
     QT_TRANSLATE_NOOP(
         "BasicParameters",
         "Editing Error : Disconnection Waiting Time-Out must be an integer between %1 and %2.")},
    {ParameterField::RxWaitTimeout, &BasicParameters::rxWaitTimeout, 0, 320,
     QT_TRANSLATE_NOOP(
         "BasicParameters",
         "Editing Error : Rx Waiting Time-Out must be an integer between %1 and %2.")},
    {ParameterField::Ttl, &BasicParameters::ttl, 1, 255,
     QT_TRANSLATE_NOOP("BasicParameters",
                       "Editing Error : TTL must be an integer between %1 and %2.")},
    {ParameterField::ConnectionNo, &BasicParameters::connectionNo, 0, 16,
     QT_TRANSLATE_NOOP("BasicParameters",
                       "Editing Error : Connection number must be an integer between %1 and %2.")},
};

// The text is translated while it still holds %1 and %2, as that is the form marked for
// translation; the numbers go in afterwards. The TTL rule ends in "between 1 and 255."
std::string RangeMessage(const NumberRule& rule) {
  return Fill(Translate("BasicParameters", rule.message),
              {std::to_string(rule.low), std::to_string(rule.high)});
}

}  // namespace

ParameterForm OpenParameterForm(const Project& project) {
  ParameterForm form;
  const BasicParameters& p = project.parameters;
  for (const auto& rule : kAddressRules) form.text(rule.field) = DottedQuadText(p.*rule.member);
  for (const auto& rule : kNumberRules) form.text(rule.field) = std::to_string(p.*rule.member);
  form.mediaEntries = MediaNames(project.linkType);
  if (project.linkType == LinkType::Korax) {
    // A stored code beyond the list opens with nothing selected, and CheckParameterForm then
    // leaves that code alone. With three entries, code 2 selects the last one and code 3 gives -1.
    form.mediaIndex = p.media < form.mediaEntries.size() ? p.media : -1;
  } else {
    // Kora codes are not list positions: kKoraMedia10B25 is entry 0 and any other code shows as
    // entry 1, which OK stores as kKoraMedia10BT.
    form.mediaIndex = p.media != kKoraMedia10B25 ? 1 : 0;
  }
  return form;
}

ParameterCheck CheckParameterForm(const Project& project, const ParameterForm& form) {
  ParameterCheck check;
  // Starting from the stored parameters keeps whatever the form does not set, and the copy is
  // dropped on failure, so a half-read form never reaches the project.
  BasicParameters parameters = project.parameters;
  for (const auto& rule : kAddressRules) {
    // The address fields are read as at most their first 15 characters.
    const std::string text = form.text(rule.field).substr(0, kAddressFieldLength);
    if (!ParseDottedQuad(text, parameters.*rule.member)) {
      check.message = Translate("BasicParameters", rule.message);
      check.field = rule.field;
      return check;
    }
  }
  for (const auto& rule : kNumberRules) {
    const auto value = ReadDialogUnsigned(form.text(rule.field));
    // The empty result is tested before it is dereferenced. For TTL, 0 falls below 1 and 256 lies
    // above 255, so both fail, while 1 and 255 pass.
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
  // The parameters are present only when every rule passed, so they double as the success flag.
  if (check.parameters) {
    project.parameters = *check.parameters;
    project.modified = true;
  }
  return check;
}

std::optional<std::pair<unsigned, unsigned>> ParameterRange(ParameterField field) {
  for (const NumberRule& rule : kNumberRules) {
    if (rule.field == field) return std::pair{rule.low, rule.high};
  }
  return std::nullopt;
}

// At most one warning is returned. The mask is judged first, since comparing subnets means little
// with a broken mask, and it needs neither of the other two addresses to be complete.
std::string ParameterWarning(const std::string& ipAddress, const std::string& subnetMask,
                             const std::string& gateway) {
  const auto value = [](const Address& a) {
    return (uint32_t{a[0]} << 24) | (uint32_t{a[1]} << 16) | (uint32_t{a[2]} << 8) | a[3];
  };
  // Read as OK reads them.
  const auto parse = [](const std::string& text) -> std::optional<Address> {
    Address address{};
    if (!ParseDottedQuad(text, address)) return std::nullopt;
    return address;
  };
  const std::optional<Address> ip = parse(ipAddress);
  const std::optional<Address> mask = parse(subnetMask);
  if (!mask) return {};
  const uint32_t m = value(*mask);
  // Contiguous: the zero bits after the ones count up from the lowest bit.
  const uint32_t hosts = ~m;
  if ((hosts & (hosts + 1)) != 0) {
    return QCoreApplication::translate("BasicParameters",
                                       "Warning: the subnet mask is not contiguous.")
        .toStdString();
  }
  const std::optional<Address> gw = parse(gateway);
  if (!ip || !gw || value(*gw) == 0) return {};
  if ((value(*ip) & m) != (value(*gw) & m)) {
    return QCoreApplication::translate("BasicParameters",
                                       "Warning: the gateway is outside the module's subnet.")
        .toStdString();
  }
  return {};
}

}  // namespace kora
