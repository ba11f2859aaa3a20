/*
 * Lists the endpoints in a capture and sorts its messages into the conversations of one chosen
 * module, ready for frame inference. Both entry points run the same read loop, which hands each
 * message to a callback that fills the caller's output. That output is reset before the file is
 * opened and filled as reading goes, so a read that fails midway returns false but leaves what was
 * gathered up to then.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "model/i18n.h"
#include "model/number_text.h"
#include "workbench/capture_reader.h"
#include "workbench/frame_inference.h"

namespace kora {

std::optional<ModuleEnd> ParseModuleEnd(std::string_view text) {
  ModuleEnd end;
  const size_t colon = text.find(':');
  const std::optional<Address> address = ParseStrictDottedQuad(text.substr(0, colon));
  if (!address) return std::nullopt;
  end.address = *address;
  if (colon != std::string_view::npos) {
    const std::string_view digits = text.substr(colon + 1);
    // Five digits at most keep the sum within 99999, so it cannot overflow before the range check.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    uint32_t port = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      port = port * 10 + static_cast<uint32_t>(c - '0');
    }
    if (port == 0 || port > 65535) return std::nullopt;
    end.port = static_cast<uint16_t>(port);
  }
  return end;
}

namespace {

// A module given without a port matches on address alone, whatever the port.
bool IsModule(const ModuleEnd& module, int ipVersion, const std::array<uint8_t, 16>& address,
              uint16_t port) {
  return ipVersion == 4 &&
         std::equal(module.address.begin(), module.address.end(), address.begin()) &&
         (!module.port || *module.port == port);
}

// Each message of the capture to the callback; false with error set.
template <typename Each>
bool ReadCapture(const std::string& path, std::string& error, Each each) {
  std::unique_ptr<CaptureReader> reader = CaptureReader::Open(path, error);
  if (!reader) return false;
  CapturedMessage message;
  CaptureReader::Status status;
  while ((status = reader->Read(message)) == CaptureReader::Status::Message) each(message);
  if (status == CaptureReader::Status::Error) {
    error = reader->error();
    return false;
  }
  return true;
}

}  // namespace

bool CaptureEndpoints(const std::string& path, std::vector<std::string>& endpoints,
                      std::string& error) {
  std::set<std::string> seen;
  endpoints.clear();
  return ReadCapture(path, error, [&](const CapturedMessage& message) {
    for (const auto& [address, port] : {std::pair{message.source, message.sourcePort},
                                        std::pair{message.destination, message.destinationPort}}) {
      std::string text = EndpointText(message.ipVersion, address, port);
      // The set only detects repeats; the vector keeps the order of first appearance.
      if (seen.insert(text).second) endpoints.push_back(std::move(text));
    }
  });
}

bool ReadCaptureTraffic(const std::string& path, const ModuleEnd& module, CaptureTraffic& traffic,
                        std::string& error) {
  traffic = {};
  std::map<std::string, int> conversations;
  std::set<std::string> seen;
  return ReadCapture(path, error, [&](const CapturedMessage& message) {
    ++traffic.captured;
    const std::string from = EndpointText(message.ipVersion, message.source, message.sourcePort);
    const std::string to =
        EndpointText(message.ipVersion, message.destination, message.destinationPort);
    for (const std::string* end : {&from, &to}) {
      if (seen.insert(*end).second) traffic.endpoints.push_back(*end);
    }
    const bool fromModule = IsModule(module, message.ipVersion, message.source, message.sourcePort);
    const bool toModule =
        IsModule(module, message.ipVersion, message.destination, message.destinationPort);
    // Equal flags mean both ends match or neither does, so the message has no direction relative
    // to the module. Its endpoints are already listed by then.
    if (fromModule == toModule) {
      traffic.input.passedOver.push_back(
          {message.packet, fromModule
                               ? Translate("FrameInference", "between two ends of the module")
                               : Translate("FrameInference", "not to or from the module")});
      return;
    }
    traffic.moduleSeen = true;
    // Putting the partner first whichever way the message went gives both directions the same key,
    // hence one conversation.
    const std::string& moduleEnd = toModule ? to : from;
    const std::string& partnerEnd = toModule ? from : to;
    const std::string transport = message.tcp ? "TCP" : "UDP";
    const std::string text = transport + " " + partnerEnd + " <-> " + moduleEnd;
    // The size before the push is the index the new entry will get: 0 for the first, 1 for the
    // second. For a known key emplace changes nothing and yields the stored index.
    auto [it, added] =
        conversations.emplace(text, static_cast<int>(traffic.input.conversations.size()));
    if (added) {
      const uint16_t port = toModule ? message.destinationPort : message.sourcePort;
      traffic.input.conversations.push_back({text, transport + std::to_string(port)});
    }
    LearnMessage learn;
    // Copied because the payload span is valid only until the next Read.
    learn.bytes.assign(message.payload.begin(), message.payload.end());
    learn.direction = toModule ? FrameDirection::Receive : FrameDirection::Send;
    learn.conversation = it->second;
    learn.origin = message.packet;
    traffic.input.messages.push_back(std::move(learn));
  });
}

}  // namespace kora
