#include "workbench/frame_inference.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "editor/frame_editor.h"
#include "model/i18n.h"
#include "model/number_text.h"
#include "model/segment_codec.h"
#include "workbench/capture_reader.h"
#include "workbench/frame_matcher.h"
#include "workbench/project_check.h"

namespace kora {

namespace {

using Members = std::vector<uint32_t>;

// The count a byte value must reach among n messages before it is taken for
// a constant rather than chance: random data (a byte uniform over 256 values)
// reaches it at any one place about once in ten million tries.
size_t ChanceLimit(size_t n, int minCount) {
  const double lambda = static_cast<double>(n) / 256.0;
  double term = std::exp(-lambda);  // P(count = 0)
  double below = term;
  size_t c = 1;
  for (; c < n; ++c) {
    if (256.0 * (1.0 - below) < 1e-7) break;
    term *= lambda / static_cast<double>(c);
    below += term;
  }
  return std::max(c, static_cast<size_t>(std::max(minCount, 1)));
}

struct Leaf {
  Members members;
  bool sameLength = true;
  // The places it was sorted out by, which are constant in it for that alone.
  std::vector<size_t> given;
  // What was left when a set's common lengths were taken out: stray messages
  // that may share nothing but the places they were sorted by.
  bool residue = false;
};

// Splits the messages of one direction into sets that each look like one
// frame: first by a byte that few values share among many messages (a CONST
// byte where frames differ), then by length where a few lengths each carry
// many messages.
class Partitioner {
 public:
  Partitioner(const std::vector<LearnMessage>& messages, int minCount)
      : messages_(messages), minCount_(minCount) {}

  std::vector<Leaf> Run(Members all) {
    std::vector<Leaf> work(1);
    work[0].members = std::move(all);
    std::vector<Leaf> leaves;
    while (!work.empty()) {
      Leaf set = std::move(work.back());
      work.pop_back();
      std::vector<Members> parts;
      size_t place = 0;
      const bool byByte = set.members.size() >= static_cast<size_t>(minCount_) &&
                          SplitByByte(set.members, parts, place);
      if (byByte || (set.members.size() >= static_cast<size_t>(minCount_) &&
                     SplitByLength(set.members, parts))) {
        // The last part is what no common value or length took.
        for (size_t i = 0; i < parts.size(); ++i) {
          if (parts[i].empty()) continue;
          Leaf part;
          part.members = std::move(parts[i]);
          part.given = set.given;
          const bool rest = i + 1 == parts.size();
          if (byByte && !rest) part.given.push_back(place);
          part.residue = set.residue || (!byByte && rest);
          work.push_back(std::move(part));
        }
        continue;
      }
      set.sameLength = SameLength(set.members);
      leaves.push_back(std::move(set));
    }
    return leaves;
  }

 private:
  size_t Length(uint32_t m) const { return messages_[m].bytes.size(); }
  uint8_t Byte(uint32_t m, size_t p) const { return messages_[m].bytes[p]; }

  bool SameLength(const Members& set) const {
    for (uint32_t m : set) {
      if (Length(m) != Length(set.front())) return false;
    }
    return true;
  }

  bool SplitByByte(const Members& set, std::vector<Members>& parts, size_t& place) const {
    // A few short messages (noise, another frame) must not hide the places
    // that the others share: the places looked at are those of nine in ten.
    std::vector<size_t> lengths;
    for (uint32_t m : set) lengths.push_back(Length(m));
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<long>(lengths.size() / 10),
                     lengths.end());
    const size_t minLength = lengths[lengths.size() / 10];
    const size_t limit = ChanceLimit(set.size(), minCount_);
    size_t bestMass = 0;
    size_t bestPlace = 0;
    std::array<size_t, 256> best{};
    std::array<size_t, 256> counts{};
    for (size_t p = 0; p < minLength; ++p) {
      counts.fill(0);
      for (uint32_t m : set) {
        if (Length(m) > p) ++counts[Byte(m, p)];
      }
      size_t mass = 0;
      int big = 0;
      for (size_t c : counts) {
        if (c >= limit) mass += c, ++big;
      }
      // A constant of the whole set, or no constant at all, splits nothing.
      if (big == 0 || (big == 1 && mass == set.size())) continue;
      if (mass > bestMass) {
        bestMass = mass;
        bestPlace = p;
        best = counts;
      }
    }
    if (bestMass == 0) return false;
    std::array<int, 256> part{};
    int next = 0;
    for (int v = 0; v < 256; ++v)
      part[static_cast<size_t>(v)] = best[static_cast<size_t>(v)] >= limit ? next++ : -1;
    parts.assign(static_cast<size_t>(next) + 1, {});
    place = bestPlace;
    for (uint32_t m : set) {
      const int p = Length(m) > bestPlace ? part[Byte(m, bestPlace)] : -1;
      parts[p < 0 ? static_cast<size_t>(next) : static_cast<size_t>(p)].push_back(m);
    }
    return true;
  }

