// What a stream of messages adds up to: requests paired with their answers
// by endpoints and time, the answer times' quantiles, misses and silence.
#include "workbench/traffic_summary.h"

#include <gtest/gtest.h>

#include <random>

#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;

// A weighing terminal asks "Q.." and the module answers "A.."; "N" is a Send
// frame too, but not the one named.
Project Scale(uint16_t rxWaitTimeout = 5) {
  BasicParameters parameters;
  parameters.rxWaitTimeout = rxWaitTimeout;
  return ProjectBuilder()
      .parameters(parameters)
      .group("SCALE")
      .receive("REQ")
      .immediateResponse("ANS")
      .constAscii("Q")
      .array(2)
      .send("ANS", true)
      .constAscii("A")
      .array(2)
      .send("NAK")
      .constAscii("N")
      .receive("ANY")
      .constAscii("Q")
      .array(kVariableSize)
      .build();
}

constexpr uint64_t kStart = 1767225600ull * 1000000;

struct Traffic {
  explicit Traffic(const Project& project, uint64_t within)
      : matcher(project), summary(project, within) {}
  // A message from host a to host b (ports 1000 + host, unless given) at
  // kStart + micros.
  PairNote Send(int from, int to, uint64_t micros, std::string_view text, uint16_t port = 0) {
    CapturedMessage packet;
    packet.packet = ++packets;
    packet.source = {10, 0, 0, static_cast<uint8_t>(from)};
    packet.destination = {10, 0, 0, static_cast<uint8_t>(to)};
    packet.sourcePort = port ? port : static_cast<uint16_t>(1000 + from);
    packet.destinationPort = static_cast<uint16_t>(1000 + to);
    packet.timeNanos = static_cast<int64_t>((kStart + micros) * 1000);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    matcher.Match(bytes, result);
    return summary.Add(bytes, result, &packet);
  }
  const PairCounts& pair() const { return summary.pairs().at(0); }
  FrameMatcher matcher;
  TrafficSummary summary;
  MatchResult result;
  uint64_t packets = 0;
};

TEST(TrafficSummary, EachRequestCountsOnceAsAnsweredUnansweredOrWrong) {
  // Terminal 1 asks module 2; terminal 3 asks it too, on a way of its own.
  Traffic t(Scale(), 1000000);
  t.Send(1, 2, 0, "Q01");
  t.Send(3, 2, 100, "Q02");  // answered below, after 1 ms
  EXPECT_EQ(t.Send(2, 1, 250, "A01").kind, PairNote::Kind::Answer);
  t.Send(2, 3, 1100, "A02");
  t.Send(1, 2, 2000, "Q03");
  EXPECT_EQ(t.Send(2, 1, 2400, "N").kind, PairNote::Kind::WrongAnswer);  // another frame
  t.Send(1, 2, 3000, "Q04");
  t.Send(2, 1, 3100, "ZZ");  // no frame: wrong as well
  t.Send(1, 2, 4000, "Q05");
  t.Send(1, 2, 5000, "Q06");            // before Q05's answer: Q05 unanswered
  t.Send(2, 1, 5000 + 1500000, "A06");  // after the window: unanswered, no answer
  t.Send(1, 2, 9000000, "Q07");         // nothing follows: unanswered at the end
  t.summary.Finish();

  EXPECT_EQ(t.pair().answered, 2u);
  EXPECT_EQ(t.pair().wrongAnswers, 2u);
  EXPECT_EQ(t.pair().unanswered, 3u);
  EXPECT_EQ(t.pair().answerTimes.min(), 250u);
  EXPECT_EQ(t.pair().answerTimes.max(), 1000u);
  EXPECT_EQ(t.summary.messages(), 12u);
  EXPECT_EQ(t.summary.unmatched(), 1u);
  // "Q.." is taken by REQ and ANY.
  EXPECT_EQ(t.summary.ambiguous(), 7u);
  EXPECT_EQ(t.summary.longestSilence().micros, 9000000u - 1505000u);
  EXPECT_EQ(t.summary.longestSilence().afterNumber, 11u);
}

