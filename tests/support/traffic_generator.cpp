/*
 * Makes message traffic from the frames of a project and scores a learned project against the one
 * the traffic came from. GenerateTraffic tags each message with the group and slot of its frame,
 * or with -1 for noise, and DistinctTraffic redraws until those tags are unambiguous.
 * TrafficPackets and TrafficInput turn the same list into capture packets or learner input without
 * the tags. ScoreProposal needs the tags again, so it must get the list that the learner's input
 * was made from. Every draw comes from the caller's generator, so adding, removing or reordering a
 * draw changes all that follows for a given seed.
 */
#include "traffic_generator.h"

#include <algorithm>
#include <map>

#include "project_builder.h"
#include "workbench/frame_matcher.h"

namespace kora::test {

namespace {

// Both ends are included, and low must not exceed high.
int Between(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// The draw lies in [0, 1), so a p of 0 never succeeds and a p of 1 does.
bool Chance(std::mt19937& random, double p) {
  return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p;
}

// Each byte is drawn as an int and narrowed, because the standard integer distribution is not
// specified for uint8_t.
std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t n) {
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(Between(random, 0, 255));
  return bytes;
}

// The bytes must fit in segment.data, since the copy does not check; the callers here pass 1 to
// 32.
Segment ConstSegment(const std::vector<uint8_t>& bytes) {
  Segment segment;
  segment.type = SegmentType::Const;
  segment.format = static_cast<uint16_t>(DataFormat::Hex);
  segment.size = static_cast<uint16_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), segment.data.begin());
  return segment;
}

// A size of kVariableSize leaves the length open, and MessageOf then draws one for each message.
Segment VaryingSegment(SegmentType type, uint16_t size) {
  Segment segment;
  segment.type = type;
  segment.format = static_cast<uint16_t>(DataFormat::Hex);
  segment.size = size;
  return segment;
}

// CONST and varying runs in turn; a varying last run may have a variable length.
Frame RandomFrame(std::mt19937& random, FrameDirection direction, bool immediate) {
  Frame frame;
  frame.direction = direction;
  frame.immediateResponseSending = immediate ? 1 : 0;
  std::vector<Segment> segments;
  if (immediate && Chance(random, 0.5)) {
    // An acknowledgement: constants only, no area.
    segments.push_back(
        ConstSegment(RandomBytes(random, static_cast<size_t>(Between(random, 1, 8)))));
  } else {
    const int count = Between(random, 1, 8);
    bool constant = Chance(random, 0.75);
    size_t fixed = 0;
    // The kind flips on every pass, so neighbouring runs differ and each seam is a boundary that
    // can be scored. A count of 4 starting with a constant gives CONST, varying, CONST, varying.
    for (int i = 0; i < count; ++i, constant = !constant) {
      if (constant) {
        const size_t n = static_cast<size_t>(Chance(random, 0.1) ? Between(random, 13, 32)
                                                                 : Between(random, 1, 12));
        segments.push_back(ConstSegment(RandomBytes(random, n)));
        fixed += n;
        continue;
      }
      const bool last = i + 1 == count;
      const SegmentType type = direction == FrameDirection::Receive && Chance(random, 0.2)
                                   ? SegmentType::Skip
                                   : SegmentType::Array;
      // Only the last run may vary in length, because the end of the message then bounds it;
      // further in, the start of the next constant would be uncertain. Immediate responses keep
      // fixed lengths.
      if (last && !immediate && Chance(random, 0.35)) {
        segments.push_back(VaryingSegment(type, kVariableSize));
        continue;
      }
      const int size = Chance(random, 0.1) ? Between(random, 100, 300) : Between(random, 1, 24);
      segments.push_back(VaryingSegment(type, static_cast<uint16_t>(size)));
      fixed += static_cast<size_t>(size);
    }
    // Alternation puts a CONST into any frame of two or more runs, so this catches the single
    // varying run. Without a constant, such a frame would fit any message of a suitable length.
    // The two bytes go in front, which keeps the kinds alternating.
    if (std::none_of(segments.begin(), segments.end(),
                     [](const Segment& s) { return s.type == SegmentType::Const; })) {
      segments.insert(segments.begin(), ConstSegment(RandomBytes(random, 2)));
    }
    if (immediate) SetText(frame.area, "%MB0");
    (void)fixed;
  }
  for (size_t i = 0; i < segments.size() && i < static_cast<size_t>(kSegmentsPerFrame); ++i) {
    frame.segments[i] = segments[i];
  }
  return frame;
}

