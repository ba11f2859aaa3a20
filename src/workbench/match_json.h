// A message's match result as JSON, as kora match and kora watch print it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/project_json.h"
#include "workbench/capture_reader.h"
#include "workbench/frame_matcher.h"

namespace kora {

// The word a miss's reason has in the JSON: "const-differs", "too-short", ...
const char* ReasonWord(MissReason reason);

// Writes the keys of a message's JSON object. It keeps the text of what
// recurs (a frame, a fixed frame's match, the last endpoints), as a capture
// holds thousands of messages for a few frames between a few ends.
class MatchJsonWriter {
 public:
  // groups: the project's number of groups.
  explicit MatchJsonWriter(int groups);

  // "source", the packet's keys when there is one, "length", "bytes",
  // "text", "matches" and "closest", without the braces around them.
  void Keys(std::string& out, std::span<const uint8_t> message, const MatchResult& result,
            std::string_view source, const CapturedMessage* packet);

 private:
  // The keys of one match, without its braces.
  void MatchJson(std::string& out, const FrameMatch& match);
  // The group, frame and direction keys of a frame, made once.
  const std::string& FrameJson(const FramePattern& frame);

  struct Endpoint {
    int version = 0;
    std::array<uint8_t, 16> address{};
    uint16_t port = 0;
    std::string json;
  };
  // Most captures go between a few ends: the text of the last one on each
  // side is kept.
  static const std::string& EndpointJson(Endpoint& last, int version,
                                         const std::array<uint8_t, 16>& address, uint16_t port);

  std::vector<std::string> frameJson_;
  std::vector<std::string> matchJson_;
  Endpoint from_;
  Endpoint to_;
};

}  // namespace kora
