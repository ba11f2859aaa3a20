#include "workbench/group_ports.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/file_io.h"

namespace kora {

namespace {

constexpr size_t kSideFileLimit = 1 << 20;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::optional<GroupPort> ParseGroupPort(std::string_view text, std::string& error) {
  const size_t equals = text.rfind('=');
  if (equals == std::string_view::npos || equals == 0) {
    error = "must be GROUP=udp:N or GROUP=tcp:N[,ADDRESS]";
    return std::nullopt;
  }
  GroupPort port;
  port.group = std::string(text.substr(0, equals));
  std::string_view rest = text.substr(equals + 1);
  if (rest.starts_with("udp:")) {
    port.tcp = false;
  } else if (rest.starts_with("tcp:")) {
    port.tcp = true;
  } else {
    error = "the port must be udp:N or tcp:N";
    return std::nullopt;
  }
  rest.remove_prefix(4);
  const size_t comma = rest.find(',');
  const std::string_view number = rest.substr(0, comma);
  unsigned value = 0;
  bool digits = !number.empty() && number.size() <= 5;
  for (char c : number) {
    digits = digits && c >= '0' && c <= '9';
    if (digits) value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (!digits || value < 1 || value > 65535) {
    error = "the port number must be 1..65535";
    return std::nullopt;
  }
  port.port = static_cast<uint16_t>(value);
  if (comma != std::string_view::npos) {
    port.peerText = std::string(rest.substr(comma + 1));
    if (inet_pton(AF_INET, port.peerText.c_str(), port.peer.data()) == 1) {
      port.peerVersion = 4;
    } else if (inet_pton(AF_INET6, port.peerText.c_str(), port.peer.data()) == 1) {
      port.peerVersion = 6;
    } else {
      error = "'" + port.peerText + "' is not an IPv4 or IPv6 address";
      return std::nullopt;
    }
  }
  return port;
}

std::string GroupPortText(const GroupPort& port) {
  std::string text = port.group + (port.tcp ? "=tcp:" : "=udp:") + std::to_string(port.port);
  if (port.peerVersion) text += "," + port.peerText;
  return text;
}

bool GroupPortTakes(const GroupPort& port, const CapturedMessage& message) {
  if (message.tcp != port.tcp) return false;
  const auto peerIs = [&](const std::array<uint8_t, 16>& address) {
    if (!port.peerVersion) return true;
    if (*port.peerVersion != message.ipVersion) return false;
    const size_t size = message.ipVersion == 6 ? 16 : 4;
    return std::equal(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(size),
                      port.peer.begin());
  };
  return (message.destinationPort == port.port && peerIs(message.source)) ||
         (message.sourcePort == port.port && peerIs(message.destination));
}

std::string GroupPortsPath(const std::string& projectPath) {
  return projectPath + ".ports";
}

bool ReadGroupPorts(const std::string& path, std::vector<GroupPort>& ports, std::string& error) {
  ports.clear();
  std::vector<uint8_t> bytes;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) return true;
  if (FileOutcome read = ReadRegularFile(path, kSideFileLimit, bytes); !read) {
    error = path + ": " + read.error;
    return false;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t start = 0;
  for (int line = 1; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(start, end - start);
    start = end + 1;
    if (const size_t hash = item.find('#'); hash != std::string_view::npos)
      item = item.substr(0, hash);
    item = Trimmed(item);
    if (item.empty()) continue;
    std::string why;
    std::optional<GroupPort> port = ParseGroupPort(item, why);
    if (!port) {
      error = path + ": line " + std::to_string(line) + ": '" + std::string(item) + "' " + why;
      return false;
    }
    ports.push_back(std::move(*port));
  }
  return true;
}

bool WriteGroupPorts(const std::string& path, const std::vector<GroupPort>& ports,
                     std::string& error) {
  if (ports.empty()) {
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  std::string text = "# The traffic each group's frames are for: GROUP=udp:N or tcp:N[,ADDRESS]\n";
  for (const GroupPort& port : ports) text += GroupPortText(port) + "\n";
  if (FileOutcome written = ReplaceFile(path, text); !written) {
    error = path + ": " + written.error;
    return false;
  }
  return true;
}

const GroupPort* UnknownGroup(const Project& project, const std::vector<GroupPort>& ports) {
  for (const GroupPort& port : ports) {
    const bool known =
        std::any_of(project.groups.begin(), project.groups.end(),
                    [&](const Group& group) { return TextOf(group.name) == port.group; });
    if (!known) return &port;
  }
  return nullptr;
}

RoutedMatcher::RoutedMatcher(const Project& project, const MatchFilter& filter,
                             std::vector<GroupPort> ports)
    : all_(std::make_unique<FrameMatcher>(project, filter)), ports_(std::move(ports)) {
  for (const GroupPort& port : ports_) {
    MatchFilter only = filter;
    // A --group other than the port's leaves the port's traffic no frame.
    if (only.group && *only.group != port.group)
      only.group = std::string(1, '\0');
    else
      only.group = port.group;
    groups_.push_back(std::make_unique<FrameMatcher>(project, only));
  }
}

const FrameMatcher& RoutedMatcher::For(const CapturedMessage* message) const {
  if (message) {
    for (size_t i = 0; i < ports_.size(); ++i) {
      if (GroupPortTakes(ports_[i], *message)) return *groups_[i];
    }
  }
  return *all_;
}

}  // namespace kora
