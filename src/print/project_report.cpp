#include "print/project_report.h"

#include <cstdio>

#include "app/frame_info.h"

namespace kora {

namespace {

std::string Quad(const Address& address) {
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
  return text;
}

std::string MediaText(LinkType linkType, uint16_t media) {
  std::string name = MediaName(linkType, media);
  if (!name.empty()) return name;
  char text[32];
  std::snprintf(text, sizeof text, "unknown (0x%02X)", media);
  return text;
}

void SplitLines(const std::string& text, const std::string& indent,
                std::vector<std::string>& lines) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(indent + text.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace

std::vector<std::string> ProjectReport(const Project& project) {
  std::vector<std::string> lines;
  const BasicParameters& p = project.parameters;
  const auto value = [&lines](const char* label, const std::string& text) {
    lines.push_back(std::string("  ") + label + " : " + text);
  };
  lines.push_back("Kora Editor Project Report");
  lines.push_back("File : " +
                  (project.fileName.empty() ? std::string("NONAME") : project.fileName));
  lines.push_back(project.linkType == LinkType::Kora ? "LINK : KORA" : "LINK : KORAX");
  lines.push_back("");
  lines.push_back("Basic Parameters");
  value("IP Address", Quad(p.ipAddress));
  value("Subnet Mask", Quad(p.subnetMask));
  value("Gateway", Quad(p.gateway));
  value("HS Station No", std::to_string(p.hsStationNo));
  value("Retry Limit", std::to_string(p.retryLimit));
  value("Connection No", std::to_string(p.connectionNo));
  value("TTL", std::to_string(p.ttl));
  value("Connection Waiting Time-Out", std::to_string(p.connectionWaitTimeout));
  value("Disconnection Waiting Time-Out", std::to_string(p.disconnectionWaitTimeout));
  value("Rx Waiting Time-Out", std::to_string(p.rxWaitTimeout));
  value("Media", MediaText(project.linkType, p.media));
  lines.push_back("");
  lines.push_back("Groups : " + std::to_string(project.groups.size()));
  for (const Group& group : project.groups) {
    lines.push_back("");
    lines.push_back("Group " + TextOf(group.name));
    lines.push_back(group.asciiConversion == kAsciiConversionSet ? "  ASCII Conversion : set"
                                                                 : "  ASCII Conversion : none");
    bool anyFrame = false;
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame) continue;
      anyFrame = true;
      const FrameInfoText info = DescribeFrame(*frame, slot);
      lines.push_back("  " + info.caption);
      lines.push_back("    " + info.summary);
      SplitLines(info.segments, "    ", lines);
    }
    if (!anyFrame) lines.push_back("  No frames");
  }
  return lines;
}

}  // namespace kora
