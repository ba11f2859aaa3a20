/*
 * Tallies a stream of matched messages: how many each frame took, how many none or several took,
 * and how requests and their immediate responses pair up in time. The constructor turns the
 * project into flat tables of frames and pairs, and Add then updates them one message at a time,
 * so messages should come in capture order. A request waits in pending_ under its direction of
 * travel until a message comes back, another request replaces it, or its time runs out. Finish
 * settles whatever still waits. SummaryText and AppendSummaryJson only read the totals, so they
 * also work midway, where open requests show as waiting.
 */
#include "workbench/traffic_summary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "image/project_json.h"
#include "model/segment_codec.h"
#include "workbench/message_text.h"

namespace kora {

namespace {

// Below kExact each value has a bucket of its own. Above it, a bucket is chosen by the leading one
// and the 7 bits after it, so its middle is within about 0.4% of any value in it. kExact must stay
// 2 << kMantissaBits for the two ranges to join without a gap or overlap.
constexpr uint64_t kExact = 256;
constexpr int kMantissaBits = 7;  // below the leading one

// Rises with v, which Quantile depends on. 255 gives 255; 256 has shift 1 and gives 128 + 128 =
// 256, the next index. 1000 has shift 2 and gives 256 + 250 = 506, shared with 1001 to 1003.
size_t BucketOf(uint64_t v) {
  if (v < kExact) return static_cast<size_t>(v);
  const int shift = std::bit_width(v) - (kMantissaBits + 1);
  return (static_cast<size_t>(shift) << kMantissaBits) + static_cast<size_t>(v >> shift);
}

// The middle of the bucket's values.
uint64_t BucketValue(size_t index) {
  if (index < kExact) return index;
  // v >> shift in BucketOf still holds its leading one, worth 128, which adds one to the part
  // above the mantissa; hence the minus one. Index 506 gives 3 - 1 = 2.
  const int shift = static_cast<int>(index >> kMantissaBits) - 1;
  // Puts back the leading one that was added into the shift part of the index: 506 leaves 122,
  // which becomes 250, and the result is 1000 + 2 = 1002.
  const uint64_t mantissa = (index & ((1u << kMantissaBits) - 1)) | (1u << kMantissaBits);
  return (mantissa << shift) + ((uint64_t{1} << shift) >> 1);
}

// One FNV-1a step, except that v may be wider than a byte. The order of calls changes the result.
uint64_t Mix(uint64_t h, uint64_t v) {
  return (h ^ v) * 0x100000001B3ull;
}

}  // namespace

void TimeHistogram::Add(uint64_t micros) {
  // The buckets are allocated with the first time added, so a pair never answered costs no table.
  // The largest uint64_t falls in the last bucket, 7423, so no value can index past the end.
  if (buckets_.empty()) buckets_.resize(BucketOf(~uint64_t{0}) + 1);
  ++buckets_[BucketOf(micros)];
  // count_ is raised last because zero here marks the first value, when min_ and max_ hold nothing
  // to compare with.
  min_ = count_ == 0 ? micros : std::min(min_, micros);
  max_ = count_ == 0 ? micros : std::max(max_, micros);
  ++count_;
}

// Walks the buckets until the wanted rank is reached, so the result is approximate but never
// outside the times added. Returns 0 when there are none.
uint64_t TimeHistogram::Quantile(double q) const {
  if (count_ == 0) return 0;
  // Ranks count from 1 and round up: with 4 times the median is the 2nd, and with 10 times p99 is
  // the 10th. The lower bound of 1 keeps q = 0 from stopping at an empty bucket.
  const auto rank = static_cast<uint64_t>(
      std::max(1.0, std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(count_))));
  uint64_t seen = 0;
  for (size_t i = 0; i < buckets_.size(); ++i) {
    seen += buckets_[i];
    // A bucket's middle can lie outside what was seen: a single time of 1000 would read as 1002
    // without the clamp.
    if (seen >= rank) return std::clamp(BucketValue(i), min_, max_);
  }
  return max_;
}

