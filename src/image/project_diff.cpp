#include "image/project_diff.h"

#include <algorithm>
#include <cstdio>

#include "image/project_json.h"
#include "model/project_texts.h"

namespace kora {

namespace {

std::string FrameLabel(const Frame& frame, int slot) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", slot);
  return std::string("frame ") + number + " " + TextOf(frame.name);
}

std::string DataHex(const Segment& segment) {
  const std::string hex = SegmentDataHex(segment);
  return hex.empty() ? "(none)" : hex;
}

std::string TypeName(SegmentType type) {
  const char* name = NameOfCode(kSegmentTypeNames, static_cast<uint16_t>(type));
  return name != nullptr ? name : std::to_string(static_cast<unsigned>(type));
}

// A report names only the two stored formats; 0 is shown as its number.
std::string FormatName(uint16_t format) {
  const char* name = NameOfCode(std::span(kDataFormatNames).subspan(1), format);
  return name != nullptr ? name : std::to_string(format);
}

std::string DirectionName(FrameDirection direction) {
  const std::string word = DirectionWord(static_cast<uint16_t>(direction));
  return word.empty() ? std::to_string(static_cast<unsigned>(direction)) : word;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A name, area or immediate-response field as the diff shows it: its text, and
// its 18 bytes too when they hold more than the text (bytes behind the
// terminator), so that two fields differing there do not pass for the same.
std::string FieldText(const FixedText& field) {
  const std::string text = TextOf(field);
  FixedText plain{};
  std::copy(text.begin(), text.end(), plain.begin());
  if (field == plain) return Quoted(text);
  return Quoted(text) + " (bytes " + FieldHex(field) + ")";
}

// --- diff

class Differences {
 public:
  Differences(std::string nameA, std::string nameB)
      : nameA_(std::move(nameA)), nameB_(std::move(nameB)) {}

  // A field of a part: "WHERE: WHAT: A -> B".
  void Field(const std::string& where, const std::string& what, const std::string& a,
             const std::string& b) {
    if (a != b) found_.push_back(ValueDifference(where, what, where + ": " + what, a, b));
  }
  // A basic parameter: "parameters.WHAT: A -> B".
  void Parameter(const std::string& what, const std::string& a, const std::string& b) {
    if (a != b) found_.push_back(ValueDifference("parameters", what, "parameters." + what, a, b));
  }
  // A field of the whole project: "WHAT: A -> B".
  void Top(const std::string& what, const std::string& a, const std::string& b) {
    if (a != b) found_.push_back(ValueDifference("", what, what, a, b));
  }
  void OnlyIn(const std::string& where, const std::string& kind, bool inA) {
    Difference difference{where, kind, std::nullopt, std::nullopt,
                          where + ": only in " + (inA ? nameA_ : nameB_)};
    (inA ? difference.a : difference.b) = where;
    found_.push_back(std::move(difference));
  }
  std::vector<Difference>& found() { return found_; }

 private:
  std::string nameA_;
  std::string nameB_;
  std::vector<Difference> found_;
};

void DiffParameters(const Project& a, const Project& b, Differences& diff) {
  const BasicParameters& p = a.parameters;
  const BasicParameters& q = b.parameters;
  const auto number = [&](const char* name, uint16_t x, uint16_t y) {
    diff.Parameter(name, std::to_string(x), std::to_string(y));
  };
  diff.Parameter("ipAddress", DottedQuadText(p.ipAddress), DottedQuadText(q.ipAddress));
  number("hsStationNo", p.hsStationNo, q.hsStationNo);
  diff.Parameter("subnetMask", DottedQuadText(p.subnetMask), DottedQuadText(q.subnetMask));
  number("ttl", p.ttl, q.ttl);
  number("retryLimit", p.retryLimit, q.retryLimit);
  number("connectionWaitTimeout", p.connectionWaitTimeout, q.connectionWaitTimeout);
  number("disconnectionWaitTimeout", p.disconnectionWaitTimeout, q.disconnectionWaitTimeout);
  number("rxWaitTimeout", p.rxWaitTimeout, q.rxWaitTimeout);
  number("connectionNo", p.connectionNo, q.connectionNo);
  diff.Parameter("media", MediaText(a.linkType, p.media), MediaText(b.linkType, q.media));
  diff.Parameter("gateway", DottedQuadText(p.gateway), DottedQuadText(q.gateway));
}

void DiffSegment(const std::string& where, const Segment& s, const Segment& t, Differences& diff) {
  diff.Field(where, "type", TypeName(s.type), TypeName(t.type));
  diff.Field(where, "format", FormatName(s.format), FormatName(t.format));
  const auto size = [](const Segment& segment) {
    return segment.size == kVariableSize ? std::string("FFFF") : std::to_string(segment.size);
  };
  diff.Field(where, "size", size(s), size(t));
  if (s.data != t.data) diff.Field(where, "data", DataHex(s), DataHex(t));
}

void DiffFrame(const std::string& where, const Frame& f, const Frame& g, Differences& diff) {
  diff.Field(where, "name", FieldText(f.name), FieldText(g.name));
  diff.Field(where, "direction", DirectionName(f.direction), DirectionName(g.direction));
  diff.Field(where, "immediateResponseSending", std::to_string(f.immediateResponseSending),
             std::to_string(g.immediateResponseSending));
  diff.Field(where, "area", FieldText(f.area), FieldText(g.area));
  diff.Field(where, "immediateResponse", FieldText(f.immediateResponse),
             FieldText(g.immediateResponse));
  for (int k = 0; k < kSegmentsPerFrame; ++k) {
    const Segment& s = f.segments[static_cast<size_t>(k)];
    const Segment& t = g.segments[static_cast<size_t>(k)];
    const std::string at = where + ", segment " + std::to_string(k + 1);
    const bool inA = s.type != SegmentType::None;
    const bool inB = t.type != SegmentType::None;
    if (inA != inB) {
      diff.OnlyIn(at, "segment", inA);
    } else if (inA) {
      DiffSegment(at, s, t, diff);
    }
  }
}

void DiffGroup(const std::string& where, const Group& a, const Group& b, LinkType linkType,
               Differences& diff) {
  const auto conversion = [](uint16_t value) {
    return value == kAsciiConversionSet ? std::string("set")
                                        : "none (" + std::to_string(value) + ")";
  };
  diff.Field(where, "name", FieldText(a.name), FieldText(b.name));
  if (a.asciiConversion != b.asciiConversion) {
    diff.Field(where, "asciiConversion", conversion(a.asciiConversion),
               conversion(b.asciiConversion));
  }
  // Only the KORAX layout carries the reserved word.
  if (linkType == LinkType::Korax) {
    diff.Field(where, "reserved", std::to_string(a.reserved), std::to_string(b.reserved));
  }
  for (int j = 0; j < kFrameSlots; ++j) {
    const auto& f = a.frames[static_cast<size_t>(j)];
    const auto& g = b.frames[static_cast<size_t>(j)];
    if (!f && !g) continue;
    const std::string at = where + ", " + FrameLabel(f ? *f : *g, j);
    if (!f || !g) {
      diff.OnlyIn(at, "frame", f.has_value());
    } else {
      DiffFrame(at, *f, *g, diff);
    }
  }
}

// Groups meet by the text of their names, in table order; a name that stands
// twice meets its second namesake. The order of the group table is part of
// the project (and of its file), so groups that meet in another order are a
// difference too.
void DiffGroups(const Project& a, const Project& b, Differences& diff) {
  std::vector<bool> matched(b.groups.size(), false);
  std::vector<size_t> meeting;  // b's index of each group of a that met one
  const LinkType linkType = a.linkType == LinkType::Korax || b.linkType == LinkType::Korax
                                ? LinkType::Korax
                                : LinkType::Kora;
  for (const Group& group : a.groups) {
    const std::string where = "group " + Quoted(TextOf(group.name));
    size_t found = b.groups.size();
    for (size_t i = 0; i < b.groups.size() && found == b.groups.size(); ++i) {
      if (!matched[i] && TextOf(b.groups[i].name) == TextOf(group.name)) found = i;
    }
    if (found == b.groups.size()) {
      diff.OnlyIn(where, "group", true);
      continue;
    }
    matched[found] = true;
    meeting.push_back(found);
    DiffGroup(where, group, b.groups[found], linkType, diff);
  }
  if (!std::is_sorted(meeting.begin(), meeting.end())) {
    const auto order = [](const Project& project) {
      std::string names;
      for (const Group& group : project.groups) {
        names += (names.empty() ? "" : ", ") + Quoted(TextOf(group.name));
      }
      return names;
    };
    diff.Top("group order", order(a), order(b));
  }
  for (size_t i = 0; i < b.groups.size(); ++i) {
    if (!matched[i]) diff.OnlyIn("group " + Quoted(TextOf(b.groups[i].name)), "group", false);
  }
}

}  // namespace

Difference ValueDifference(std::string where, std::string what, std::string key, std::string a,
                           std::string b) {
  std::string text = std::move(key) + ": " + a + " -> " + b;
  return {std::move(where), std::move(what), std::move(a), std::move(b), std::move(text)};
}

std::vector<std::string> DifferenceLines(const std::vector<Difference>& differences) {
  std::vector<std::string> lines;
  lines.reserve(differences.size());
  for (const Difference& difference : differences) lines.push_back(difference.text);
  return lines;
}

std::vector<Difference> ProjectDifferences(const Project& a, const Project& b,
                                           const std::string& nameA, const std::string& nameB,
                                           DiffParts parts) {
  Differences diff(nameA, nameB);
  if (parts.linkType) {
    diff.Top("linkType", a.linkType == LinkType::Korax ? "KORAX" : "KORA",
             b.linkType == LinkType::Korax ? "KORAX" : "KORA");
  }
  if (parts.parameters) DiffParameters(a, b, diff);
  if (parts.groups) DiffGroups(a, b, diff);
  return std::move(diff.found());
}

}  // namespace kora
