// The simulator's remote-setting counterpart. Remote-setting requests start
// with ENQ (0x05) and carry their whole length, big-endian, in bytes 2 and 3;
// the simulator's line reader collects such a request and hands it here.
#pragma once

#include <QCommandLineParser>
#include <cstdint>
#include <vector>

namespace kora::sim {

class RemoteResponder {
 public:
  // Adds the remote-setting options (faults and the like) to kora-sim's parser.
  static void AddOptions(QCommandLineParser& parser);
  // Takes its settings from the parsed options.
  void Configure(const QCommandLineParser& parser);
  // The answer to a complete request; empty when no answer is to be sent.
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& request);
};

}  // namespace kora::sim