// The sender is mixed in before the receiver, as a way has a direction: a request and its answer
// travel on two different ways.
size_t TrafficSummary::WayHash::operator()(const Way& way) const {
  uint64_t h = 0xCBF29CE484222325ull;
  h = Mix(h, way.tcp);
  for (const End* end : {&way.from, &way.to}) {
    h = Mix(h, static_cast<uint64_t>(end->port) << 8 | static_cast<uint64_t>(end->ipVersion));
    for (uint8_t b : end->address) h = Mix(h, b);
  }
  return static_cast<size_t>(h);
}

// The timeout is taken as seconds and widened before the multiplication, so the product is
// computed in 64 bits. A result of 0 means no limit to Expire and Add.
uint64_t TrafficSummary::AnswerWindow(const Project& project) {
  return uint64_t{project.parameters.rxWaitTimeout} * 1000000;
}

// frameIndex_ maps group * kFrameSlots + slot to a place in frames_, with -1 for a slot that has
// no pattern. frames_ is filled first because the pairs refer to it by index.
TrafficSummary::TrafficSummary(const Project& project, uint64_t answerWithinMicros)
    : frameIndex_(static_cast<size_t>(project.groupCount()) * kFrameSlots, -1),
      within_(answerWithinMicros) {
  for (const FramePattern& pattern : CompilePatterns(project)) {
    frameIndex_[static_cast<size_t>(pattern.group * kFrameSlots + pattern.slot)] =
        static_cast<int>(frames_.size());
    frames_.push_back({pattern.groupName, pattern.frameName, pattern.direction, 0});
  }
  // -1 marks a frame that expects no immediate response; otherwise the entry is an index into
  // pairs_.
  pairOf_.assign(frames_.size(), -1);
  for (int g = 0; g < project.groupCount(); ++g) {
    const Group& group = project.groups[static_cast<size_t>(g)];
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const std::optional<Frame>& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame || frame->direction != FrameDirection::Receive) continue;
      const std::string response = TextOf(frame->immediateResponse);
      if (response.empty()) continue;
      PairCounts pair;
      // Used below as an index into pairOf_ without a check, so a Receive frame with an immediate
      // response must have a pattern from CompilePatterns.
      pair.frame = frameIndex_[static_cast<size_t>(g * kFrameSlots + slot)];
      pair.responseName = response;
      // The frame the module answers with; a Receive frame there answers nothing.
      const Frame* target = ImmediateResponseFrame(&group, response);
      for (int other = 0; other < kFrameSlots; ++other) {
        const std::optional<Frame>& send = group.frames[static_cast<size_t>(other)];
        // Compared by address, not by name, so the pair points at the very frame
        // ImmediateResponseFrame picked even if another slot has the same name.
        if (send && &*send == target && send->direction != FrameDirection::Receive) {
          pair.response = frameIndex_[static_cast<size_t>(g * kFrameSlots + other)];
        }
      }
      pairOf_[static_cast<size_t>(pair.frame)] = static_cast<int>(pairs_.size());
      pairs_.push_back(std::move(pair));
    }
  }
}

// The frame must come from patterns of the project given to the constructor, since only its group
// and slot are looked up.
int TrafficSummary::FrameIndex(const FramePattern& frame) const {
  const size_t key = static_cast<size_t>(frame.group * kFrameSlots + frame.slot);
  return key < frameIndex_.size() ? frameIndex_[key] : -1;
}

