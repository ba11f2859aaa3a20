// The partner device's side, free of sockets: messages built from a Receive
// frame that names an immediate response, and whether the module's answer is
// that Send frame (with the data sent, where the two frames share an area).
// kora partner sends them and waits for the answers.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "model/model.h"
#include "workbench/frame_matcher.h"

namespace kora {

struct PartnerCase {
  FramePattern receive;
  std::optional<FramePattern> send;  // nothing when the name is no Send frame of the group
  std::string response;              // the name the Receive frame gives
};

// The Receive frames that name an immediate response, in project order (of
// the group, and the frame, when given).
std::vector<PartnerCase> PartnerCases(const Project& project,
                                      const std::optional<std::string>& group,
                                      const std::optional<std::string>& frame);

// A variable length of the long message.
constexpr size_t kLongVariableBytes = 1024;

struct PartnerMessage {
  std::string kind;  // "random", "zeros", "ones", "shortest", "long"
  std::vector<uint8_t> bytes;
};
// count messages of random ARRAY and SKIP data (a variable length of 1..64
// bytes), all 0x00 and all 0xFF, and for a variable length the shortest (one
// byte) and a long one.
std::vector<PartnerMessage> PartnerMessages(const FramePattern& receive, int count,
                                            std::mt19937_64& random);

struct AnswerCheck {
  bool ok = false;
  size_t offset = 0;  // the first byte of the answer that differs
  std::string text;   // why not, in one line
};
// Whether answer is the Send frame, and, where the Send frame's Sending Area
// is the Receive frame's Receiving Area, carries the ARRAY data the message
// stored there (as far as both have ARRAY bytes).
AnswerCheck CheckAnswer(const FramePattern& receive, const FramePattern& send,
                        std::span<const uint8_t> message, std::span<const uint8_t> answer);

// The answer times of one frame, in microseconds.
struct AnswerTimes {
  int64_t min = 0, median = 0, p99 = 0, max = 0;
};
AnswerTimes SummariseTimes(std::vector<int64_t> micros);

}  // namespace kora
