// Which traffic a group's frames are for: "GROUP=udp:5000" or
// "GROUP=tcp:502,10.0.0.7" (the partner's address). A message to or from a
// port given to a group is tried against that group's frames only. The
// editor keeps them beside the project in a side file, since the project
// file has no place for them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/model.h"
#include "workbench/capture_reader.h"
#include "workbench/frame_matcher.h"

namespace kora {

struct GroupPort {
  std::string group;
  bool tcp = false;
  uint16_t port = 0;
  // The partner's address, when given: only its traffic on the port.
  std::optional<int> peerVersion;
  std::array<uint8_t, 16> peer{};
  std::string peerText;
  bool operator==(const GroupPort&) const = default;
};

// Nothing, with error saying what is wrong, for a text not of that form.
[[nodiscard]] std::optional<GroupPort> ParseGroupPort(std::string_view text, std::string& error);
std::string GroupPortText(const GroupPort& port);
// Whether the message goes to or from the port (and the partner).
bool GroupPortTakes(const GroupPort& port, const CapturedMessage& message);

// "plant.kor" -> "plant.kor.ports".
std::string GroupPortsPath(const std::string& projectPath);
// The side file's lines, "GROUP=udp:N" each; "#" starts a comment. A file
// that is not there holds none. False, with error naming the file and the
// line, for one that cannot be read.
[[nodiscard]] bool ReadGroupPorts(const std::string& path, std::vector<GroupPort>& ports,
                                  std::string& error);
// Writes the side file whole, or removes it when there are none.
[[nodiscard]] bool WriteGroupPorts(const std::string& path, const std::vector<GroupPort>& ports,
                                   std::string& error);
// The first port naming a group the project does not have, if any.
const GroupPort* UnknownGroup(const Project& project, const std::vector<GroupPort>& ports);

// A matcher for every message and one per group given a port: each message
// is tried against the frames its port is for.
class RoutedMatcher {
 public:
  RoutedMatcher(const Project& project, const MatchFilter& filter, std::vector<GroupPort> ports);
  const FrameMatcher& For(const CapturedMessage* message) const;
  void Match(std::span<const uint8_t> bytes, const CapturedMessage* message,
             MatchResult& result) const {
    For(message).Match(bytes, result);
  }
  // Every frame, for those of no port.
  const FrameMatcher& all() const { return *all_; }

 private:
  std::unique_ptr<FrameMatcher> all_;
  std::vector<GroupPort> ports_;
  std::vector<std::unique_ptr<FrameMatcher>> groups_;  // one for each of ports_
};

}  // namespace kora