// A message together with the answer it draws. Shuffling events rather than messages keeps an
// answer directly behind its request.
struct Event {
  std::vector<TrafficMessage> messages;
};

// Fills the frame's segments in order: constants are copied, the rest is random, SKIP included.
// tail is the longest a variable run may get. CONST 2, ARRAY 4 and a variable run with a tail of
// 20 give 7 to 26 bytes.
std::vector<uint8_t> MessageOf(const Frame& frame, std::mt19937& random, int tail) {
  std::vector<uint8_t> bytes;
  for (const Segment& segment : frame.segments) {
    if (segment.type == SegmentType::None) continue;
    if (segment.type == SegmentType::Const) {
      bytes.insert(bytes.end(), segment.data.begin(), segment.data.begin() + segment.size);
      continue;
    }
    const size_t n = segment.size == kVariableSize ? static_cast<size_t>(Between(random, 1, tail))
                                                   : segment.size;
    const std::vector<uint8_t> data = RandomBytes(random, n);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  return bytes;
}

}  // namespace

// ACK is named as the answer to WR and not to RD, so GenerateTraffic sends it only behind WR
// messages. RD has a fixed length and WR a variable one, which covers both kinds of frame.
Project AsciiPartner() {
  return ProjectBuilder()
      .group("G1")
      .send("ACK", true)
      .constHex("06")
      .receive("RD")
      .constAscii("[STX]RD")
      .array(4)
      .constAscii("[ETX]")
      .receive("WR")
      .constAscii("[STX]WR")
      .array(kVariableSize)
      .immediateResponse("ACK")
      .build();
}

// Receive frames fill the first slots of a group and Send frames follow. With 3 receives and 2
// sends, R1 to R3 take slots 0 to 2 and S1 and S2 take slots 3 and 4.
Project RandomProject(std::mt19937& random) {
  Project project;
  const int groups = Between(random, 1, 3);
  for (int g = 0; g < groups; ++g) {
    Group group;
    SetText(group.name, "G" + std::to_string(g + 1));
    group.asciiConversion = kAsciiConversionNone;
    const int receives = Between(random, 1, 6);
    const int sends = Between(random, 0, 6);
    std::vector<std::string> immediates;
    // The sends are made first, so that the names of the immediate ones are known when the
    // receives choose an answer. Several receives may choose the same one, and some may stay
    // unchosen.
    for (int s = 0; s < sends; ++s) {
      const bool immediate = Chance(random, 0.5);
      Frame frame = RandomFrame(random, FrameDirection::Send, immediate);
      SetText(frame.name, "S" + std::to_string(s + 1));
      if (immediate) immediates.push_back("S" + std::to_string(s + 1));
      group.frames[static_cast<size_t>(receives + s)] = frame;
    }
    for (int r = 0; r < receives; ++r) {
      Frame frame = RandomFrame(random, FrameDirection::Receive, false);
      SetText(frame.name, "R" + std::to_string(r + 1));
      if (!immediates.empty() && Chance(random, 0.6)) {
        SetText(frame.immediateResponse, immediates[static_cast<size_t>(Between(
                                             random, 0, static_cast<int>(immediates.size()) - 1))]);
      }
      group.frames[static_cast<size_t>(r)] = frame;
    }
    project.groups.push_back(group);
  }
  return project;
}