  bool SplitByLength(const Members& set, std::vector<Members>& parts) const {
    std::map<size_t, size_t> counts;
    for (uint32_t m : set) ++counts[Length(m)];
    if (counts.size() < 2) return false;
    // A few lengths, each of many messages: frames that differ in length only.
    bool fewAndMany = counts.size() <= 4;
    for (const auto& [length, count] : counts) {
      fewAndMany = fewAndMany && count >= static_cast<size_t>(minCount_);
    }
    std::set<size_t> apart;
    if (fewAndMany) {
      for (const auto& [length, count] : counts) apart.insert(length);
    } else {
      // Else a length far more common than most is a frame of its own beside
      // a run of varying length (or a few stray messages).
      std::vector<size_t> sizes;
      for (const auto& [length, count] : counts) sizes.push_back(count);
      std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2),
                       sizes.end());
      const double typical = static_cast<double>(sizes[sizes.size() / 2]);
      const double limit =
          std::max(static_cast<double>(minCount_), 2.0 * typical + 4.0 * std::sqrt(typical) + 2.0);
      for (const auto& [length, count] : counts) {
        if (static_cast<double>(count) >= limit) apart.insert(length);
      }
      if (apart.empty()) return false;
    }
    std::map<size_t, size_t> index;
    for (size_t length : apart) index[length] = index.size();
    parts.assign(index.size() + 1, {});
    for (uint32_t m : set) {
      const auto it = index.find(Length(m));
      parts[it == index.end() ? index.size() : it->second].push_back(m);
    }
    return true;
  }

  const std::vector<LearnMessage>& messages_;
  int minCount_;
};

// A run of bytes that are the same in every message (CONST) or not.
struct Run {
  bool constant = false;
  size_t length = 0;
  std::vector<uint8_t> bytes;  // CONST only
};

struct Proposal {
  FrameDirection direction = FrameDirection::Receive;
  std::vector<Segment> segments;
  bool variable = false;
  Members members;  // the messages its set held
  std::vector<std::string> notes;
  size_t arrayBytes = 0;
  size_t fixedLength = 0;
  bool dropped = false;
};

// The runs of a set of messages, over the bytes they all have.
std::vector<Run> RunsOf(const std::vector<LearnMessage>& messages, const Members& set,
                        bool variable) {
  size_t minLength = SIZE_MAX;
  for (uint32_t m : set) minLength = std::min(minLength, messages[m].bytes.size());
  std::vector<Run> runs;
  for (size_t p = 0; p < minLength; ++p) {
    const uint8_t first = messages[set.front()].bytes[p];
    bool constant = true;
    for (uint32_t m : set) {
      if (messages[m].bytes[p] != first) {
        constant = false;
        break;
      }
    }
    if (runs.empty() || runs.back().constant != constant) runs.push_back({constant, 0, {}});
    ++runs.back().length;
    if (constant) runs.back().bytes.push_back(first);
  }
  if (variable) {
    // The varying length can only end the frame and takes one byte or more:
    // a constant before it gives up its last byte to it.
    if (!runs.empty() && runs.back().constant) {
      --runs.back().length;
      runs.back().bytes.pop_back();
      if (runs.back().length == 0) runs.pop_back();
    }
    if (runs.empty() || runs.back().constant) runs.push_back({false, 0, {}});
  }
  return runs;
}

size_t SegmentsOf(const std::vector<Run>& runs, bool variable) {
  size_t n = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    if (variable && i + 1 == runs.size()) {
      ++n;
      continue;
    }
    const size_t limit = run.constant ? kConstDataBytes : kMaxSegmentLength;
    n += (run.length + limit - 1) / limit;
  }
  return n;
}

