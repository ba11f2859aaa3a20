#include "image/project_diff.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdio>

#include "image/project_json.h"
#include "model/i18n.h"
#include "model/project_texts.h"

namespace kora {

namespace {

std::string SlotText(int slot) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", slot);
  return number;
}

std::string FrameLabel(const Frame& frame, int slot) {
  return Fill(Translate("Differences", "frame %1 %2"), {SlotText(slot), TextOf(frame.name)});
}

std::string DataHex(const Segment& segment) {
  const std::string hex = SegmentDataHex(segment);
  return hex.empty() ? Translate("Differences", "(none)") : hex;
}

// A code without a name falls back to its number, so two different unnamed codes still give two
// different texts and are reported.
std::string TypeName(SegmentType type) {
  const char* name = NameOfCode(kSegmentTypeNames, static_cast<uint16_t>(type));
  return name != nullptr ? name : std::to_string(static_cast<unsigned>(type));
}

// A report names only the two stored formats; 0 is shown as its number.
std::string FormatName(uint16_t format) {
  // Skipping the table's first entry is what leaves 0 without a name, so this depends on the order
  // of kDataFormatNames.
  const char* name = NameOfCode(std::span(kDataFormatNames).subspan(1), format);
  return name != nullptr ? name : std::to_string(format);
}

std::string DirectionName(FrameDirection direction) {
  const std::string word = DirectionWord(static_cast<uint16_t>(direction));
  return word.empty() ? std::to_string(static_cast<unsigned>(direction)) : word;
}

// Quotation marks inside the text are not escaped: the result is for reading, not for parsing.
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A name, area or immediate-response field as the diff shows it: its text, and
// its 18 bytes too when they hold more than the text (bytes behind the
// terminator), so that two fields differing there do not pass for the same.
std::string FieldText(const FixedText& field) {
  const std::string text = TextOf(field);
  // Rebuilds the field as it would be if it held its text and zeros alone. A field of "AB", a
  // terminator and a leftover "C" differs from that, so its bytes are added; "AB" followed by
  // zeros is shown as text only.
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

  // A field of a part; what is the field's name, translated in the line.
  void Field(const std::string& where, const char* what, const std::string& a,
             const std::string& b) {
    if (a == b) return;
    found_.push_back(ValueDifference(
        where, what,
        Fill(Translate("Differences", "%1: %2"), {where, Translate("Differences", what)}), a, b));
  }
  // A field of the whole project, or a basic parameter ("parameters.ttl").
  void Value(const char* key, const std::string& a, const std::string& b) {
    if (a == b) return;
    const std::string name = key;
    const size_t dot = name.find('.');
    found_.push_back(ValueDifference(dot == std::string::npos ? "" : name.substr(0, dot),
                                     dot == std::string::npos ? name : name.substr(dot + 1),
                                     Translate("Differences", key), a, b));
  }
  // A part one side alone holds; kind says what it is ("group", "frame", "segment").
  void OnlyIn(const std::string& where, const char* kind, bool inA) {
    Difference difference{
        where, kind, std::nullopt, std::nullopt,
        Fill(Translate("Differences", "%1: only in %2"), {where, inA ? nameA_ : nameB_})};
    (inA ? difference.a : difference.b) = where;
    found_.push_back(std::move(difference));
  }
  void Moved(const std::string& where, int from, int to) {
    found_.push_back({where, "slot", SlotText(from), SlotText(to),
                      Fill(Translate("Differences", "%1: moved from slot %2 to %3"),
                           {where, SlotText(from), SlotText(to)})});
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
  // A parameter reads "parameters.ttl" in kora's words; the editor names it
  // as the Basic Parameters dialog does.
  const auto value = [&](const char* name, const std::string& x, const std::string& y) {
    diff.Value(name, x, y);
  };
  const auto number = [&](const char* name, uint16_t x, uint16_t y) {
    value(name, std::to_string(x), std::to_string(y));
  };
  value(QT_TRANSLATE_NOOP("Differences", "parameters.ipAddress"), DottedQuadText(p.ipAddress),
        DottedQuadText(q.ipAddress));
  number(QT_TRANSLATE_NOOP("Differences", "parameters.hsStationNo"), p.hsStationNo, q.hsStationNo);
  value(QT_TRANSLATE_NOOP("Differences", "parameters.subnetMask"), DottedQuadText(p.subnetMask),
        DottedQuadText(q.subnetMask));
  number(QT_TRANSLATE_NOOP("Differences", "parameters.ttl"), p.ttl, q.ttl);
  number(QT_TRANSLATE_NOOP("Differences", "parameters.retryLimit"), p.retryLimit, q.retryLimit);
  number(QT_TRANSLATE_NOOP("Differences", "parameters.connectionWaitTimeout"),
         p.connectionWaitTimeout, q.connectionWaitTimeout);
  number(QT_TRANSLATE_NOOP("Differences", "parameters.disconnectionWaitTimeout"),
         p.disconnectionWaitTimeout, q.disconnectionWaitTimeout);
  number(QT_TRANSLATE_NOOP("Differences", "parameters.rxWaitTimeout"), p.rxWaitTimeout,
         q.rxWaitTimeout);
  number(QT_TRANSLATE_NOOP("Differences", "parameters.connectionNo"), p.connectionNo,
         q.connectionNo);
  value(QT_TRANSLATE_NOOP("Differences", "parameters.media"), MediaText(a.linkType, p.media),
        MediaText(b.linkType, q.media));
  value(QT_TRANSLATE_NOOP("Differences", "parameters.gateway"), DottedQuadText(p.gateway),
        DottedQuadText(q.gateway));
}

void DiffSegment(const std::string& where, const Segment& s, const Segment& t, Differences& diff) {
  diff.Field(where, QT_TRANSLATE_NOOP("Differences", "type"), TypeName(s.type), TypeName(t.type));
  diff.Field(where, QT_TRANSLATE_NOOP("Differences", "format"), FormatName(s.format),
             FormatName(t.format));
  const auto size = [](const Segment& segment) {
    return segment.size == kVariableSize ? std::string("FFFF") : std::to_string(segment.size);
  };
  diff.Field(where, QT_TRANSLATE_NOOP("Differences", "size"), size(s), size(t));
  if (s.data != t.data) {
    diff.Field(where, QT_TRANSLATE_NOOP("Differences", "data"), DataHex(s), DataHex(t));
  }
}

void DiffFrame(const std::string& where, const Frame& f, const Frame& g, Differences& diff) {
  diff.Field(where, QT_TRANSLATE_NOOP("Differences", "name"), FieldText(f.name), FieldText(g.name));
  diff.Field(where, QT_TRANSLATE_NOOP("Differences", "direction"), DirectionName(f.direction),
             DirectionName(g.direction));
  diff.Field(where, QT_TRANSLATE_NOOP("Differences", "immediateResponseSending"),
             std::to_string(f.immediateResponseSending),
             std::to_string(g.immediateResponseSending));
  diff.Field(where, QT_TRANSLATE_NOOP("Differences", "area"), FieldText(f.area), FieldText(g.area));
  diff.Field(where, QT_TRANSLATE_NOOP("Differences", "immediateResponse"),
             FieldText(f.immediateResponse), FieldText(g.immediateResponse));
  for (int k = 0; k < kSegmentsPerFrame; ++k) {
    const Segment& s = f.segments[static_cast<size_t>(k)];
    const Segment& t = g.segments[static_cast<size_t>(k)];
    const std::string at =
        Fill(Translate("Differences", "%1, segment %2"), {where, std::to_string(k + 1)});
    const bool inA = s.type != SegmentType::None;
    const bool inB = t.type != SegmentType::None;
    if (inA != inB) {
      diff.OnlyIn(at, "segment", inA);
    } else if (inA) {
      DiffSegment(at, s, t, diff);
    }
  }
}

// Which frame of b each slot of a meets: by name first, so that a frame that
// moved to another slot (a Receive frame inserted before it) is told as a
// move; a frame left without a namesake meets the one of its direction left
// in its slot, as a renamed frame does. By slot alone, every slot meets the same slot.
std::array<int, kFrameSlots> MeetFrames(const Group& a, const Group& b, bool bySlot) {
  std::array<int, kFrameSlots> meets;
  meets.fill(-1);
  std::array<bool, kFrameSlots> taken{};
  const auto frameAt = [](const Group& group, int slot) -> const std::optional<Frame>& {
    return group.frames[static_cast<size_t>(slot)];
  };
  if (!bySlot) {
    for (int j = 0; j < kFrameSlots; ++j) {
      if (!frameAt(a, j)) continue;
      const std::string name = TextOf(frameAt(a, j)->name);
      for (int k = 0; k < kFrameSlots; ++k) {
        if (!taken[static_cast<size_t>(k)] && frameAt(b, k) &&
            TextOf(frameAt(b, k)->name) == name) {
          meets[static_cast<size_t>(j)] = k;
          taken[static_cast<size_t>(k)] = true;
          break;
        }
      }
    }
  }
  for (int j = 0; j < kFrameSlots; ++j) {
    if (frameAt(a, j) && meets[static_cast<size_t>(j)] < 0 && frameAt(b, j) &&
        !taken[static_cast<size_t>(j)] &&
        (bySlot || frameAt(a, j)->direction == frameAt(b, j)->direction)) {
      meets[static_cast<size_t>(j)] = j;
      taken[static_cast<size_t>(j)] = true;
    }
  }
  return meets;
}

void DiffGroup(const std::string& where, const Group& a, const Group& b, LinkType linkType,
               bool bySlot, Differences& diff) {
  const auto conversion = [](uint16_t value) {
    return value == kAsciiConversionSet
               ? Translate("Differences", "set")
               : Fill(Translate("Differences", "none (%1)"), {std::to_string(value)});
  };
  diff.Field(where, QT_TRANSLATE_NOOP("Differences", "name"), FieldText(a.name), FieldText(b.name));
  if (a.asciiConversion != b.asciiConversion) {
    diff.Field(where, QT_TRANSLATE_NOOP("Differences", "asciiConversion"),
               conversion(a.asciiConversion), conversion(b.asciiConversion));
  }
  // Only the KORAX layout carries the reserved word.
  if (linkType == LinkType::Korax) {
    diff.Field(where, QT_TRANSLATE_NOOP("Differences", "reserved"), std::to_string(a.reserved),
               std::to_string(b.reserved));
  }
  const std::array<int, kFrameSlots> meets = MeetFrames(a, b, bySlot);
  std::array<bool, kFrameSlots> met{};
  for (int k : meets) {
    if (k >= 0) met[static_cast<size_t>(k)] = true;
  }
  const auto label = [&where](const Frame& frame, int slot) {
    return Fill(Translate("Differences", "%1, %2"), {where, FrameLabel(frame, slot)});
  };
  for (int j = 0; j < kFrameSlots; ++j) {
    const auto& g = b.frames[static_cast<size_t>(j)];
    // A frame added in this slot is told before the one that moved out of it.
    if (g && !met[static_cast<size_t>(j)]) diff.OnlyIn(label(*g, j), "frame", false);
    const auto& f = a.frames[static_cast<size_t>(j)];
    if (!f) continue;
    const int k = meets[static_cast<size_t>(j)];
    if (k < 0) {
      diff.OnlyIn(label(*f, j), "frame", true);
      continue;
    }
    if (k != j) {
      diff.Moved(Fill(Translate("Differences", "%1, frame %2"), {where, TextOf(f->name)}), j, k);
    }
    DiffFrame(label(*f, j), *f, *b.frames[static_cast<size_t>(k)], diff);
  }
}

// Groups meet by the text of their names, in table order; a name that stands
// twice meets its second namesake. The order of the group table is part of
// the project (and of its file), so groups that meet in another order are a
// difference too.
void DiffGroups(const Project& a, const Project& b, bool bySlot, Differences& diff) {
  std::vector<bool> matched(b.groups.size(), false);
  std::vector<size_t> meeting;  // b's index of each group of a that met one
  const LinkType linkType = a.linkType == LinkType::Korax || b.linkType == LinkType::Korax
                                ? LinkType::Korax
                                : LinkType::Kora;
  const auto label = [](const Group& group) {
    return Fill(Translate("Differences", "group %1"), {Quoted(TextOf(group.name))});
  };
  for (const Group& group : a.groups) {
    size_t found = b.groups.size();
    for (size_t i = 0; i < b.groups.size() && found == b.groups.size(); ++i) {
      if (!matched[i] && TextOf(b.groups[i].name) == TextOf(group.name)) found = i;
    }
    if (found == b.groups.size()) {
      diff.OnlyIn(label(group), "group", true);
      continue;
    }
    matched[found] = true;
    meeting.push_back(found);
    DiffGroup(label(group), group, b.groups[found], linkType, bySlot, diff);
  }
  if (!std::is_sorted(meeting.begin(), meeting.end())) {
    const auto order = [](const Project& project) {
      std::string names;
      for (const Group& group : project.groups) {
        names += (names.empty() ? "" : ", ") + Quoted(TextOf(group.name));
      }
      return names;
    };
    diff.Value(QT_TRANSLATE_NOOP("Differences", "group order"), order(a), order(b));
  }
  for (size_t i = 0; i < b.groups.size(); ++i) {
    if (!matched[i]) diff.OnlyIn(label(b.groups[i]), "group", false);
  }
}

}  // namespace

Difference ValueDifference(std::string where, std::string what, const std::string& key,
                           std::string a, std::string b) {
  std::string text = Fill(Translate("Differences", "%1: %2 -> %3"), {key, a, b});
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
    diff.Value(QT_TRANSLATE_NOOP("Differences", "linkType"), LinkTypeName(a.linkType),
               LinkTypeName(b.linkType));
  }
  if (parts.parameters) DiffParameters(a, b, diff);
  if (parts.groups) DiffGroups(a, b, parts.bySlot, diff);
  return std::move(diff.found());
}

}  // namespace kora
