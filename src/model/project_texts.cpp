/*
 * Builds the texts that describe a project: its parameters, window title, labels and the program's
 * version and date. Labels are looked up with Translate at each call and values put in with Fill,
 * so nothing is cached and a caller must ask again after the language or the project changes.
 */
#include "model/project_texts.h"

#include <cstdio>

#include "model/i18n.h"

namespace kora {

namespace {

constexpr unsigned kDateYear = 2002;
constexpr unsigned kDateMonth = 6;
constexpr unsigned kDateDay = 8;

}  // namespace

std::string MediaText(LinkType linkType, uint16_t media) {
  const std::string name = MediaName(linkType, media);
  // An empty name means the link type does not know the code, which is then shown in hex: 0x0A
  // gives "unknown (0x0A)". The buffer has room for the four digits of the largest code.
  if (!name.empty()) return name;
  char code[8];
  std::snprintf(code, sizeof code, "%02X", media);
  return Fill(Translate("ProjectTexts", "unknown (0x%1)"), {code});
}

std::vector<std::pair<std::string, std::string>> ParameterTexts(const Project& project,
                                                                bool withUnits) {
  const BasicParameters& p = project.parameters;
  // A value of 20 reads "20 s" with units and "20" without.
  const auto seconds = [withUnits](uint16_t value) {
    return withUnits ? Fill(Translate("ProjectTexts", "%1 s"), {std::to_string(value)})
                     : std::to_string(value);
  };
  return {
      {Translate("ProjectTexts", "IP Address"), DottedQuadText(p.ipAddress)},
      {Translate("ProjectTexts", "Subnet Mask"), DottedQuadText(p.subnetMask)},
      {Translate("ProjectTexts", "Gateway"), DottedQuadText(p.gateway)},
      {Translate("ProjectTexts", "HS Station No"), std::to_string(p.hsStationNo)},
      {Translate("ProjectTexts", "Retry Limit"), std::to_string(p.retryLimit)},
      {Translate("ProjectTexts", "Connection No"), std::to_string(p.connectionNo)},
      {Translate("ProjectTexts", "TTL"), std::to_string(p.ttl)},
      {Translate("ProjectTexts", "Connection Waiting Time-Out"), seconds(p.connectionWaitTimeout)},
      {Translate("ProjectTexts", "Disconnection Waiting Time-Out"),
       seconds(p.disconnectionWaitTimeout)},
      {Translate("ProjectTexts", "Rx Waiting Time-Out"), seconds(p.rxWaitTimeout)},
      {Translate("ProjectTexts", "Media"), MediaText(project.linkType, p.media)},
  };
}

std::string TitleText(const Project& project) {
  // Without a file the title is "Kora Editor[NONAME]", or the translation of that word.
  const std::string name =
      project.fileName.empty() ? Translate("ProjectTexts", "NONAME") : project.fileName;
  return std::string(kProgramTitle) + "[" + name + "]";
}

std::string LinkLabelText(LinkType linkType) {
  return Fill(Translate("ProjectTexts", "LINK : %1"), {LinkTypeName(linkType)});
}

std::string AsciiLabelText(const Project& project, const Selection& selection) {
  const Group* group = project.group(selection.selectedGroup);
  if (group == nullptr) return "";
  // Any value but kAsciiConversionSet counts as none, so 0 and 1 read alike.
  return group->asciiConversion == kAsciiConversionSet
             ? Translate("ProjectTexts", "ASCII Conversion : set")
             : Translate("ProjectTexts", "ASCII Conversion : none");
}

std::string VersionText() {
  char buffer[16];
  // Two digits for the minor number keep 1.01 and 1.10 apart.
  std::snprintf(buffer, sizeof buffer, "%u.%02u", static_cast<unsigned>(kVersionMajor),
                static_cast<unsigned>(kVersionMinor));
  return buffer;
}

std::string DateText() {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u", kDateYear, kDateMonth, kDateDay);
  return buffer;
}

}  // namespace kora
