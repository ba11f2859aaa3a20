// The checks of the basic parameters dialog, over what the user typed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/number_text.h"

namespace kora {

// The fields of the dialog, by control id.
enum class ParameterField {
  IpAddress = 501,
  SubnetMask = 502,
  Gateway = 503,
  HsStationNo = 504,
  RetryLimit = 505,
  ConnectionWaitTimeout = 506,
  DisconnectionWaitTimeout = 507,
  RxWaitTimeout = 508,
  Ttl = 509,
  ConnectionNo = 510,
};
constexpr int kParameterFieldCount = 10;
constexpr int kFirstParameterField = 501;

struct ParameterForm {
  // Texts of fields 501..510, indexed by id - 501.
  std::array<std::string, kParameterFieldCount> texts;
  std::vector<std::string> mediaEntries;
  int mediaIndex = -1;  // -1: no entry selected

  std::string& text(ParameterField field) {
    return texts[static_cast<size_t>(static_cast<int>(field) - kFirstParameterField)];
  }
  const std::string& text(ParameterField field) const {
    return texts[static_cast<size_t>(static_cast<int>(field) - kFirstParameterField)];
  }
};

// What the dialog shows on opening.
ParameterForm OpenParameterForm(const Project& project);

// The integers a number field takes; none for the address fields.
std::optional<std::pair<unsigned, unsigned>> ParameterRange(ParameterField field);

// What the address fields hold that the module takes but that is likely a slip:
// a subnet mask whose ones are not contiguous, or a gateway outside the
// module's subnet. Empty when neither, or while a field is not an address.
std::string ParameterWarning(const std::string& ipAddress, const std::string& subnetMask,
                             const std::string& gateway);

struct ParameterCheck {
  std::optional<BasicParameters> parameters;  // all fields good
  std::string message;                        // else: the first failure
  ParameterField field = ParameterField::IpAddress;
};

// OK: the fields in their order; the first failure wins. Media with no entry
// selected keeps the stored code.
[[nodiscard]] ParameterCheck CheckParameterForm(const Project& project, const ParameterForm& form);

// The dialog's OK: stores and marks the project modified (even unchanged), or
// returns the failure to show.
[[nodiscard]] ParameterCheck ApplyParameterForm(Project& project, const ParameterForm& form);

}  // namespace kora
