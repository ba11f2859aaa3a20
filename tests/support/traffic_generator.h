// Labelled traffic for the frame inference: the messages a partner and the
// module would exchange under a project, each marked with its true frame.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "capture_builder.h"
#include "model/model.h"
#include "workbench/frame_inference.h"

namespace kora::test {

struct TrafficOptions {
  int messagesPerFrame = 20;  // each frame gets this many to twice as many
  double noise = 0.0;         // random messages, as a share of the others
};

struct TrafficMessage {
  std::vector<uint8_t> bytes;
  FrameDirection direction = FrameDirection::Receive;  // Receive: to the module
  int group = -1;                                      // the true frame; -1 for noise
  int slot = -1;
  int conversation = 0;  // the group whose port it goes on (noise: any)
};

// Group g talks on module port 5000 + g; requests are answered by their
// immediate response at once, before the partner sends again.
std::vector<TrafficMessage> GenerateTraffic(const Project& project, std::mt19937& random,
                                            const TrafficOptions& options = {});

// A project of random frames that the frame editor accepts (alternating CONST
// and varying runs, some ending in a variable length, some Receive frames
// answered at once) and whose traffic tells every frame apart.
Project RandomProject(std::mt19937& random);
// A partner that reads with [STX]RD, 4 bytes, [ETX] and writes with [STX]WR
// and data of any length, which the module acknowledges at once with 06.
Project AsciiPartner();

// Draws traffic for a random project until no message of it fits a frame
// other than its own.
std::vector<TrafficMessage> DistinctTraffic(Project& project, std::mt19937& random,
                                            const TrafficOptions& options, bool randomProject);

// The traffic as packets between 192.168.0.20 (the partner) and 192.168.0.10
// (the module), and as learning input.
std::vector<CapturePacket> TrafficPackets(const std::vector<TrafficMessage>& traffic,
                                          bool tcp = false);
LearnInput TrafficInput(const std::vector<TrafficMessage>& traffic);

// Scores a proposal against the true frames: segment boundaries (adjacent
// runs of one kind, CONST or varying, count as one run), the messages taken
// by exactly one proposed frame, and the proposed frames per true frame.
struct LearnScore {
  uint64_t trueBoundaries = 0;
  uint64_t proposedBoundaries = 0;
  uint64_t foundBoundaries = 0;
  uint64_t messages = 0;  // of true frames
  uint64_t takenOnce = 0;
  uint64_t trueFrames = 0;
  uint64_t proposedFrames = 0;
  uint64_t truePairs = 0;      // immediate responses the traffic shows
  uint64_t foundPairs = 0;     // of those, set between the frames that take them
  uint64_t reportedPairs = 0;  // of those, named in the report (set or not)
  void Add(const LearnScore& other);
  double precision() const;
  double recall() const;
};
LearnScore ScoreProposal(const Project& truth, const std::vector<TrafficMessage>& traffic,
                         const LearnResult& proposal);

}  // namespace kora::test