// Holds the frame to 8 segments: the shortest varying run takes in the
// constant beside it (and the varying run beyond), until the segments fit.
void FitSegments(std::vector<Run>& runs, bool variable, std::vector<std::string>& notes) {
  size_t merged = 0;
  while (SegmentsOf(runs, variable) > static_cast<size_t>(kSegmentsPerFrame)) {
    int shortest = -1;
    for (size_t i = 0; i < runs.size(); ++i) {
      if (!runs[i].constant &&
          (shortest < 0 || runs[i].length < runs[static_cast<size_t>(shortest)].length)) {
        shortest = static_cast<int>(i);
      }
    }
    size_t c;  // the constant run that becomes varying
    if (shortest < 0) {
      c = runs.size() - 1;
    } else {
      const size_t v = static_cast<size_t>(shortest);
      // A constant between two varying runs first: it saves two segments,
      // and a leading constant is what tells frames apart.
      const auto interior = [&runs](size_t i) { return i > 0 && i + 1 < runs.size(); };
      const bool left = v > 0;
      const bool right = v + 1 < runs.size();
      const auto better = [&](size_t a, size_t b) {
        if (interior(a) != interior(b)) return interior(a);
        return runs[a].length <= runs[b].length;
      };
      c = left && (!right || better(v - 1, v + 1)) ? v - 1 : v + 1;
    }
    merged += runs[c].length;
    runs[c].constant = false;
    runs[c].bytes.clear();
    // Join the neighbours that now vary alike.
    std::vector<Run> joined;
    for (Run& run : runs) {
      if (!joined.empty() && !joined.back().constant && !run.constant) {
        joined.back().length += run.length;
      } else {
        joined.push_back(std::move(run));
      }
    }
    runs = std::move(joined);
  }
  if (merged) {
    notes.push_back(Fill(Translate("FrameInference",
                                   "%1 constant bytes taken into ARRAY segments: a frame holds 8 "
                                   "segments"),
                         {std::to_string(merged)}));
  }
}

std::vector<Segment> SegmentsFor(const std::vector<Run>& runs, bool variable, FrameDirection,
                                 std::vector<std::string>& notes) {
  std::vector<Segment> segments;
  bool split = false;
  for (size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    if (variable && i + 1 == runs.size()) {
      Segment segment;
      segment.type = SegmentType::Array;
      segment.size = kVariableSize;
      segment.format = static_cast<uint16_t>(DataFormat::Hex);
      segments.push_back(segment);
      continue;
    }
    const size_t limit = run.constant ? kConstDataBytes : kMaxSegmentLength;
    split = split || (run.constant && run.length > limit);
    for (size_t at = 0; at < run.length; at += limit) {
      Segment segment;
      const size_t n = std::min(limit, run.length - at);
      segment.type = run.constant ? SegmentType::Const : SegmentType::Array;
      segment.size = static_cast<uint16_t>(n);
      segment.format = static_cast<uint16_t>(DataFormat::Hex);
      if (run.constant)
        std::copy_n(run.bytes.begin() + static_cast<long>(at), n, segment.data.begin());
      segments.push_back(segment);
    }
  }
  if (split) {
    notes.push_back(Translate("FrameInference",
                              "constant runs longer than 32 bytes split into CONST segments"));
  }
  return segments;
}

// Bytes that read as text: printable ASCII and the usual framing controls.
bool Texty(uint8_t b) {
  return (b >= 0x20 && b < 0x7F) || b == 0x02 || b == 0x03 || b == 0x04 || b == 0x0D || b == 0x0A ||
         b == 0x06 || b == 0x15;
}