std::vector<TrafficMessage> GenerateTraffic(const Project& project, std::mt19937& random,
                                            const TrafficOptions& options) {
  std::vector<Event> events;
  size_t total = 0;
  for (int g = 0; g < project.groupCount(); ++g) {
    const Group& group = project.groups[static_cast<size_t>(g)];
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame) continue;
      // Answers come only when asked for.
      if (frame->direction == FrameDirection::Send &&
          IsImmediateResponseTarget(&group, TextOf(frame->name))) {
        continue;
      }
      // Drawn once per frame, so all messages of a frame share one upper limit for a variable run
      // while frames differ from each other.
      const int tail = Between(random, 8, 48);
      // Between messagesPerFrame and twice that, both included: 20 gives 20 to 40.
      const int count = options.messagesPerFrame + Between(random, 0, options.messagesPerFrame);
      const Frame* answer = frame->direction == FrameDirection::Receive
                                ? FindFrameByName(&group, TextOf(frame->immediateResponse))
                                : nullptr;
      // The lookup yields a pointer, but the tags need a slot, so the slot is found by comparing
      // addresses within the same group.
      int answerSlot = -1;
      for (int s = 0; answer && s < kFrameSlots; ++s) {
        if (group.frames[static_cast<size_t>(s)] &&
            &*group.frames[static_cast<size_t>(s)] == answer)
          answerSlot = s;
      }
      const int answerTail = Between(random, 8, 48);
      for (int i = 0; i < count; ++i) {
        Event event;
        // The group index also serves as the conversation, so an answer travels in the
        // conversation of its request.
        event.messages.push_back({MessageOf(*frame, random, tail), frame->direction, g, slot, g});
        if (answer) {
          event.messages.push_back(
              {MessageOf(*answer, random, answerTail), FrameDirection::Send, g, answerSlot, g});
        }
        total += event.messages.size();
        events.push_back(std::move(event));
      }
    }
  }
  // A share of all frame messages, answers included, rounded down: 0.05 of 250 gives 12.
  const size_t noise = static_cast<size_t>(options.noise * static_cast<double>(total));
  for (size_t i = 0; i < noise; ++i) {
    Event event;
    // Group and slot -1 mark the message as noise for DistinctTraffic and ScoreProposal. Its
    // conversation is still that of an existing group, and the max keeps the range valid for a
    // project without groups.
    event.messages.push_back({RandomBytes(random, static_cast<size_t>(Between(random, 1, 60))),
                              Chance(random, 0.5) ? FrameDirection::Receive : FrameDirection::Send,
                              -1, -1, Between(random, 0, std::max(project.groupCount() - 1, 0))});
    events.push_back(std::move(event));
  }
  std::shuffle(events.begin(), events.end(), random);
  std::vector<TrafficMessage> traffic;
  for (Event& event : events) {
    for (TrafficMessage& message : event.messages) traffic.push_back(std::move(message));
  }
  return traffic;
}

// Draws until each frame message fits exactly one frame of its direction, namely its own. With
// randomProject, the caller's project is replaced on each try and ends up as the one the returned
// traffic belongs to. Otherwise only the traffic is redrawn, so the given project must have frames
// that can be told apart, as the number of tries has no limit.
std::vector<TrafficMessage> DistinctTraffic(Project& project, std::mt19937& random,
                                            const TrafficOptions& options, bool randomProject) {
  for (;;) {
    if (randomProject) project = RandomProject(random);
    std::vector<TrafficMessage> traffic = GenerateTraffic(project, random, options);
    const FrameMatcher matcher(project);
    bool distinct = true;
    std::vector<TrafficMessage> kept;
    MatchResult result;
    for (TrafficMessage& message : traffic) {
      matcher.Match(message.bytes, result);
      size_t fits = 0;
      bool own = false;
      for (const FrameMatch& match : result.matches) {
        // A frame of the other direction may fit the same bytes without making the message
        // ambiguous.
        if (match.frame->direction != message.direction) continue;
        ++fits;
        own = own || (match.frame->group == message.group && match.frame->slot == message.slot);
      }
      if (message.group < 0) {
        // Noise that happens to fit a frame is left out.
        if (fits == 0) kept.push_back(std::move(message));
        continue;
      }
      // One ambiguous message rejects the whole draw. Dropping just that message could part a
      // request from its answer.
      distinct = distinct && fits == 1 && own;
      kept.push_back(std::move(message));
    }
    if (distinct) return kept;
  }
}

