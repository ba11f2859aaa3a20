/*
 * Turns captured messages into proposed frames, stores those that pass the editor's checks in a
 * copy of a project, and gives a reason for each message that no placed frame took. LearnFrames
 * works in dependent steps: sets of messages become proposals, a draft project made of them is
 * matched against the messages, answers are derived from the matches, and then the groups are
 * built. The steps share vectors indexed by proposal, so a losing proposal is flagged and not
 * erased. A clash in the built project drops a proposal, matches again and rebuilds from the
 * untouched base. KeptGroups works on a finished result and copies out the frames the caller
 * wants.
 */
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
#include "workbench/frame_segments.h"
#include "workbench/project_check.h"

namespace kora {

using namespace learning;

namespace {

// A candidate frame and the set of messages it was drawn from. Once LearnFrames has sorted the
// proposals, the position in that vector is the proposal's identity: takenBy, owner and answeredBy
// hold it, so the vector must not be reordered or shortened afterwards.
struct Proposal {
  FrameDirection direction = FrameDirection::Receive;
  std::vector<Segment> segments;
  bool variable = false;
  Members members;  // the messages its set held
  std::vector<std::string> notes;
  // Bytes in Array segments of fixed size; a segment of variable size adds nothing here or to
  // fixedLength.
  size_t arrayBytes = 0;
  size_t fixedLength = 0;
  bool dropped = false;
};

// The patterns of the proposals, for matching the messages: one proposal a
// frame, sixteen frames a group.
Project DraftProject(const std::vector<Proposal>& proposals, std::vector<int>& owner) {
  // The position in owner doubles as the address of the draft frame: group * kMaxFramesPerGroup +
  // slot. With sixteen frames a group, the 18th proposal kept is added when owner holds 17
  // entries, so it lands in group 1, slot 1, and 1 * 16 + 1 leads back to entry 17. Skipping
  // dropped proposals leaves no gap in this numbering.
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

// Marks for a message that no proposal takes and for one that several take. Both are negative, so
// a test for >= 0 finds the messages with exactly one taker.
constexpr int kNone = -1;
constexpr int kSeveral = -2;

// "its Receive frame of 12 bytes was left out: WHY"
std::string LeftOutText(const Proposal& proposal, const std::string& why) {
  // For a variable frame fixedLength is the least length, as its variable segment is not counted,
  // hence the "or more" wording.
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

// The reason used when placing failed without a message from the editor's checks, for example
// because no further group could be opened.
std::string NoRoomText() {
  return Translate("FrameInference", "no room left in the project");
}

}  // namespace

LearnResult LearnFrames(const LearnInput& input, const LearnOptions& options, const Project& base) {
  LearnResult result;
  result.project = base;
  const std::vector<LearnMessage>& messages = input.messages;
  result.messages = messages.size() + input.passedOver.size();
  // At least 1, so a set that passes the size test below has a first member; the sort of the
  // proposals relies on that.
  const int minCount = std::max(options.minCount, 1);
  // These reasons are provisional: a message of a rejected set may still match the frame of
  // another set, and the report looks here only when no proposal took it.
  std::map<uint64_t, std::string> why;  // by message index, of those left out
  for (const UnplacedMessage& passed : input.passedOver) result.unplaced.push_back(passed);

  // 1. Sets of messages that look like one frame, direction by direction.
  std::vector<Proposal> proposals;
  for (FrameDirection direction : {FrameDirection::Receive, FrameDirection::Send}) {
    Members all;
    // Empty messages stay out of the sets and get their own reason in the report.
    for (uint32_t m = 0; m < messages.size(); ++m) {
      if (messages[m].direction == direction && !messages[m].bytes.empty()) all.push_back(m);
    }
    if (all.empty()) continue;
    for (Leaf& leaf : PartitionMessages(messages, minCount, std::move(all))) {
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
          // In an ordinary set one constant byte anywhere is enough. In a residue set it must lie
          // at a place not in given: with given holding place 0, a constant run over places 0 and
          // 1 passes because of place 1, while a run over place 0 alone does not.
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
        // kVariableSize is a marker and not a length, so it must not enter the sums. Segments of 4
        // bytes, variable and 2 bytes give a fixedLength of 6.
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
      // Message indexes follow the order of the input, so after this sort front() is the first
      // message of the set, which the ordering of the proposals below compares.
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
    // Each round matches against a draft without the proposals dropped so far, and ends the loop
    // when no message has two takers. The eighth round drops nothing more, so takenBy still agrees
    // with the dropped flags on return; messages that are contested even then stay kSeveral.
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
          // The pattern alone can fit traffic of the other direction, which must not count as a
          // clash.
          if (frame.frame->direction != messages[m].direction) continue;
          const int p = owner[static_cast<size_t>(frame.frame->group * kMaxFramesPerGroup +
                                                  frame.frame->slot)];
          // Runs before takenBy changes, as it needs the earlier taker. On equal sizes the earlier
          // taker goes. A third match finds kSeveral and is not compared; if it still clashes, the
          // next round sees it.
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
    // One entry per conversation, and one more at the end that conversation numbers beyond the
    // list share.
    std::vector<int> pending(input.conversations.size() + 1, -1);  // an unanswered request
    std::vector<int> answer(messages.size(), kNone);
    for (size_t m = 0; m < messages.size(); ++m) {
      const size_t c = static_cast<size_t>(
          std::clamp(messages[m].conversation, 0, static_cast<int>(pending.size()) - 1));
      if (messages[m].direction == FrameDirection::Receive) {
        // A second request before any answer replaces the first, which then counts as unanswered.
        pending[c] = static_cast<int>(m);
      } else if (pending[c] >= 0) {
        // The answer may be kNone or kSeveral, which later rules out a fixed answer. Clearing
        // pending keeps a second Send message in a row from counting as an answer too.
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
      // A proposal has an answer only if all its requests got the same one. Answers 3, 3, 3 give
      // 3; 3, 3 and then none give kSeveral, and no later value can undo that because it differs
      // from each real index.
      if (requests[static_cast<size_t>(p)]++ == 0) {
        by = a >= 0 ? a : kSeveral;
      } else if (by != a) {
        by = kSeveral;
      }
    }
    for (int& by : answeredBy) {
      // From here on a negative value simply means that there is no fixed answer.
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
      // The strict comparison lets the first name in alphabetical order win a tie.
      if (count > most) most = count, groupOf[p] = name;
    }
  }
  for (size_t p = 0; p < proposals.size(); ++p) {
    // Overrides the vote above, since a frame refers to its answer by name within its own group.
    if (answeredBy[p] >= 0) groupOf[static_cast<size_t>(answeredBy[p])] = groupOf[p];
  }

  // 5. The frames through the frame editor's checks, group by group; a clash
  // that kora check finds drops the frame that takes fewer messages.
  for (int round = 0;; ++round) {
    // Each round starts again from base, so a frame dropped after a clash leaves no slot, name or
    // group behind.
    Project project = base;
    std::vector<std::string> learned;
    std::vector<std::pair<int, int>> placed(proposals.size(), {-1, -1});  // group, slot
    std::vector<std::string> names(proposals.size());
    std::vector<std::string> placedGroup(proposals.size());
    std::vector<std::string> responses(proposals.size());
    std::vector<std::vector<std::string>> refusals(proposals.size());
    std::vector<std::string> keys;
    for (size_t p = 0; p < proposals.size(); ++p) {
      // Groups are opened in the order of their first proposal still in play, which is the order
      // of the traffic.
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
      // Returns -1 when the project can hold no more groups. A name already taken is varied by
      // FreeName, so learned frames go into a new group and not into one of base. An insertion may
      // shift the indexes of other groups, which is why store and the slot search below find
      // groups by name.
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
      // Three outcomes: nullopt when stored, an empty string when there was no room or storing
      // failed, and otherwise the text of the check's refusal. The caller tries another group only
      // for the empty string.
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
        // Without a name from the segments, frames are numbered by direction: with two Receive
        // frames present the next is R03, and after eleven it is R12.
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
      // Receive frames fill the first slots and Send frames follow. With 2 Receive and 3 Send
      // frames, a new Receive frame is inserted at slot 2 ahead of the Send frames, and a new Send
      // frame goes to slot 5.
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
        // Frames not reached here get no refusal text, and the report then says that there was no
        // room.
        if (g < 0) break;
        bool answer = answers.count(p) > 0;
        std::string response;
        if (proposals[p].direction == FrameDirection::Receive && answeredBy[p] >= 0 &&
            immediate[static_cast<size_t>(answeredBy[p])]) {
          // Works because answers come first in order, so the name is known by now. An answer that
          // was stored without the immediate mark is not named.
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
        // A refusal may concern only the link between request and answer, so the frame is tried
        // once more as a plain one. The first refusal is kept and becomes a note if the frame is
        // then stored.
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
        // Found by name because a Receive frame inserted later moves the Send frames behind it.
        if (frame && TextEquals(frame->name, names[p])) placed[p] = {g, slot};
      }
    }

    bool clash = false;
    // The last round skips the check, so clash stays false and the loop ends with the project as
    // built.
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
        // A clash with a frame that is not a proposal, such as one of base, drops nothing.
        if (a < 0 || b < 0) continue;
        const auto size = [&](int p) { return proposals[static_cast<size_t>(p)].members.size(); };
        const int lesser = size(a) < size(b) ? a : b;
        proposals[static_cast<size_t>(lesser)].dropped = true;
        clash = true;
      }
    }
    if (clash) {
      // Messages of the dropped frame may now belong to another proposal, so takenBy must be
      // renewed before the next build and the report.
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
      // This is what the traffic showed, while response is what the frame was stored with; they
      // differ when the check refused the link.
      if (answeredBy[p] >= 0) frame.answeredBy = names[static_cast<size_t>(answeredBy[p])];
      frame.notes = proposal.notes;
      for (const std::string& refusal : refusals[p]) frame.notes.push_back(refusal);
      std::map<int, size_t> byConversation;
      for (size_t m = 0; m < messages.size(); ++m) {
        if (takenBy[m] == static_cast<int>(p)) {
          ++byConversation[messages[m].conversation];
          // The sample is the first message in input order that the frame took.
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
      // A message counts as placed only if its single taker got a slot; all others are given a
      // reason, the most specific first.
      if (p >= 0 && placedProposal[static_cast<size_t>(p)]) continue;
      UnplacedMessage unplaced{messages[m].origin, {}};
      if (messages[m].bytes.empty()) {
        unplaced.why = Translate("FrameInference", "no bytes");
      } else if (p == kSeveral) {
        unplaced.why = Translate("FrameInference", "taken by more than one proposed frame");
      } else if (p >= 0) {
        const Proposal& proposal = proposals[static_cast<size_t>(p)];
        // The last refusal is the one that finally kept the frame out; an earlier one may concern
        // only its answer link.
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
    // Merges the messages passed over before learning with those left out here; the stable sort
    // keeps their relative order where origins are equal.
    std::stable_sort(
        result.unplaced.begin(), result.unplaced.end(),
        [](const UnplacedMessage& a, const UnplacedMessage& b) { return a.origin < b.origin; });
    return result;
  }
}

// Copies the learned groups with just the frames that keep accepts. A learned group left without
// frames is omitted, and result itself is not changed.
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
    // Two passes keep Receive frames ahead of Send frames, and packing them from slot 0 closes the
    // gaps of rejected ones.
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
      // Runs once all kept frames are in, as the answer may sit in any slot. A response that names
      // a rejected frame is cleared so that it does not point to nothing.
      if (frame->direction == FrameDirection::Receive && frame->immediateResponse[0] != 0 &&
          FindFrameByName(&out, TextOf(frame->immediateResponse)) == nullptr) {
        frame->immediateResponse.fill('\0');
      }
      // The reverse case: a Send frame whose requests were all rejected loses its immediate mark.
      if (frame->direction == FrameDirection::Send && frame->immediateResponseSending &&
          !IsImmediateResponseTarget(&out, TextOf(frame->name))) {
        frame->immediateResponseSending = 0;
      }
    }
    kept.push_back(std::move(out));
  }
  return kept;
}
}  // namespace kora