bool IsWordByte(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// A name from the frame's printable CONST bytes: its first word with a
// letter, where the constants read as text; else empty.
std::string TextName(const std::vector<Segment>& segments) {
  std::vector<uint8_t> bytes;
  std::vector<std::string> words;
  for (const Segment& segment : segments) {
    if (segment.type != SegmentType::Const) continue;
    std::string word;
    for (size_t i = 0; i <= segment.size; ++i) {
      const bool end = i == segment.size;
      if (!end) bytes.push_back(segment.data[i]);
      if (!end && IsWordByte(segment.data[i])) {
        word += static_cast<char>(segment.data[i]);
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
  }
  if (bytes.empty()) return {};
  const size_t texty = static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), Texty));
  if (texty * 4 < bytes.size() * 3) return {};
  for (const std::string& word : words) {
    if (std::any_of(word.begin(), word.end(),
                    [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
      return word.substr(0, kMaxNameLength);
    }
  }
  return {};
}

SegmentForm FormOf(const Segment& segment) {
  SegmentForm form;
  form.type = static_cast<int>(segment.type);
  if (segment.type == SegmentType::Const) {
    const std::string hex = BytesToHexText(segment.data.data(), segment.size);
    bool text = true;
    for (int i = 0; i < segment.size; ++i)
      text = text && Texty(segment.data[static_cast<size_t>(i)]);
    std::optional<std::string> ascii;
    if (text) ascii = ConvertSegmentData(hex, true);
    form.ascii = ascii.has_value() && static_cast<int>(ascii->size()) <= kAsciiDataLimit;
    form.data = form.ascii ? *ascii : hex;
  } else {
    form.length = segment.size == kVariableSize ? "FFFF" : std::to_string(segment.size);
  }
  return form;
}

// The patterns of the proposals, for matching the messages: one proposal a
// frame, sixteen frames a group.
Project DraftProject(const std::vector<Proposal>& proposals, std::vector<int>& owner) {
  Project draft;
  owner.clear();
  for (size_t i = 0; i < proposals.size(); ++i) {
    if (proposals[i].dropped) continue;
    if (owner.size() % kMaxFramesPerGroup == 0) {
      draft.groups.emplace_back();
      SetText(draft.groups.back().name, "D" + std::to_string(draft.groups.size()));
    }
    Frame frame;
    frame.direction = proposals[i].direction;
    SetText(frame.name, "F" + std::to_string(i));
    for (size_t s = 0; s < proposals[i].segments.size(); ++s) {
      frame.segments[s] = proposals[i].segments[s];
    }
    draft.groups.back().frames[owner.size() % kMaxFramesPerGroup] = frame;
    owner.push_back(static_cast<int>(i));
  }
  return draft;
}

constexpr int kNone = -1;
constexpr int kSeveral = -2;

// "its Receive frame of 12 bytes was left out: WHY"
std::string LeftOutText(const Proposal& proposal, const std::string& why) {
  const bool send = proposal.direction == FrameDirection::Send;
  const char* text =
      proposal.variable
          ? (send ? QT_TRANSLATE_NOOP("FrameInference",
                                      "its Send frame of %1 or more bytes was left out: %2")
                  : QT_TRANSLATE_NOOP("FrameInference",
                                      "its Receive frame of %1 or more bytes was left out: %2"))
          : (send ? QT_TRANSLATE_NOOP("FrameInference",
                                      "its Send frame of %1 bytes was left out: %2")
                  : QT_TRANSLATE_NOOP("FrameInference",
                                      "its Receive frame of %1 bytes was left out: %2"));
  return Fill(Translate("FrameInference", text), {std::to_string(proposal.fixedLength), why});
}

std::string NoRoomText() {
  return Translate("FrameInference", "no room left in the project");
}

}  // namespace

LearnResult LearnFrames(const LearnInput& input, const LearnOptions& options, const Project& base) {
  LearnResult result;
  result.project = base;
  const std::vector<LearnMessage>& messages = input.messages;
  result.messages = messages.size() + input.passedOver.size();
  const int minCount = std::max(options.minCount, 1);
  std::map<uint64_t, std::string> why;  // by message index, of those left out
  for (const UnplacedMessage& passed : input.passedOver) result.unplaced.push_back(passed);

  // 1. Sets of messages that look like one frame, direction by direction.
  std::vector<Proposal> proposals;
  for (FrameDirection direction : {FrameDirection::Receive, FrameDirection::Send}) {
    Members all;
    for (uint32_t m = 0; m < messages.size(); ++m) {
      if (messages[m].direction == direction && !messages[m].bytes.empty()) all.push_back(m);
    }
    if (all.empty()) continue;
    for (Leaf& leaf : Partitioner(messages, minCount).Run(std::move(all))) {
      if (leaf.members.size() < static_cast<size_t>(minCount)) {
        for (uint32_t m : leaf.members) {
          why[m] = Fill(leaf.members.size() == 1
                            ? Translate("FrameInference",
                                        "only one message of its form, fewer than the %1 that "
                                        "tell a constant from chance")
                            : Translate("FrameInference",
                                        "only %2 messages of its form, fewer than the %1 that "
                                        "tell a constant from chance"),
                        {std::to_string(minCount), std::to_string(leaf.members.size())});
        }
        continue;
      }
      Proposal proposal;
      proposal.direction = direction;
      proposal.variable = !leaf.sameLength;
      std::vector<Run> runs = RunsOf(messages, leaf.members, proposal.variable);
      // Without a constant the frame would take every message of its length;
      // stray messages share no constant but those they were sorted by.
      bool shared = false;
      size_t at = 0;
      for (const Run& run : runs) {
        for (size_t i = 0; run.constant && i < run.length; ++i) {
          shared = shared || !leaf.residue ||
                   std::find(leaf.given.begin(), leaf.given.end(), at + i) == leaf.given.end();
        }
        at += run.length;
      }
      if (!shared) {
        for (uint32_t m : leaf.members) {
          why[m] = Translate("FrameInference", "no constant byte that it shares with others");
        }
        continue;
      }
      FitSegments(runs, proposal.variable, proposal.notes);
      proposal.segments = SegmentsFor(runs, proposal.variable, direction, proposal.notes);
      for (const Segment& segment : proposal.segments) {
        if (segment.size == kVariableSize) continue;
        proposal.fixedLength += segment.size;
        if (segment.type == SegmentType::Array) proposal.arrayBytes += segment.size;
      }
      if (proposal.fixedLength > static_cast<size_t>(kFrameSizeLimit)) {
        for (uint32_t m : leaf.members) {
          why[m] = Fill(Translate("FrameInference", "longer than the %1 bytes a frame holds"),
                        {std::to_string(kFrameSizeLimit)});
        }
        continue;
      }
      proposal.members = std::move(leaf.members);
      std::sort(proposal.members.begin(), proposal.members.end());
      proposals.push_back(std::move(proposal));
    }
  }
  // In the order the traffic first shows them.
  std::sort(proposals.begin(), proposals.end(), [](const Proposal& a, const Proposal& b) {
    return a.members.front() < b.members.front();
  });

  // 2. Which proposal takes each message; the final project has the same
  // patterns, so this is what kora match finds in it.
  std::vector<int> takenBy(messages.size(), kNone);
  std::vector<int> owner;
  // Two proposals that take one message: the one that held fewer messages
  // goes, and the messages are matched again.
  const auto matchAll = [&] {
    for (int round = 0; round < 8; ++round) {
      const Project draft = DraftProject(proposals, owner);
      const FrameMatcher matcher(draft);
      MatchResult match;
      std::set<int> lesser;
      const auto size = [&](int q) { return proposals[static_cast<size_t>(q)].members.size(); };
      for (size_t m = 0; m < messages.size(); ++m) {
        takenBy[m] = kNone;
        if (messages[m].bytes.empty()) continue;
        matcher.Match(messages[m].bytes, match);
        for (const FrameMatch& frame : match.matches) {
          if (frame.frame->direction != messages[m].direction) continue;
          const int p = owner[static_cast<size_t>(frame.frame->group * kMaxFramesPerGroup +
                                                  frame.frame->slot)];
          if (takenBy[m] >= 0) lesser.insert(size(p) < size(takenBy[m]) ? p : takenBy[m]);
          takenBy[m] = takenBy[m] == kNone ? p : kSeveral;
        }
      }
      if (lesser.empty() || round == 7) return;
      for (int p : lesser) proposals[static_cast<size_t>(p)].dropped = true;
    }
  };
  matchAll();

  // 3. Immediate responses: the first message back in the same conversation,
  // before the partner sends again.
  std::vector<int> answeredBy(proposals.size(), kNone);
  {
    std::vector<int> pending(input.conversations.size() + 1, -1);  // an unanswered request
    std::vector<int> answer(messages.size(), kNone);
    for (size_t m = 0; m < messages.size(); ++m) {
      const size_t c = static_cast<size_t>(
          std::clamp(messages[m].conversation, 0, static_cast<int>(pending.size()) - 1));
      if (messages[m].direction == FrameDirection::Receive) {
        pending[c] = static_cast<int>(m);
      } else if (pending[c] >= 0) {
        answer[static_cast<size_t>(pending[c])] = takenBy[m];
        pending[c] = -1;
      }
    }
    std::vector<size_t> requests(proposals.size(), 0);
    for (size_t m = 0; m < messages.size(); ++m) {
      const int p = takenBy[m];
      if (p < 0 || messages[m].direction != FrameDirection::Receive) continue;
      int& by = answeredBy[static_cast<size_t>(p)];
      const int a = answer[m];
      if (requests[static_cast<size_t>(p)]++ == 0) {
        by = a >= 0 ? a : kSeveral;
      } else if (by != a) {
        by = kSeveral;
      }
    }
    for (int& by : answeredBy) {
      if (by < 0) by = kNone;
    }
  }

  // 4. Groups: a frame goes to the group of the conversation most of its
  // messages came from; an answer goes with the frame it answers.
  std::vector<std::string> groupOf(proposals.size());
  for (size_t p = 0; p < proposals.size(); ++p) {
    std::map<std::string, size_t> counts;
    for (uint32_t m : proposals[p].members) {
      const int c = messages[m].conversation;
      counts[c >= 0 && static_cast<size_t>(c) < input.conversations.size()
                 ? input.conversations[static_cast<size_t>(c)].groupName
                 : std::string("LEARNED")] += 1;
    }
    size_t most = 0;
    for (const auto& [name, count] : counts) {
      if (count > most) most = count, groupOf[p] = name;
    }
  }
  for (size_t p = 0; p < proposals.size(); ++p) {
    if (answeredBy[p] >= 0) groupOf[static_cast<size_t>(answeredBy[p])] = groupOf[p];
  }

  // 5. The frames through the frame editor's checks, group by group; a clash
  // that kora check finds drops the frame that takes fewer messages.
  for (int round = 0;; ++round) {
    Project project = base;
    std::vector<std::string> learned;
    std::vector<std::pair<int, int>> placed(proposals.size(), {-1, -1});  // group, slot
    std::vector<std::string> names(proposals.size());
    std::vector<std::string> placedGroup(proposals.size());
    std::vector<std::string> responses(proposals.size());
    std::vector<std::vector<std::string>> refusals(proposals.size());
    std::vector<std::string> keys;
    for (size_t p = 0; p < proposals.size(); ++p) {
      if (!proposals[p].dropped && std::find(keys.begin(), keys.end(), groupOf[p]) == keys.end()) {
        keys.push_back(groupOf[p]);
      }
    }
    const auto groupIndex = [&project](const std::string& name) {
      for (int g = 0; g < project.groupCount(); ++g) {
        if (TextEquals(project.groups[static_cast<size_t>(g)].name, name)) return g;
      }
      return -1;
    };
    const auto newGroup = [&](const std::string& key) {
      if (project.groupCount() >= kMaxGroups) return -1;
      Group group;
      const std::string name = FreeName(key.substr(0, kMaxNameLength),
                                        [&](const std::string& n) { return groupIndex(n) >= 0; });
      SetText(group.name, name);
      group.asciiConversion = kAsciiConversionNone;
      learned.push_back(name);
      return InsertGroupInOrder(project, std::move(group));
    };
    // Stores a frame in the group, as the frame editor would; the refusal
    // message when it may not be.
    const auto store = [&](size_t p, const std::string& groupName, bool immediate,
                           const std::string& response) -> std::optional<std::string> {
      const Proposal& proposal = proposals[p];
      const int g = groupIndex(groupName);
      Group* group = project.group(g);
      const int r = CountFrames(group, FrameDirection::Receive);
      const int s = CountFrames(group, FrameDirection::Send);
      const bool receive = proposal.direction == FrameDirection::Receive;
      if (r + s >= kMaxFramesPerGroup || (receive && r >= kMaxReceiveFrames)) return std::string();
      FrameForm form;
      form.direction = proposal.direction;
      form.immediateResponseSending = immediate;
      form.immediateResponse = response;
      form.areaVisible = AreaShown(form.direction, immediate);
      for (size_t i = 0; i < proposal.segments.size(); ++i)
        form.segments[i] = FormOf(proposal.segments[i]);
      std::string stem = TextName(proposal.segments);
      if (stem.empty()) {
        const int number = (receive ? r : s) + 1;
        stem = (receive ? "R" : "S") + std::string(number < 10 ? "0" : "") + std::to_string(number);
      }
      form.name = FreeName(
          stem, [&](const std::string& n) { return FindFrameByName(group, n) != nullptr; });
      Selection selection;
      selection.selectedGroup = g;
      selection.activeList = receive ? FrameList::Receive : FrameList::Send;
      selection.operation =
          receive ? (s > 0 ? EditOperation::InsertReceiveFrame : EditOperation::NewReceiveFrame)
                  : EditOperation::NewSendFrame;
      selection.selectedSlot = receive ? r : r + s;
      if (std::optional<FrameRefusal> refusal = CheckFrameForm(form, project, selection)) {
        return refusal->message.text;
      }
      if (!StoreFrameForm(form, project, selection)) return std::string();
      names[p] = form.name;
      return std::nullopt;
    };
    for (const std::string& key : keys) {
      int g = newGroup(key);
      // Answers first, so that the frames they answer can name them.
      std::vector<size_t> order;
      std::set<size_t> answers;
      for (size_t p = 0; p < proposals.size(); ++p) {
        if (!proposals[p].dropped && groupOf[p] == key && answeredBy[p] >= 0) {
          answers.insert(static_cast<size_t>(answeredBy[p]));
        }
      }
      for (size_t a : answers) order.push_back(a);
      for (size_t p = 0; p < proposals.size(); ++p) {
        if (!proposals[p].dropped && groupOf[p] == key && !answers.count(p)) order.push_back(p);
      }
      std::map<size_t, bool> immediate;
      for (size_t p : order) {
        if (g < 0) break;
        bool answer = answers.count(p) > 0;
        std::string response;
        if (proposals[p].direction == FrameDirection::Receive && answeredBy[p] >= 0 &&
            immediate[static_cast<size_t>(answeredBy[p])]) {
          response = names[static_cast<size_t>(answeredBy[p])];
        }
        const auto groupName = [&] { return TextOf(project.groups[static_cast<size_t>(g)].name); };
        std::optional<std::string> refused = store(p, groupName(), answer, response);
        if (refused && refused->empty()) {
          // The group is full: the rest go on in another.
          g = newGroup(key);
          if (g < 0) break;
          refused = store(p, groupName(), answer, response);
        }
        if (refused && !refused->empty() && (answer || !response.empty())) {
          refusals[p].push_back(Fill(
              answer
                  ? Translate("FrameInference",
                              "answers at once, but is not marked \"Immediate Res. Sending\": %1")
                  : Translate("FrameInference", "is answered at once, but names no answer: %1"),
              {*refused}));
          answer = false;
          response.clear();
          refused = store(p, groupName(), false, {});
        }
        if (refused) {
          refusals[p].push_back(refused->empty() ? NoRoomText() : *refused);
          continue;
        }
        if (answer) immediate[p] = true;
        responses[p] = response;
        placedGroup[p] = groupName();
      }
    }
    // The slots as they stand once every frame is in.
    for (size_t p = 0; p < proposals.size(); ++p) {
      const int g = groupIndex(placedGroup[p]);
      if (names[p].empty() || g < 0) continue;
      const Group& group = project.groups[static_cast<size_t>(g)];
      for (int slot = 0; slot < kFrameSlots; ++slot) {
        const auto& frame = group.frames[static_cast<size_t>(slot)];
        if (frame && TextEquals(frame->name, names[p])) placed[p] = {g, slot};
      }
    }

    bool clash = false;
    if (round < 8) {
      for (const Finding& finding : CheckProject(project)) {
        if (finding.kind != FindingKind::Ambiguous || !finding.other) continue;
        const auto proposalAt = [&](const FrameName& name) {
          for (size_t p = 0; p < proposals.size(); ++p) {
            if (placed[p] == std::pair{name.group, name.slot}) return static_cast<int>(p);
          }
          return -1;
        };
        const int a = proposalAt(finding.frame);
        const int b = proposalAt(*finding.other);
        if (a < 0 || b < 0) continue;
        const auto size = [&](int p) { return proposals[static_cast<size_t>(p)].members.size(); };
        const int lesser = size(a) < size(b) ? a : b;
        proposals[static_cast<size_t>(lesser)].dropped = true;
        clash = true;
      }
    }
    if (clash) {
      matchAll();
      continue;
    }

    // 6. The report.
    result.project = std::move(project);
    result.learnedGroups = learned;
    std::vector<size_t> taken(proposals.size(), 0);
    for (int p : takenBy) {
      if (p >= 0) ++taken[static_cast<size_t>(p)];
    }
    std::vector<std::pair<std::pair<int, int>, size_t>> order;
    for (size_t p = 0; p < proposals.size(); ++p) {
      if (placed[p].second >= 0) order.push_back({placed[p], p});
    }
    std::sort(order.begin(), order.end());
    for (const auto& [where, p] : order) {
      const Proposal& proposal = proposals[p];
      LearnedFrame frame;
      frame.groupName = TextOf(result.project.groups[static_cast<size_t>(where.first)].name);
      frame.name = names[p];
      frame.direction = proposal.direction;
      frame.messages = taken[p];
      frame.arrayBytes = proposal.arrayBytes;
      frame.variable = proposal.variable;
      frame.response = responses[p];
      if (answeredBy[p] >= 0) frame.answeredBy = names[static_cast<size_t>(answeredBy[p])];
      frame.notes = proposal.notes;
      for (const std::string& refusal : refusals[p]) frame.notes.push_back(refusal);
      std::map<int, size_t> byConversation;
      for (size_t m = 0; m < messages.size(); ++m) {
        if (takenBy[m] == static_cast<int>(p)) {
          ++byConversation[messages[m].conversation];
          if (frame.sample.empty()) frame.sample = messages[m].bytes;
        }
      }
      for (const auto& [c, count] : byConversation) {
        frame.conversations.push_back({c >= 0 && static_cast<size_t>(c) < input.conversations.size()
                                           ? input.conversations[static_cast<size_t>(c)].text
                                           : std::string(),
                                       count});
      }
      result.frames.push_back(std::move(frame));
    }
    std::vector<int> placedProposal(proposals.size(), 0);
    for (size_t p = 0; p < proposals.size(); ++p) placedProposal[p] = placed[p].second >= 0;
    for (size_t m = 0; m < messages.size(); ++m) {
      const int p = takenBy[m];
      if (p >= 0 && placedProposal[static_cast<size_t>(p)]) continue;
      UnplacedMessage unplaced{messages[m].origin, {}};
      if (messages[m].bytes.empty()) {
        unplaced.why = Translate("FrameInference", "no bytes");
      } else if (p == kSeveral) {
        unplaced.why = Translate("FrameInference", "taken by more than one proposed frame");
      } else if (p >= 0) {
        const Proposal& proposal = proposals[static_cast<size_t>(p)];
        unplaced.why = LeftOutText(proposal, refusals[static_cast<size_t>(p)].empty()
                                                 ? NoRoomText()
                                                 : refusals[static_cast<size_t>(p)].back());
      } else if (const auto it = why.find(m); it != why.end()) {
        unplaced.why = it->second;
      } else {
        unplaced.why = Translate("FrameInference", "no proposed frame takes it");
      }
      result.unplaced.push_back(std::move(unplaced));
    }
    std::stable_sort(
        result.unplaced.begin(), result.unplaced.end(),
        [](const UnplacedMessage& a, const UnplacedMessage& b) { return a.origin < b.origin; });
    return result;
  }
}

std::vector<Group> KeptGroups(
    const LearnResult& result,
    const std::function<bool(const std::string& group, const std::string& frame)>& keep) {
  std::vector<Group> kept;
  for (const Group& group : result.project.groups) {
    const std::string name = TextOf(group.name);
    if (std::find(result.learnedGroups.begin(), result.learnedGroups.end(), name) ==
        result.learnedGroups.end()) {
      continue;
    }
    Group out = group;
    out.frames = {};
    std::vector<Frame> frames;
    for (FrameDirection direction : {FrameDirection::Receive, FrameDirection::Send}) {
      for (const auto& frame : group.frames) {
        if (frame && frame->direction == direction && keep(name, TextOf(frame->name))) {
          frames.push_back(*frame);
        }
      }
    }
    if (frames.empty()) continue;
    for (size_t slot = 0; slot < frames.size(); ++slot) out.frames[slot] = frames[slot];
    for (auto& frame : out.frames) {
      if (!frame) continue;
      if (frame->direction == FrameDirection::Receive && frame->immediateResponse[0] != 0 &&
          FindFrameByName(&out, TextOf(frame->immediateResponse)) == nullptr) {
        frame->immediateResponse.fill('\0');
      }
      if (frame->direction == FrameDirection::Send && frame->immediateResponseSending &&
          !IsImmediateResponseTarget(&out, TextOf(frame->name))) {
        frame->immediateResponseSending = 0;
      }
    }
    kept.push_back(std::move(out));
  }
  return kept;
}

std::optional<ModuleEnd> ParseModuleEnd(std::string_view text) {
  ModuleEnd end;
  const size_t colon = text.find(':');
  const std::optional<Address> address = ParseStrictDottedQuad(text.substr(0, colon));
  if (!address) return std::nullopt;
  end.address = *address;
  if (colon != std::string_view::npos) {
    const std::string_view digits = text.substr(colon + 1);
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
    if (fromModule == toModule) {
      traffic.input.passedOver.push_back(
          {message.packet, fromModule
                               ? Translate("FrameInference", "between two ends of the module")
                               : Translate("FrameInference", "not to or from the module")});
      return;
    }
    traffic.moduleSeen = true;
    const std::string& moduleEnd = toModule ? to : from;
    const std::string& partnerEnd = toModule ? from : to;
    const std::string transport = message.tcp ? "TCP" : "UDP";
    const std::string text = transport + " " + partnerEnd + " <-> " + moduleEnd;
    auto [it, added] =
        conversations.emplace(text, static_cast<int>(traffic.input.conversations.size()));
    if (added) {
      const uint16_t port = toModule ? message.destinationPort : message.sourcePort;
      traffic.input.conversations.push_back({text, transport + std::to_string(port)});
    }
    LearnMessage learn;
    learn.bytes.assign(message.payload.begin(), message.payload.end());
    learn.direction = toModule ? FrameDirection::Receive : FrameDirection::Send;
    learn.conversation = it->second;
    learn.origin = message.packet;
    traffic.input.messages.push_back(std::move(learn));
  });
}

}  // namespace kora