// Counts requests that waited longer than the window as unanswered and drops them, which bounds
// pending_ on a long capture with many endpoints.
void TrafficSummary::Expire(uint64_t now) {
  // Sweeps at most once per window, so that not every message walks the whole map. An overdue
  // request can therefore remain for a while. With a 2 s window, a request at 10.0 s and a sweep
  // at 11.5 s, a message at 13.0 s still finds it, and Add must check the elapsed time itself.
  if (within_ == 0 || pending_.empty() || now - lastSweep_ < within_) return;
  lastSweep_ = now;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (now - it->second.micros > within_) {
      ++pairs_[static_cast<size_t>(it->second.pair)].unanswered;
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

// Counts the message and, when packet is given, its place in the request and answer pairs. The
// note tells the caller what part this message played. Without a packet there is no time or
// endpoint, so only the counts change.
PairNote TrafficSummary::Add(std::span<const uint8_t> bytes, const MatchResult& result,
                             const CapturedMessage* packet) {
  // Raised before anything else, so message numbers start at 1 and 0 is free to mean no request in
  // a Pending.
  ++messages_;
  PairNote note;
  int request = -1;  // into pairs_
  std::array<int, 4> taken{};
  size_t takenCount = 0;
  for (const FrameMatch& match : result.matches) {
    const int index = FrameIndex(*match.frame);
    if (index < 0) continue;
    // A message taken by several frames counts for each of them, so the frame counts can add up to
    // more than messages_.
    ++frames_[static_cast<size_t>(index)].count;
    // The first four frames are kept for the answer check below, without an allocation per
    // message.
    if (takenCount < taken.size()) taken[takenCount++] = index;
    // If several of the frames are requests, the first match decides which pair the message opens.
    if (request < 0) request = pairOf_[static_cast<size_t>(index)];
  }
  if (result.matches.size() == 1) ++single_;
  const auto example = [&] {
    MessageExample made;
    made.number = messages_;
    made.packet = packet ? packet->packet : 0;
    // The full length is kept beside the shortened bytes, so the output can show that something
    // was cut.
    made.length = bytes.size();
    const size_t kept = std::min(bytes.size(), kExampleBytes);
    made.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    return made;
  };
  if (result.matches.empty()) {
    ++unmatched_;
    if (unmatchedExamples_.size() < kExamples) {
      MessageExample made = example();
      if (result.closest) {
        made.closest = FrameTitle(*result.closest->frame);
        // What FrameMissText says about the frame comes before the point where matching failed,
        // parted by a semicolon only if both are there.
        made.reason = FrameMissText(*result.closest->frame, bytes);
        made.reason += (made.reason.empty() ? "" : "; ") + MissText(*result.closest);
      }
      unmatchedExamples_.push_back(std::move(made));
    }
  } else if (result.matches.size() > 1) {
    ++ambiguous_;
    if (ambiguousExamples_.size() < kExamples) {
      MessageExample made = example();
      for (const FrameMatch& match : result.matches)
        made.frames.push_back(FrameTitle(*match.frame));
      ambiguousExamples_.push_back(std::move(made));
    }
  }
  if (!packet) return note;

  const uint64_t now = MicrosOf(*packet);
  // A timestamp earlier than the last is no silence, and the test also keeps the unsigned
  // difference from wrapping. Of equal silences the first stays: messages at 1, 4 and 7 s give 3 s
  // after message 1.
  if (timed_ && now >= lastMicros_ && now - lastMicros_ > silence_.micros) {
    silence_ = {now - lastMicros_, lastNumber_, lastPacket_};
  }
  timed_ = true;
  lastMicros_ = now;
  lastNumber_ = messages_;
  lastPacket_ = packet->packet;
  // Most traffic is neither a request nor on a way a request waits on.
  if (request < 0 && pending_.empty()) return note;
  Expire(now);

  const End from{packet->ipVersion, packet->source, packet->sourcePort};
  const End to{packet->ipVersion, packet->destination, packet->destinationPort};
  // The first message back from the other end decides a request waiting there.
  if (auto back = pending_.find(Way{packet->tcp, to, from}); back != pending_.end()) {
    // Copied because the erase destroys the entry. The request is settled here whatever the
    // message turns out to be, so a right answer that follows a wrong one is not paired.
    const Pending waiting = back->second;
    pending_.erase(back);
    PairCounts& pair = pairs_[static_cast<size_t>(waiting.pair)];
    // An answer stamped before its request counts as 0 instead of wrapping to a huge time.
    const uint64_t elapsed = now >= waiting.micros ? now - waiting.micros : 0;
    // Too late counts as no answer at all, whatever the message is, and the note stays empty. An
    // answer exactly at the limit still counts, as in Expire.
    if (within_ != 0 && elapsed > within_) {
      ++pair.unanswered;
    } else {
      note.requestNumber = waiting.number;
      note.requestPacket = waiting.packet;
      note.answerMicros = elapsed;
      // A request whose response has no Send frame can't be answered: whatever comes back in time
      // is a wrong answer.
      const bool answered =
          pair.response >= 0 &&
          std::find(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(takenCount),
                    pair.response) != taken.begin() + static_cast<std::ptrdiff_t>(takenCount);
      if (answered) {
        ++pair.answered;
        pair.answerTimes.Add(elapsed);
        note.kind = PairNote::Kind::Answer;
      } else {
        ++pair.wrongAnswers;
        note.kind = PairNote::Kind::WrongAnswer;
      }
    }
  }
  // Runs after the lookup above, as one message can settle a request from the other end and open
  // one of its own.
  if (request >= 0) {
    // A new entry has number 0, which tells it from a request already waiting. One request at most
    // waits on each way.
    Pending& slot = pending_[Way{packet->tcp, from, to}];
    // A request already waiting on this way got no answer before this one.
    if (slot.number != 0) ++pairs_[static_cast<size_t>(slot.pair)].unanswered;
    slot = {request, messages_, packet->packet, now};
    // A message that is both keeps the answer in its note; the request is still recorded in
    // pending_.
    if (note.kind == PairNote::Kind::None) note.kind = PairNote::Kind::Request;
  }
  return note;
}

// For the end of the capture: requests still open become unanswered, whether or not their window
// has passed. A second call adds nothing, as pending_ is then empty.
void TrafficSummary::Finish() {
  for (const auto& [way, waiting] : pending_)
    ++pairs_[static_cast<size_t>(waiting.pair)].unanswered;
  pending_.clear();
}

// Microseconds stay exact up to the millisecond range (1500 gives "1.500 ms"); from one second on
// they are rounded to milliseconds (1234567 gives "1.235 s").
std::string DurationText(uint64_t micros) {
  char text[48];
  if (micros < 1000) {
    std::snprintf(text, sizeof text, "%llu us", static_cast<unsigned long long>(micros));
  } else if (micros < 1000000) {
    std::snprintf(text, sizeof text, "%.3f ms", static_cast<double>(micros) / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(micros) / 1e6);
  }
  return text;
}

namespace {

std::string Plural(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Shows the kept bytes and the full length; "..." follows when the message was longer than what
// was kept. Packet 0 stands for no packet and is left out.
std::string ExampleLine(const MessageExample& example) {
  std::string line = "message " + std::to_string(example.number);
  if (example.packet) line += " (packet " + std::to_string(example.packet) + ")";
  line += ", " + Plural(example.length, "byte", "bytes") + ": " +
          BytesToHexText(example.bytes.data(), static_cast<int>(example.bytes.size()));
  if (example.bytes.size() < example.length) line += "...";
  if (std::optional<std::string> text = ReadableText(example.bytes)) line += "  " + *text;
  return line;
}

}  // namespace

std::string SummaryText(const TrafficSummary& summary) {
  std::string out = Plural(summary.messages(), "message", "messages") + ": " +
                    std::to_string(summary.single()) + " taken by one frame, " +
                    std::to_string(summary.unmatched()) + " by none, " +
                    std::to_string(summary.ambiguous()) + " by several\n";
  if (summary.longestSilence().micros) {
    const auto& silence = summary.longestSilence();
    out += "longest silence: " + DurationText(silence.micros) + ", after message " +
           std::to_string(silence.afterNumber);
    if (silence.afterPacket) out += " (packet " + std::to_string(silence.afterPacket) + ")";
    out += "\n";
  }
  // Starts at the length of the heading "frame". Names are measured after escaping, since that is
  // the form printed in the column.
  size_t width = 5;
  for (const auto& frame : summary.frames()) {
    width = std::max(width, EscapedText(frame.group + " / " + frame.frame).size());
  }
  out += "\n";
  char line[160];
  std::snprintf(line, sizeof line, "%-*s  %-9s  %s\n", static_cast<int>(width), "frame",
                "direction", "messages");
  out += line;
  for (const auto& frame : summary.frames()) {
    std::snprintf(line, sizeof line, "%-*s  %-9s  %llu\n", static_cast<int>(width),
                  EscapedText(frame.group + " / " + frame.frame).c_str(),
                  DirectionName(frame.direction), static_cast<unsigned long long>(frame.count));
    out += line;
  }
  if (!summary.pairs().empty()) out += "\nrequests and their immediate responses\n";
  for (const PairCounts& pair : summary.pairs()) {
    const auto& request = summary.frames()[static_cast<size_t>(pair.frame)];
    out += EscapedText(request.group + " / " + request.frame + " -> " + pair.responseName);
    if (pair.response < 0) out += " (no Send frame of that name)";
    out += ": " + std::to_string(pair.answered) + " answered, " + std::to_string(pair.unanswered) +
           " unanswered, " + Plural(pair.wrongAnswers, "wrong answer", "wrong answers");
    // With no right answers there are no times, and the zeros would read as measured ones. Late
    // and wrong answers never enter these figures.
    if (pair.answerTimes.count()) {
      out += "; answer time min " + DurationText(pair.answerTimes.min()) + ", median " +
             DurationText(pair.answerTimes.Quantile(0.5)) + ", p99 " +
             DurationText(pair.answerTimes.Quantile(0.99)) + ", max " +
             DurationText(pair.answerTimes.max());
    }
    out += "\n";
  }
  if (summary.waiting()) out += Plural(summary.waiting(), "request", "requests") + " waiting\n";
  if (summary.unmatched()) {
    // "the first" is added only when there were more messages than examples kept.
    out += "\ntaken by no frame: " + std::to_string(summary.unmatched()) +
           (summary.unmatched() > summary.unmatchedExamples().size() ? "; the first:\n" : "\n");
    for (const MessageExample& example : summary.unmatchedExamples()) {
      out += "  " + ExampleLine(example) + "\n";
      // closest is empty only when the matcher gave no closest frame.
      out += example.closest.empty()
                 ? std::string("    the project has no frame to try\n")
                 : "    closest: " + EscapedText(example.closest + ": " + example.reason) + "\n";
    }
  }
  if (summary.ambiguous()) {
    out += "\ntaken by several frames: " + std::to_string(summary.ambiguous()) +
           (summary.ambiguous() > summary.ambiguousExamples().size() ? "; the first:\n" : "\n");
    for (const MessageExample& example : summary.ambiguousExamples()) {
      out += "  " + ExampleLine(example) + "\n";
      std::string frames;
      for (const std::string& title : example.frames)
        frames += (frames.empty() ? "" : ", ") + title;
      out += "    " + EscapedText(frames) + "\n";
    }
  }
  return out;
}

namespace {

// Optional keys are left out rather than written empty. A reader can tell shortened bytes by
// comparing them with length.
void ExampleJson(std::string& out, const MessageExample& example) {
  out += "{\"message\": ";
  JsonNumber(out, example.number);
  // The comma operator keeps both appends under the if; as two statements the second would run for
  // every example.
  if (example.packet) out += ", \"packet\": ", JsonNumber(out, example.packet);
  out += ", \"length\": ";
  JsonNumber(out, example.length);
  out += ", \"bytes\": \"";
  out += BytesToHexText(example.bytes.data(), static_cast<int>(example.bytes.size()));
  out += "\"";
  if (std::optional<std::string> text = ReadableText(example.bytes)) {
    out += ", \"text\": ";
    AppendJsonString(out, *text);
  }
  if (!example.closest.empty()) {
    out += ", \"closest\": ";
    AppendJsonString(out, example.closest);
    out += ", \"reason\": ";
    AppendJsonString(out, example.reason);
  }
  if (!example.frames.empty()) {
    out += ", \"frames\": [";
    for (size_t i = 0; i < example.frames.size(); ++i) {
      if (i) out += ", ";
      AppendJsonString(out, example.frames[i]);
    }
    out += "]";
  }
  out += "}";
}

// Finishes an object its caller has opened: the caller writes the brace and the count, and this
// adds the examples and the closing brace, even when the list is empty.
void ExamplesJson(std::string& out, const std::vector<MessageExample>& examples) {
  out += ", \"examples\": [";
  for (size_t i = 0; i < examples.size(); ++i) {
    if (i) out += ", ";
    ExampleJson(out, examples[i]);
  }
  out += "]}";
}

}  // namespace

// Appends one object to out and keeps what is there. Unlike the text form, it does not mark a
// response that has no Send frame, nor tell which message the longest silence followed.
void AppendSummaryJson(std::string& out, const TrafficSummary& summary) {
  out += "{\"version\": 1, \"messages\": ";
  JsonNumber(out, summary.messages());
  out += ", \"frames\": [";
  bool first = true;
  for (const auto& frame : summary.frames()) {
    out += first ? "{\"group\": " : ", {\"group\": ";
    first = false;
    AppendJsonString(out, frame.group);
    out += ", \"frame\": ";
    AppendJsonString(out, frame.frame);
    out += ", \"direction\": \"";
    out += DirectionName(frame.direction);
    out += "\", \"count\": ";
    JsonNumber(out, frame.count);
    out += "}";
  }
  out += "], \"pairs\": [";
  first = true;
  for (const PairCounts& pair : summary.pairs()) {
    const auto& request = summary.frames()[static_cast<size_t>(pair.frame)];
    out += first ? "{\"group\": " : ", {\"group\": ";
    first = false;
    AppendJsonString(out, request.group);
    out += ", \"request\": ";
    AppendJsonString(out, request.frame);
    out += ", \"response\": ";
    AppendJsonString(out, pair.responseName);
    out += ", \"answered\": ";
    JsonNumber(out, pair.answered);
    out += ", \"unanswered\": ";
    JsonNumber(out, pair.unanswered);
    out += ", \"wrongAnswers\": ";
    JsonNumber(out, pair.wrongAnswers);
    out += ", \"answerMicros\": ";
    // null sets a pair without right answers apart from one answered in 0 microseconds.
    if (pair.answerTimes.count()) {
      out += "{\"min\": ";
      JsonNumber(out, pair.answerTimes.min());
      out += ", \"p50\": ";
      JsonNumber(out, pair.answerTimes.Quantile(0.5));
      out += ", \"p99\": ";
      JsonNumber(out, pair.answerTimes.Quantile(0.99));
      out += ", \"max\": ";
      JsonNumber(out, pair.answerTimes.max());
      out += "}";
    } else {
      out += "null";
    }
    out += "}";
  }
  out += "], \"unmatched\": {\"count\": ";
  JsonNumber(out, summary.unmatched());
  ExamplesJson(out, summary.unmatchedExamples());
  out += ", \"ambiguous\": {\"count\": ";
  JsonNumber(out, summary.ambiguous());
  ExamplesJson(out, summary.ambiguousExamples());
  out += ", \"waiting\": ";
  JsonNumber(out, summary.waiting());
  out += ", \"longestSilenceMicros\": ";
  JsonNumber(out, summary.longestSilence().micros);
  out += "}";
}

}  // namespace kora
