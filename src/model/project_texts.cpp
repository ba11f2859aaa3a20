#include "model/project_texts.h"

#include <cstdio>

namespace kora {

namespace {

constexpr unsigned kDateYear = 2002;
constexpr unsigned kDateMonth = 6;
constexpr unsigned kDateDay = 8;

}  // namespace

std::string MediaText(LinkType linkType, uint16_t media) {
  const std::string name = MediaName(linkType, media);
  if (!name.empty()) return name;
  char text[32];
  std::snprintf(text, sizeof text, "unknown (0x%02X)", media);
  return text;
}

std::vector<std::pair<std::string, std::string>> ParameterTexts(const Project& project) {
  const BasicParameters& p = project.parameters;
  return {
      {"IP Address", DottedQuadText(p.ipAddress)},
      {"Subnet Mask", DottedQuadText(p.subnetMask)},
      {"Gateway", DottedQuadText(p.gateway)},
      {"HS Station No", std::to_string(p.hsStationNo)},
      {"Retry Limit", std::to_string(p.retryLimit)},
      {"Connection No", std::to_string(p.connectionNo)},
      {"TTL", std::to_string(p.ttl)},
      {"Connection Waiting Time-Out", std::to_string(p.connectionWaitTimeout)},
      {"Disconnection Waiting Time-Out", std::to_string(p.disconnectionWaitTimeout)},
      {"Rx Waiting Time-Out", std::to_string(p.rxWaitTimeout)},
      {"Media", MediaText(project.linkType, p.media)},
  };
}

std::string TitleText(const Project& project) {
  const std::string name = project.fileName.empty() ? "NONAME" : project.fileName;
  return std::string(kProgramTitle) + "[" + name + "]";
}

std::string LinkLabelText(LinkType linkType) {
  return linkType == LinkType::Kora ? "LINK : KORA" : "LINK : KORAX";
}

std::string AsciiLabelText(const Project& project, const Selection& selection) {
  const Group* group = project.group(selection.selectedGroup);
  if (group == nullptr) return "";
  return group->asciiConversion == kAsciiConversionSet ? "ASCII Conversion : set"
                                                       : "ASCII Conversion : none";
}

std::string VersionText() {
  char buffer[16];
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
