// How well kora learn finds the frames of labelled traffic, and how fast:
// over 200 random projects (each frame with 20 to 40 messages, 2 % noise),
// segment-boundary precision and recall against the true frames, the share
// of messages taken by exactly one proposed frame, the proposed frames per
// true frame and the immediate responses found; then the time for 100,000
// messages, in the engine and through kora learn on a capture.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "capture_builder.h"
#include "run_program.h"
#include "traffic_generator.h"
#include "workbench/frame_inference.h"
#include "workbench/frame_matcher.h"

namespace {

using namespace kora;
using namespace kora::test;

constexpr int kProjects = 200;
constexpr size_t kTimedMessages = 100000;

// The kind of a true frame, for telling which kinds fall short.
std::string KindOf(const Frame& frame) {
  std::string kind =
      frame.segments[0].type == SegmentType::Const ? "leading CONST" : "leading varying";
  for (const Segment& segment : frame.segments) {
    if (segment.size == kVariableSize && segment.type != SegmentType::None)
      return kind + ", variable";
  }
  return kind + ", fixed";
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  LearnScore total;
  std::map<std::string, std::pair<size_t, size_t>> kinds;  // frames, of them learned exactly
  double learning = 0;
  for (int i = 0; i < kProjects; ++i) {
    std::mt19937 random(static_cast<uint32_t>(1000 + i));
    Project truth;
    const std::vector<TrafficMessage> traffic = DistinctTraffic(truth, random, {20, 0.02}, true);
    const auto start = std::chrono::steady_clock::now();
    const LearnResult result = LearnFrames(TrafficInput(traffic), {}, Project{});
    learning += Seconds(std::chrono::steady_clock::now() - start);
    total.Add(ScoreProposal(truth, traffic, result));
    // A true frame is learned exactly when one proposed frame takes all its
    // messages and no other message.
    const FrameMatcher matcher(result.project);
    std::map<std::pair<int, int>, std::map<const FramePattern*, size_t>> takers;
    std::map<const FramePattern*, size_t> taken;
    MatchResult match;
    for (const TrafficMessage& message : traffic) {
      matcher.Match(message.bytes, match);
      const FramePattern* only = nullptr;
      int fits = 0;
      for (const FrameMatch& m : match.matches) {
        if (m.frame->direction == message.direction) ++fits, only = m.frame;
      }
      if (fits != 1) only = nullptr;
      ++taken[only];
      if (message.group >= 0) ++takers[{message.group, message.slot}][only];
    }
    for (const auto& [frame, by] : takers) {
      const std::string kind = KindOf(*truth.groups[static_cast<size_t>(frame.first)]
                                           .frames[static_cast<size_t>(frame.second)]);
      ++kinds[kind].first;
      if (by.size() == 1 && by.begin()->first && taken[by.begin()->first] == by.begin()->second) {
        ++kinds[kind].second;
      }
    }
  }
  std::printf("%d random projects, %llu messages of %llu true frames (and 2 %% noise)\n", kProjects,
              static_cast<unsigned long long>(total.messages),
              static_cast<unsigned long long>(total.trueFrames));
  std::printf("boundary precision        %.4f\n", total.precision());
  std::printf("boundary recall           %.4f\n", total.recall());
  std::printf("taken by exactly one      %.4f\n",
              static_cast<double>(total.takenOnce) / static_cast<double>(total.messages));
  std::printf("proposed per true frame   %.3f\n",
              static_cast<double>(total.proposedFrames) / static_cast<double>(total.trueFrames));
  std::printf(
      "immediate responses       %llu of %llu found (%llu set, the others carry ARRAY "
      "bytes and need a Sending Area)\n",
      static_cast<unsigned long long>(total.reportedPairs),
      static_cast<unsigned long long>(total.truePairs),
      static_cast<unsigned long long>(total.foundPairs));
  std::printf("engine time, all projects %.2f s\n", learning);
  for (const auto& [kind, counts] : kinds) {
    std::printf("  %-26s %zu of %zu frames learned exactly\n", kind.c_str(), counts.second,
                counts.first);
  }

  // 100,000 messages: a random project of three groups, each frame's share
  // of messages alike.
  std::mt19937 random(29);
  Project truth;
  do {
    truth = RandomProject(random);
  } while (truth.groupCount() < 3);
  int frames = 0;
  for (const Group& group : truth.groups) {
    for (const auto& frame : group.frames) frames += frame.has_value();
  }
  std::vector<TrafficMessage> traffic =
      GenerateTraffic(truth, random, {static_cast<int>(kTimedMessages) / frames, 0.02});
  traffic.resize(std::min(traffic.size(), kTimedMessages));
  const LearnInput input = TrafficInput(traffic);
  const auto start = std::chrono::steady_clock::now();
  const LearnResult result = LearnFrames(input, {}, Project{});
  const double engine = Seconds(std::chrono::steady_clock::now() - start);
  const LearnScore score = ScoreProposal(truth, traffic, result);
  std::printf("%zu messages: engine %.2f s (precision %.4f, recall %.4f)\n", traffic.size(), engine,
              score.precision(), score.recall());
  const std::string dir = TempDir();
  const std::string capture = dir + "/partner.pcap";
  if (!WriteCapture(capture, TrafficPackets(traffic))) return 1;
  const auto cliStart = std::chrono::steady_clock::now();
  const RunResult run =
      RunKora({"learn", capture, "--module", "192.168.0.10", "-o", dir + "/draft.json"});
  const double cli = Seconds(std::chrono::steady_clock::now() - cliStart);
  std::printf("%zu messages: kora learn on a capture %.2f s (exit %d)\n", traffic.size(), cli,
              run.exitCode);
  std::filesystem::remove_all(dir);
  return 0;
}
