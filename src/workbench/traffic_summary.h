// What a stream of matched messages adds up to: how many each frame took,
// which requests (messages taken by a Receive frame with an immediate
// response) got their answer and how fast, what no frame took, and the
// longest silence. Its memory does not grow with the number of messages.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/model.h"
#include "workbench/capture_reader.h"
#include "workbench/frame_matcher.h"

namespace kora {

// Times in microseconds kept in fixed buckets: exact below 256, else to the
// top eight bits, so that a quantile is within 0.4 % of the true value; the
// minimum and maximum are exact.
class TimeHistogram {
 public:
  void Add(uint64_t micros);
  uint64_t count() const { return count_; }
  uint64_t min() const { return min_; }
  uint64_t max() const { return max_; }
  // q in 0..1; 0 when nothing was added.
  uint64_t Quantile(double q) const;

 private:
  std::vector<uint64_t> buckets_;  // made at the first time added
  uint64_t count_ = 0;
  uint64_t min_ = 0;
  uint64_t max_ = 0;
};

// Where a message stands in the pairs, as told for the message itself.
struct PairNote {
  enum class Kind { None, Request, Answer, WrongAnswer } kind = Kind::None;
  // Answer and WrongAnswer: the request it follows.
  uint64_t requestNumber = 0;
  uint64_t requestPacket = 0;
  uint64_t answerMicros = 0;
};

// The summary's counts of one request frame and the Send frame it names.
struct PairCounts {
  int frame = -1;     // into TrafficSummary::frames()
  int response = -1;  // the named Send frame, or -1 when the group has none of that name
  std::string responseName;
  uint64_t answered = 0;
  uint64_t unanswered = 0;
  uint64_t wrongAnswers = 0;
  TimeHistogram answerTimes;
};

// A message no frame took, or several did, kept as an example.
struct MessageExample {
  uint64_t number = 0;         // 1 for the first message
  uint64_t packet = 0;         // 0 when not from a capture
  std::vector<uint8_t> bytes;  // its first kExampleBytes
  size_t length = 0;
  std::string closest;              // a miss: "G1 / R1 (Receive)", or "" when there was no frame
  std::string reason;               // a miss: MissText of the closest frame
  std::vector<std::string> frames;  // several: the titles of those that took it
};

class TrafficSummary {
 public:
  static constexpr size_t kExamples = 5;
  static constexpr size_t kExampleBytes = 64;

  // answerWithinMicros: how long after a request its answer may come; 0 for
  // no limit but the next request.
  TrafficSummary(const Project& project, uint64_t answerWithinMicros);

  // The module's Rx waiting time-out, in seconds, as that limit.
  static uint64_t AnswerWindow(const Project& project);

  // Adds the next message. packet carries the time and the endpoints of a
  // captured message; without it the message is only counted.
  PairNote Add(std::span<const uint8_t> bytes, const MatchResult& result,
               const CapturedMessage* packet);
  // Requests still waiting for an answer count as unanswered from now on.
  void Finish();

  struct FrameCount {
    std::string group;
    std::string frame;
    FrameDirection direction = FrameDirection::Send;
    uint64_t count = 0;
  };
  uint64_t messages() const { return messages_; }
  uint64_t single() const { return single_; }
  const std::vector<FrameCount>& frames() const { return frames_; }
  const std::vector<PairCounts>& pairs() const { return pairs_; }
  uint64_t unmatched() const { return unmatched_; }
  const std::vector<MessageExample>& unmatchedExamples() const { return unmatchedExamples_; }
  uint64_t ambiguous() const { return ambiguous_; }
  const std::vector<MessageExample>& ambiguousExamples() const { return ambiguousExamples_; }
  // Requests still waiting (before Finish).
  size_t waiting() const { return pending_.size(); }
  struct Silence {
    uint64_t micros = 0;
    uint64_t afterNumber = 0;  // the message before it
    uint64_t afterPacket = 0;
  };
  const Silence& longestSilence() const { return silence_; }
  // The frame's index in frames(), or -1.
  int FrameIndex(const FramePattern& frame) const;

 private:
  struct End {
    int ipVersion = 4;
    std::array<uint8_t, 16> address{};
    uint16_t port = 0;
    bool operator==(const End&) const = default;
  };
  // A request waiting on the way from one end to another.
  struct Way {
    bool tcp = false;
    End from;
    End to;
    bool operator==(const Way&) const = default;
  };
  struct WayHash {
    size_t operator()(const Way& way) const;
  };
  struct Pending {
    int pair = 0;
    uint64_t number = 0;
    uint64_t packet = 0;
    uint64_t micros = 0;
  };
  void Expire(uint64_t now);

  std::vector<FrameCount> frames_;
  std::vector<int> frameIndex_;  // group * kFrameSlots + slot -> into frames_
  std::vector<int> pairOf_;      // frames_ index -> into pairs_, or -1
  std::vector<PairCounts> pairs_;
  uint64_t within_ = 0;
  uint64_t messages_ = 0;
  uint64_t single_ = 0;
  uint64_t unmatched_ = 0;
  uint64_t ambiguous_ = 0;
  std::vector<MessageExample> unmatchedExamples_;
  std::vector<MessageExample> ambiguousExamples_;
  std::unordered_map<Way, Pending, WayHash> pending_;
  uint64_t lastSweep_ = 0;
  bool timed_ = false;
  uint64_t lastMicros_ = 0;
  uint64_t lastNumber_ = 0;
  uint64_t lastPacket_ = 0;
  Silence silence_;
};

// "1.234 ms", "12 µs", "2.5 s".
std::string DurationText(uint64_t micros);
// The summary as lines of text, for a terminal.
std::string SummaryText(const TrafficSummary& summary);
// The summary as one JSON object, without a line break.
void AppendSummaryJson(std::string& out, const TrafficSummary& summary);

}  // namespace kora
