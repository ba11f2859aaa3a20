#include "workbench/project_check.h"

#include <algorithm>

#include "model/i18n.h"
#include "model/segment_codec.h"
#include "workbench/frame_matcher.h"

namespace kora {

const char* FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::Ambiguous:
      return "ambiguous";
    case FindingKind::Overlap:
      return "overlap";
    case FindingKind::MayOverlap:
      return "may-overlap";
    case FindingKind::UnusedResponse:
      return "unused-response";
    case FindingKind::MissingResponse:
      return "missing-response";
    case FindingKind::NotAResponse:
      return "not-a-response";
    case FindingKind::NeverMatches:
      return "never-matches";
    case FindingKind::NameTwice:
      return "name-twice";
  }
  return "";
}

namespace {

// Lies outside 0..255, which is why positions are held as int and not as uint8_t.
constexpr int kAnyByte = -1;
// Witness messages longer than this are cut in the text line; the finding
// keeps the whole message.
constexpr size_t kWitnessShown = 48;

FrameName NameOf(const FramePattern& pattern) {
  return {pattern.group, pattern.slot, pattern.groupName, pattern.frameName};
}

Finding NewFinding(FindingKind kind, FrameName frame) {
  Finding finding;
  finding.kind = kind;
  finding.frame = std::move(frame);
  return finding;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The byte each position of the frame's fixed part must hold, or kAnyByte.
std::vector<int> Positions(const FramePattern& pattern) {
  std::vector<int> positions;
  positions.reserve(pattern.fixedLength);
  for (const SegmentPattern& segment : pattern.segments) {
    // Nothing after the first variable segment has a known offset, so the list ends there. Const
    // 02 41 and then three free bytes give {2, 65, -1, -1, -1}.
    if (segment.variable) break;
    if (segment.type == SegmentType::Const) {
      positions.insert(positions.end(), segment.data.begin(), segment.data.end());
    } else {
      positions.insert(positions.end(), segment.length, kAnyByte);
    }
  }
  return positions;
}

// A message both frames take, when there is one. A frame's messages are its
// fixed part, then with a variable length one byte or more of anything; so
// two frames share a message exactly when their lengths allow a common one
// of at least one byte and no position asks for two different bytes.
std::optional<std::vector<uint8_t>> CommonMessage(const FramePattern& a, const FramePattern& b) {
  if (a.unreachable || b.unreachable) return std::nullopt;
  const std::vector<int> pa = Positions(a);
  const std::vector<int> pb = Positions(b);
  size_t length = 0;
  if (!a.variable && !b.variable) {
    if (pa.size() != pb.size()) return std::nullopt;
    length = pa.size();
  } else if (a.variable && b.variable) {
    length = std::max(pa.size(), pb.size()) + 1;
  } else {
    const std::vector<int>& fixed = a.variable ? pb : pa;
    const std::vector<int>& open = a.variable ? pa : pb;
    if (fixed.size() <= open.size()) return std::nullopt;
    length = fixed.size();
  }
  // No capture holds an empty message.
  if (length == 0) return std::nullopt;
  std::vector<uint8_t> message(length, 0x00);
  for (size_t i = 0; i < length; ++i) {
    const int x = i < pa.size() ? pa[i] : kAnyByte;
    const int y = i < pb.size() ? pb[i] : kAnyByte;
    if (x != kAnyByte && y != kAnyByte && x != y) return std::nullopt;
    if (x != kAnyByte) message[i] = static_cast<uint8_t>(x);
    if (y != kAnyByte) message[i] = static_cast<uint8_t>(y);
  }
  return message;
}

std::string WitnessText(const std::vector<uint8_t>& message) {
  if (message.size() <= kWitnessShown)
    return BytesToHexText(message.data(), static_cast<int>(message.size()));
  return Fill(Translate("ProjectCheck", "%1... (%2 bytes)"),
              {BytesToHexText(message.data(), static_cast<int>(kWitnessShown)),
               std::to_string(message.size())});
}

std::string Bytes(uint64_t first, std::optional<uint64_t> last) {
  if (!last) return Fill(Translate("ProjectCheck", "from %MB%1 on"), {std::to_string(first)});
  if (*last == first)
    return Fill(Translate("ProjectCheck", "%MB%1 (1 byte)"), {std::to_string(first)});
  return Fill(Translate("ProjectCheck", "%MB%1..%MB%2 (%3 bytes)"),
              {std::to_string(first), std::to_string(*last), std::to_string(*last - first + 1)});
}

std::string AreaText(const FramePattern& pattern, const AreaSpan& area) {
  // A variable ARRAY takes one byte at least.
  const size_t least = area.arrayBytes + (area.variable ? 1 : 0);
  return Fill(
      area.variable ? Translate("ProjectCheck", "%1/%2 (%3, %4 or more ARRAY bytes)")
      : least == 1  ? Translate("ProjectCheck", "%1/%2 (%3, %4 ARRAY byte)")
                    : Translate("ProjectCheck", "%1/%2 (%3, %4 ARRAY bytes)"),
      {Quoted(pattern.groupName), Quoted(pattern.frameName), area.text, std::to_string(least)});
}

// A half-open range of %MB bytes: 4 fixed bytes from 100 on give start 100 and sureEnd 104, a
// variable ARRAY after them makes sureEnd 105. frame points into the patterns vector, which must
// outlive it.
struct Destination {
  const FramePattern* frame;
  AreaSpan area;
  uint64_t start;
  uint64_t sureEnd;  // one past the last byte every message writes
};

void CheckOverlaps(const std::vector<FramePattern>& patterns, std::vector<Finding>& findings) {
  std::vector<Destination> destinations;
  for (const FramePattern& pattern : patterns) {
    if (pattern.direction != FrameDirection::Receive || pattern.unreachable) continue;
    AreaSpan area = AreaSpanOf(pattern);
    if (!area.start || (area.arrayBytes == 0 && !area.variable)) continue;
    const uint64_t sure = area.arrayBytes + (area.variable ? 1 : 0);
    destinations.push_back({&pattern, area, *area.start, *area.start + sure});
  }
  for (size_t i = 0; i < destinations.size(); ++i) {
    for (size_t j = i + 1; j < destinations.size(); ++j) {
      const Destination& a = destinations[i];
      const Destination& b = destinations[j];
      const uint64_t first = std::max(a.start, b.start);
      Finding finding;
      finding.frame = NameOf(*a.frame);
      finding.other = NameOf(*b.frame);
      finding.firstByte = first;
      if (first < std::min(a.sureEnd, b.sureEnd)) {
        finding.kind = FindingKind::Overlap;
        finding.lastByte = std::min(a.sureEnd, b.sureEnd) - 1;
        finding.text =
            Fill(Translate("ProjectCheck", "Receive frames %1 and %2 write to the same bytes %3"),
                 {AreaText(*a.frame, a.area), AreaText(*b.frame, b.area),
                  Bytes(first, finding.lastByte)});
      } else {
        // A variable length runs on without end; a fixed one ends where it is sure to.
        const std::optional<uint64_t> aEnd =
            a.area.variable ? std::nullopt : std::optional<uint64_t>(a.sureEnd);
        const std::optional<uint64_t> bEnd =
            b.area.variable ? std::nullopt : std::optional<uint64_t>(b.sureEnd);
        std::optional<uint64_t> end;
        if (aEnd && bEnd)
          end = std::min(*aEnd, *bEnd);
        else if (aEnd)
          end = aEnd;
        else if (bEnd)
          end = bEnd;
        if (end && first >= *end) continue;
        finding.kind = FindingKind::MayOverlap;
        if (end) finding.lastByte = *end - 1;
        finding.text =
            Fill(Translate("ProjectCheck",
                           "Receive frames %1 and %2 may overlap %3, by a variable length"),
                 {AreaText(*a.frame, a.area), AreaText(*b.frame, b.area),
                  Bytes(first, finding.lastByte)});
      }
      findings.push_back(std::move(finding));
    }
  }
}

// "0, 3, 5".
std::string PlacesText(const std::vector<int>& places) {
  std::string text;
  for (const int place : places) text += (text.empty() ? "" : ", ") + std::to_string(place);
  return text;
}

// The editor finds a frame by name at its first slot, the module image at
// its last, so an immediate response to such a name may not be the frame
// that the editor shows.
Finding NameFinding(const Project& project, NameGivenTwice&& twice) {
  const Group& group = project.groups[static_cast<size_t>(twice.group)];
  const std::string groupName = TextOf(group.name);
  Finding finding =
      NewFinding(FindingKind::NameTwice, {twice.group, twice.frames ? twice.places.front() : -1,
                                          groupName, twice.frames ? twice.name : ""});
  const std::string times = std::to_string(twice.places.size());
  if (!twice.frames) {
    finding.text = Fill(Translate("ProjectCheck",
                                  "the group name %1 is given %2 times: groups %3 in table "
                                  "order"),
                        {Quoted(twice.name), times, PlacesText(twice.places)});
  } else if (!IsImmediateResponseTarget(&group, twice.name)) {
    finding.text =
        Fill(Translate("ProjectCheck", "group %1: the frame name %2 is given %3 times: slots %4"),
             {Quoted(groupName), Quoted(twice.name), times, PlacesText(twice.places)});
  } else {
    finding.text = Fill(
        Translate("ProjectCheck",
                  "group %1: the frame name %2 is given %3 times: slots %4; an immediate response "
                  "%2 is the frame in slot %5, the last, as the module takes it"),
        {Quoted(groupName), Quoted(twice.name), times, PlacesText(twice.places),
         std::to_string(twice.places.back())});
  }
  finding.places = std::move(twice.places);
  return finding;
}

void CheckResponses(const Group& group, int index, std::vector<Finding>& findings) {
  const std::string groupName = TextOf(group.name);
  const auto name = [&](int slot) {
    return FrameName{index, slot, groupName, TextOf(group.frames[static_cast<size_t>(slot)]->name)};
  };
  for (int slot = 0; slot < kFrameSlots; ++slot) {
    const std::optional<Frame>& frame = group.frames[static_cast<size_t>(slot)];
    if (!frame) continue;
    const std::string frameName = TextOf(frame->name);
    const bool named = IsImmediateResponseTarget(&group, frameName);
    if (frame->direction == FrameDirection::Send && frame->immediateResponseSending != 0 &&
        (!named || ImmediateResponseFrame(&group, frameName) != &*frame)) {
      Finding finding = NewFinding(FindingKind::UnusedResponse, name(slot));
      finding.text = Fill(
          named ? Translate("ProjectCheck",
                            "group %1: Send frame %2 is for immediate response sending, but a "
                            "later frame of its name answers in its place")
                : Translate("ProjectCheck",
                            "group %1: Send frame %2 is for immediate response sending, but no "
                            "Receive frame names it"),
          {Quoted(groupName), Quoted(frameName)});
      findings.push_back(std::move(finding));
    }
    if (frame->direction != FrameDirection::Receive) continue;
    const std::string response = TextOf(frame->immediateResponse);
    if (response.empty()) continue;
    const Frame* target = ImmediateResponseFrame(&group, response);
    if (!target) {
      Finding finding = NewFinding(FindingKind::MissingResponse, name(slot));
      finding.text = Fill(
          Translate("ProjectCheck",
                    "group %1: Receive frame %2 names the immediate response %3, which does not "
                    "exist"),
          {Quoted(groupName), Quoted(frameName), Quoted(response)});
      findings.push_back(std::move(finding));
    } else if (target->direction != FrameDirection::Send || target->immediateResponseSending == 0) {
      Finding finding = NewFinding(FindingKind::NotAResponse, name(slot));
      finding.text =
          Fill(Translate("ProjectCheck",
                         "group %1: Receive frame %2 names %3 as its immediate response, "
                         "which is not a Send frame for immediate response sending"),
               {Quoted(groupName), Quoted(frameName), Quoted(response)});
      findings.push_back(std::move(finding));
    }
  }
}

}  // namespace

std::vector<Finding> CheckProject(const Project& project) {
  const std::vector<FramePattern> patterns = CompilePatterns(project);
  std::vector<Finding> findings;
  std::vector<NameGivenTwice> names = NamesGivenTwice(project);
  auto name = names.begin();
  for (int g = 0; g < project.groupCount(); ++g) {
    for (; name != names.end() && name->group == g; ++name)
      findings.push_back(NameFinding(project, std::move(*name)));
    std::vector<const FramePattern*> receive;
    for (const FramePattern& pattern : patterns) {
      if (pattern.group != g) continue;
      if (pattern.unreachable && !pattern.segments.empty()) {
        Finding finding = NewFinding(FindingKind::NeverMatches, NameOf(pattern));
        finding.text = Fill(
            Translate("ProjectCheck",
                      "group %1: frame %2 has segments after a variable length, so it takes no "
                      "message"),
            {Quoted(pattern.groupName), Quoted(pattern.frameName)});
        findings.push_back(std::move(finding));
      }
      if (pattern.direction == FrameDirection::Receive) receive.push_back(&pattern);
    }
    for (size_t i = 0; i < receive.size(); ++i) {
      for (size_t j = i + 1; j < receive.size(); ++j) {
        std::optional<std::vector<uint8_t>> message = CommonMessage(*receive[i], *receive[j]);
        if (!message) continue;
        Finding finding = NewFinding(FindingKind::Ambiguous, NameOf(*receive[i]));
        finding.other = NameOf(*receive[j]);
        finding.text =
            Fill(Translate("ProjectCheck",
                           "group %1: Receive frames %2 and %3 both take the message %4"),
                 {Quoted(receive[i]->groupName), Quoted(receive[i]->frameName),
                  Quoted(receive[j]->frameName), WitnessText(*message)});
        finding.message = std::move(*message);
        findings.push_back(std::move(finding));
      }
    }
    CheckResponses(project.groups[static_cast<size_t>(g)], g, findings);
  }
  CheckOverlaps(patterns, findings);
  return findings;
}

std::vector<std::string> FindingTexts(const Project& project) {
  std::vector<std::string> texts;
  for (Finding& finding : CheckProject(project)) texts.push_back(std::move(finding.text));
  return texts;
}

}  // namespace kora
