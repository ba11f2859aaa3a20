// The simulator's remote-setting counterpart. Remote-setting requests start
// with ENQ (0x05) and carry their whole length, big-endian, in bytes 2 and 3;
// the simulator's line reader collects such a request and hands it here.
#pragma once

#include <QCommandLineParser>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "remote/remote_exchange.h"

namespace kora::sim {

// What the counterpart does wrong on purpose, for every answer.
struct RemoteFault {
  enum class Kind { None, Silent, BadStart, BadBcc, ErrorCode, Short };
  Kind kind = Kind::None;
  uint8_t errorCode = 0;
};

// "none", "silent", "bad-start", "bad-bcc", "error=N" (N decimal or 0x..), "short".
std::optional<RemoteFault> ParseRemoteFault(const std::string& text);

// The error codes the counterpart itself answers with.
constexpr uint8_t kRemoteErrorBadBcc = 0x01;
constexpr uint8_t kRemoteErrorUnknownCommand = 0x02;

class RemoteResponder {
 public:
  // Adds the remote-setting options (faults and the like) to kora-sim's parser.
  static void AddOptions(QCommandLineParser& parser);
  // Takes its settings from the parsed options; false with a reason on a bad value.
  [[nodiscard]] bool Configure(const QCommandLineParser& parser, std::string& error);
  // The answer to a complete request; empty when no answer is to be sent.
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& request);

  RemoteFault fault;
  RemoteSettings settings;  // what the last good write stored

 private:
  void Store(const std::vector<uint8_t>& request);
};

}  // namespace kora::sim