std::vector<CapturePacket> TrafficPackets(const std::vector<TrafficMessage>& traffic, bool tcp) {
  std::vector<CapturePacket> packets;
  for (const TrafficMessage& message : traffic) {
    CapturePacket packet;
    packet.payload = message.bytes;
    packet.tcp = tcp;
    const uint16_t modulePort = static_cast<uint16_t>(5000 + message.conversation);
    const uint16_t partnerPort = static_cast<uint16_t>(40000 + message.conversation);
    // Directions are seen from the module. In conversation 2, a Receive message goes from port
    // 40002 to 5002, and a Send message the other way.
    const bool toModule = message.direction == FrameDirection::Receive;
    packet.sourcePort = toModule ? partnerPort : modulePort;
    packet.destinationPort = toModule ? modulePort : partnerPort;
    // The default addresses serve for packets to the module, so packets from it swap them, in step
    // with the ports.
    if (!toModule) std::swap(packet.source, packet.destination);
    packets.push_back(std::move(packet));
  }
  return packets;
}

LearnInput TrafficInput(const std::vector<TrafficMessage>& traffic) {
  LearnInput input;
  // The highest index plus one, so that a message's conversation number is also its position in
  // input.conversations, even when a conversation between has no messages.
  int conversations = 0;
  for (const TrafficMessage& message : traffic)
    conversations = std::max(conversations, message.conversation + 1);
  for (int c = 0; c < conversations; ++c) {
    const std::string port = std::to_string(5000 + c);
    input.conversations.push_back(
        {"UDP 192.168.0.20:" + std::to_string(40000 + c) + " <-> 192.168.0.10:" + port,
         "UDP" + port});
  }
  // Numbers the messages from 1 in traffic order.
  uint64_t origin = 0;
  for (const TrafficMessage& message : traffic) {
    input.messages.push_back({message.bytes, message.direction, message.conversation, ++origin});
  }
  return input;
}

namespace {

// Offsets where a run of the other kind begins, CONST against varying.
std::vector<uint32_t> Boundaries(const SegmentSpans& spans) {
  std::vector<uint32_t> out;
  bool first = true;
  bool constant = false;
  for (const SegmentSpan& span : spans) {
    // An empty span holds no bytes, so it neither starts a run nor ends one.
    if (span.length == 0) continue;
    const bool isConst = span.type == SegmentType::Const;
    // ARRAY and SKIP count as one kind, and the start of the message is no boundary. CONST, ARRAY,
    // SKIP and CONST at offsets 0, 2, 6 and 7 give 2 and 7.
    if (!first && isConst != constant) out.push_back(span.offset);
    first = false;
    constant = isConst;
  }
  return out;
}

}  // namespace

// Sums the raw counts, so that the ratios weigh every boundary alike. Scores of 1 found in 1
// proposed and 0 in 3 add up to a precision of 0.25, not to the mean of 0.5.
void LearnScore::Add(const LearnScore& o) {
  trueBoundaries += o.trueBoundaries;
  proposedBoundaries += o.proposedBoundaries;
  foundBoundaries += o.foundBoundaries;
  messages += o.messages;
  takenOnce += o.takenOnce;
  trueFrames += o.trueFrames;
  proposedFrames += o.proposedFrames;
  truePairs += o.truePairs;
  foundPairs += o.foundPairs;
  reportedPairs += o.reportedPairs;
}

// With nothing proposed, nothing is wrong, hence 1.0. Read it along with recall, which is 0 for
// such a proposal when there were boundaries to find.
double LearnScore::precision() const {
  return proposedBoundaries
             ? static_cast<double>(foundBoundaries) / static_cast<double>(proposedBoundaries)
             : 1.0;
}

double LearnScore::recall() const {
  return trueBoundaries ? static_cast<double>(foundBoundaries) / static_cast<double>(trueBoundaries)
                        : 1.0;
}

