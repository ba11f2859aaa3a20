/*
 * Builds the short texts of the main window and the About box from the project, the selection, the
 * connection and the fixed version numbers, without changing any of them.
 */
#include "app/window_texts.h"

#include <cstdio>

namespace kora {

const char kProgramTitle[] = "Kora Editor";

namespace {

constexpr unsigned kVersionMajor = 1;
constexpr unsigned kVersionMinor = 10;
constexpr unsigned kDateYear = 2002;
constexpr unsigned kDateMonth = 6;
constexpr unsigned kDateDay = 8;

}  // namespace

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

std::string CpuLabelText(const CpuConnection& cpu) {
  if (!cpu.IsOpen()) return "";
  // The mode counts only while the port is open; the empty text after the switch covers a value
  // that no case names.
  switch (cpu.connectedMode) {
    case CpuMode::Single:
      return "CPU : Single";
    case CpuMode::RedundancyA:
      return "CPU : Redundancy-A";
    case CpuMode::RedundancyB:
      return "CPU : Redundancy-B";
  }
  return "";
}

std::string VersionText() {
  char buffer[16];
  // The minor number is padded to two digits, so 1 and 5 would read 1.05, which cannot be taken
  // for a later version than 1.10.
  std::snprintf(buffer, sizeof buffer, "%u.%02u", kVersionMajor, kVersionMinor);
  return buffer;
}

std::string DateText() {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u", kDateYear, kDateMonth, kDateDay);
  return buffer;
}

}  // namespace kora