TEST(TrafficSummary, TheAnswerMustComeBackOnTheSameWay) {
  Traffic t(Scale(), 0);
  t.Send(1, 2, 0, "Q01");
  // From the module to someone else, and from the terminal again to the module.
  t.Send(2, 3, 10, "A01");
  EXPECT_EQ(t.summary.waiting(), 1u);
  EXPECT_EQ(t.Send(2, 1, 20, "A01").answerMicros, 20u);
  EXPECT_EQ(t.pair().answered, 1u);
}

TEST(TrafficSummary, WithoutATimeLimitOnlyTheNextRequestEndsTheWait) {
  Traffic t(Scale(0), TrafficSummary::AnswerWindow(Scale(0)));
  t.Send(1, 2, 0, "Q01");
  t.Send(2, 1, 3600000000ull, "A01");
  EXPECT_EQ(t.pair().answered, 1u);
}

TEST(TrafficSummary, RequestsLeftWaitingAreSweptAsTheyExpire) {
  // Requests from ever new ports that never get an answer: those waiting stay
  // the few of the last window however many came.
  Traffic t(Scale(), 1000);
  for (int i = 0; i < 20000; ++i) {
    t.Send(1, 2, static_cast<uint64_t>(i) * 100, "Q00", static_cast<uint16_t>(20000 + i));
  }
  EXPECT_LE(t.summary.waiting(), 21u);
  t.summary.Finish();
  EXPECT_EQ(t.pair().unanswered, 20000u);
}

TEST(TrafficSummary, QuantilesAreWithinTheirStatedBound) {
  std::mt19937 random(3);
  std::vector<uint64_t> times;
  TimeHistogram histogram;
  for (int i = 0; i < 100000; ++i) {
    const uint64_t t = 50 + random() % 5000000;
    times.push_back(t);
    histogram.Add(t);
  }
  std::sort(times.begin(), times.end());
  for (double q : {0.5, 0.99}) {
    const double exact = static_cast<double>(times[static_cast<size_t>(q * times.size()) - 1]);
    EXPECT_NEAR(static_cast<double>(histogram.Quantile(q)), exact, exact * 0.004) << q;
  }
  EXPECT_EQ(histogram.min(), times.front());
  EXPECT_EQ(histogram.max(), times.back());
  TimeHistogram small;
  for (uint64_t t : {7, 3, 200}) small.Add(t);
  EXPECT_EQ(small.Quantile(0.5), 7u);  // exact below 256
  EXPECT_EQ(TimeHistogram().Quantile(0.5), 0u);
}

TEST(TrafficSummary, MissesKeepTheFirstExamplesWithTheirReason) {
  const Project project = Scale();
  const FrameMatcher matcher(project);
  TrafficSummary summary(project, 0);
  MatchResult result;
  for (int i = 0; i < 8; ++i) {
    const std::vector<uint8_t> bytes = Hex("4130313233");  // "A0123": ANS, 2 bytes longer
    matcher.Match(bytes, result);
    summary.Add(bytes, result, nullptr);
  }
  EXPECT_EQ(summary.unmatched(), 8u);
  ASSERT_EQ(summary.unmatchedExamples().size(), TrafficSummary::kExamples);
  const MessageExample& first = summary.unmatchedExamples()[0];
  EXPECT_EQ(first.number, 1u);
  EXPECT_EQ(first.closest, "SCALE / ANS (Send)");
  EXPECT_FALSE(first.reason.empty());
  // Counted only: no time, no pairs.
  EXPECT_EQ(summary.longestSilence().micros, 0u);
  std::string json;
  AppendSummaryJson(json, summary);
  EXPECT_NE(json.find("\"unmatched\": {\"count\": 8"), std::string::npos) << json;
  EXPECT_NE(json.find("\"text\": \"A0123\""), std::string::npos) << json;
}

}  // namespace
}  // namespace kora