// Works in three passes: boundaries message by message, then the number of frames, then request
// and answer pairs. The pairs rely on takers from the first pass, because a proposed frame may
// have another name, group and slot than the true one.
LearnScore ScoreProposal(const Project& truth, const std::vector<TrafficMessage>& traffic,
                         const LearnResult& learned) {
  const Project& proposal = learned.project;
  LearnScore score;
  const std::vector<FramePattern> truePatterns = CompilePatterns(truth);
  // Points into truePatterns, which must stay unchanged while this map is in use.
  std::map<std::pair<int, int>, const FramePattern*> byFrame;
  for (const FramePattern& pattern : truePatterns)
    byFrame[{pattern.group, pattern.slot}] = &pattern;
  const FrameMatcher matcher(proposal);
  // For each true frame, how many of its messages each proposed frame took.
  std::map<std::pair<int, int>, std::map<std::pair<int, int>, size_t>> takers;
  MatchResult result;
  for (const TrafficMessage& message : traffic) {
    if (message.group < 0) continue;
    ++score.messages;
    const auto truePattern = byFrame.find({message.group, message.slot});
    std::optional<FrameMatch> trueMatch = truePattern == byFrame.end()
                                              ? std::nullopt
                                              : MatchFrame(*truePattern->second, message.bytes);
    const std::vector<uint32_t> trueCuts =
        trueMatch ? Boundaries(trueMatch->segments) : std::vector<uint32_t>{};
    // Counted before the proposal is tried, so a message that no proposed frame takes still lowers
    // recall.
    score.trueBoundaries += trueCuts.size();
    matcher.Match(message.bytes, result);
    const FrameMatch* taken = nullptr;
    size_t fits = 0;
    for (const FrameMatch& match : result.matches) {
      if (match.frame->direction != message.direction) continue;
      ++fits;
      taken = &match;
    }
    // A message that fits no proposed frame, or several, adds no proposed boundaries: it costs
    // recall but not precision.
    if (fits != 1) continue;
    ++score.takenOnce;
    ++takers[{message.group, message.slot}][{taken->frame->group, taken->frame->slot}];
    const std::vector<uint32_t> cuts = Boundaries(taken->segments);
    score.proposedBoundaries += cuts.size();
    for (uint32_t cut : cuts) {
      // Only an exact offset counts. True cuts 2 and 6 against proposed cuts 2 and 5 add one found
      // boundary.
      score.foundBoundaries += std::count(trueCuts.begin(), trueCuts.end(), cut);
    }
  }
  // True frames without a message in the traffic are left out of the count, since nothing could be
  // learned of them.
  std::map<std::pair<int, int>, bool> seen;
  for (const TrafficMessage& message : traffic) {
    if (message.group >= 0) seen[{message.group, message.slot}] = true;
  }
  score.trueFrames = seen.size();
  for (const Group& group : proposal.groups) {
    for (const auto& frame : group.frames) score.proposedFrames += frame.has_value();
  }
  // The proposed frame that took most of a true frame's messages stands for it.
  const auto standIn = [&](int g, int slot) -> std::optional<std::pair<int, int>> {
    const auto it = takers.find({g, slot});
    if (it == takers.end()) return std::nullopt;
    // On a tie the first in map order wins, that is the lowest group, then the lowest slot.
    return std::max_element(it->second.begin(), it->second.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
  };
  for (int g = 0; g < truth.groupCount(); ++g) {
    const Group& group = truth.groups[static_cast<size_t>(g)];
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame || frame->direction != FrameDirection::Receive || !seen.count({g, slot})) continue;
      const Frame* answer = FindFrameByName(&group, TextOf(frame->immediateResponse));
      if (!answer) continue;
      ++score.truePairs;
      int answerSlot = -1;
      for (int s = 0; s < kFrameSlots; ++s) {
        if (group.frames[static_cast<size_t>(s)] &&
            &*group.frames[static_cast<size_t>(s)] == answer)
          answerSlot = s;
      }
      const auto request = standIn(g, slot);
      const auto response = standIn(g, answerSlot);
      if (!request || !response || request->first != response->first) continue;
      const Group& proposed = proposal.groups[static_cast<size_t>(request->first)];
      const auto& r = proposed.frames[static_cast<size_t>(request->second)];
      const auto& s = proposed.frames[static_cast<size_t>(response->second)];
      if (!r || !s) continue;
      if (TextOf(r->immediateResponse) == TextOf(s->name) && s->immediateResponseSending) {
        ++score.foundPairs;
      }
      // Checks what the learner reported in its frame list, apart from what it wrote into the
      // project; a pair can count in one and not in the other.
      for (const LearnedFrame& learnedFrame : learned.frames) {
        if (learnedFrame.groupName == TextOf(proposed.name) &&
            learnedFrame.name == TextOf(r->name) && learnedFrame.answeredBy == TextOf(s->name)) {
          ++score.reportedPairs;
        }
      }
    }
  }
  return score;
}

}  // namespace kora::test
