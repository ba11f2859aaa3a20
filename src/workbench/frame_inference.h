// Frames proposed from traffic: the messages a partner exchanged with the
// module, sorted into frames by the bytes they share, written as groups of
// frames that the frame editor accepts and that take each message once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace kora {

struct LearnMessage {
  std::vector<uint8_t> bytes;
  // Receive: towards the module, which receives it; Send: from the module.
  FrameDirection direction = FrameDirection::Receive;
  int conversation = 0;  // into LearnInput::conversations
  uint64_t origin = 0;   // the packet of a capture, or the place in a list (from 1)
};

// The messages between the module's end and one partner's end.
struct LearnConversation {
  std::string text;       // "UDP 192.168.0.20:40000 <-> 192.168.0.10:5000"
  std::string groupName;  // the group its frames go to ("UDP5000"); shared by ends alike
};

// A message that no proposed frame takes, and why.
struct UnplacedMessage {
  uint64_t origin = 0;
  std::string why;
};

struct LearnInput {
  std::vector<LearnMessage> messages;
  std::vector<LearnConversation> conversations;
  // Messages read but not offered (not to or from the module, say).
  std::vector<UnplacedMessage> passedOver;
};

struct LearnOptions {
  // A byte is CONST only when at least this many messages show it.
  int minCount = 5;
};

struct LearnedFrame {
  std::string groupName;
  std::string name;
  FrameDirection direction = FrameDirection::Receive;
  size_t messages = 0;  // taken by this frame and no other
  // The conversations its messages came from, with their counts.
  std::vector<std::pair<std::string, size_t>> conversations;
  size_t arrayBytes = 0;  // of the fixed part
  bool variable = false;  // a variable length ends it
  std::string response;   // Receive: the Send frame that answers it
  // Receive: the Send frame that answered each of its messages at once, named
  // as its response or not (an answer with ARRAY bytes needs a Sending Area).
  std::string answeredBy;
  std::vector<std::string> notes;
  std::vector<uint8_t> sample;  // one of its messages
};

struct LearnResult {
  // The base project with the learned groups in name order.
  Project project;
  std::vector<std::string> learnedGroups;  // their names
  std::vector<LearnedFrame> frames;        // group by group, in slot order
  std::vector<UnplacedMessage> unplaced;   // in message order
  size_t messages = 0;                     // all the input held, passed-over ones included
};

// Proposes the frames. The learned groups go into a copy of base (an empty
// project for a new one), with names that do not clash with its groups.
[[nodiscard]] LearnResult LearnFrames(const LearnInput& input, const LearnOptions& options,
                                      const Project& base);

// The learned groups with only the frames that keep(group, frame) takes, the
// Receive frames before the Send frames; a response left out is cleared, and
// an answer that no kept frame names loses its "Immediate Res. Sending".
// Groups with no frame kept are left out.
std::vector<Group> KeptGroups(
    const LearnResult& result,
    const std::function<bool(const std::string& group, const std::string& frame)>& keep);

// The module's end, as --module gives it: an IPv4 address, and a port or any.
struct ModuleEnd {
  Address address{};
  std::optional<uint16_t> port;
};
// "192.168.0.10" or "192.168.0.10:5000"; nothing when it is neither.
std::optional<ModuleEnd> ParseModuleEnd(std::string_view text);

// A capture's messages as learning input.
struct CaptureTraffic {
  LearnInput input;
  size_t captured = 0;                 // messages the capture held
  std::vector<std::string> endpoints;  // every end seen, in order of first sight
  bool moduleSeen = false;             // a message went to or from the module
};
// Reads the capture; those to or from the module are offered, the others
// passed over. False with one line in error when the file cannot be read.
[[nodiscard]] bool ReadCaptureTraffic(const std::string& path, const ModuleEnd& module,
                                      CaptureTraffic& traffic, std::string& error);
// The ends a capture shows, for choosing the module; false as above.
[[nodiscard]] bool CaptureEndpoints(const std::string& path, std::vector<std::string>& endpoints,
                                    std::string& error);

}  // namespace kora
