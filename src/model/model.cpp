/*
 * Looks up and edits the groups and frames of a project in memory. A group's frames lie in one
 * slot table without gaps, receive frames first and send frames after them; SlotOf, PlaceFrame and
 * RemoveFrame depend on that packing. Frames refer to one another by name, so a caller that
 * renames or removes one must also call RenameImmediateResponse or ClearImmediateResponse. No
 * function here sets Project::modified or Group::frameCount; that is left to the caller.
 */
#include "model/model.h"

#include <algorithm>
#include <cstring>

namespace kora {

std::string TextOf(const FixedText& field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  return std::string(field.begin(), end);
}

void SetText(FixedText& field, std::string_view text) {
  // Clearing first leaves no tail of a longer old text, which the bytewise comparison of records
  // would notice. The text must therefore not be a view of this same field.
  field.fill('\0');
  const size_t n = std::min<size_t>(text.size(), kMaxNameLength);
  std::copy_n(text.begin(), n, field.begin());
}

bool TextEquals(const FixedText& field, std::string_view text) {
  return TextOf(field) == text;
}

// An index out of range, such as the -1 of an empty selection, gives nullptr. The pointer is into
// the vector, so inserting or removing a group may invalidate it.
Group* Project::group(int index) {
  if (index < 0 || index >= groupCount()) return nullptr;
  return &groups[static_cast<size_t>(index)];
}

const Group* Project::group(int index) const {
  if (index < 0 || index >= groupCount()) return nullptr;
  return &groups[static_cast<size_t>(index)];
}

int CountFrames(const Group* group, FrameDirection direction) {
  if (group == nullptr) return 0;
  int count = 0;
  for (int slot = 0; slot < kMaxFramesPerGroup; ++slot) {
    const auto& frame = group->frames[static_cast<size_t>(slot)];
    if (frame && frame->direction == direction) ++count;
  }
  return count;
}

int SlotOf(const Group* group, FrameList list, int row) {
  // Send rows start after the receive frames: with 3 receive frames, send row 2 is slot 5. The row
  // after the last send frame gives the first free slot.
  if (list == FrameList::Send) return CountFrames(group, FrameDirection::Receive) + row;
  return row;
}

std::string EscapedText(std::string_view text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that bytes from 0x80 up give a digit index of 0..15 below; 0xE9 comes out as
    // \xE9. A backslash passes unchanged, so the result cannot be turned back without doubt.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte < 0x7F) || c == '\t') {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0x0F];
    }
  }
  return out;
}

const Frame* FindFrameByName(const Group* group, std::string_view name) {
  if (group == nullptr) return nullptr;
  for (const auto& frame : group->frames) {
    // The first bearer of the name wins here, whereas ImmediateResponseFrame runs on to the last.
    if (frame && TextEquals(frame->name, name)) return &*frame;
  }
  return nullptr;
}

std::vector<NameGivenTwice> NamesGivenTwice(const Project& project) {
  std::vector<NameGivenTwice> found;
  const auto add = [&](int group, bool frames, std::vector<int> places, std::string name) {
    if (places.size() > 1) found.push_back({group, frames, std::move(places), std::move(name)});
  };
  for (int g = 0; g < project.groupCount(); ++g) {
    const Group& group = project.groups[static_cast<size_t>(g)];
    std::vector<int> groups;
    for (int h = 0; h < project.groupCount(); ++h) {
      if (TextOf(project.groups[static_cast<size_t>(h)].name) == TextOf(group.name))
        groups.push_back(h);
    }
    // The list holds at least g itself, so front() exists. Reporting only at the first bearer
    // gives one entry per name: for A, B, A the places {0, 2} are added at g = 0, and g = 2 is
    // passed over. The helper drops names borne once.
    if (groups.front() == g) add(g, false, std::move(groups), TextOf(group.name));
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame) continue;
      std::vector<int> slots;
      for (int other = 0; other < kFrameSlots; ++other) {
        const auto& namesake = group.frames[static_cast<size_t>(other)];
        if (namesake && TextOf(namesake->name) == TextOf(frame->name)) slots.push_back(other);
      }
      if (slots.front() == slot) add(g, true, std::move(slots), TextOf(frame->name));
    }
  }
  return found;
}

const Frame* ImmediateResponseFrame(const Group* group, std::string_view name) {
  if (group == nullptr) return nullptr;
  const Frame* found = nullptr;
  for (const auto& frame : group->frames) {
    if (frame && TextEquals(frame->name, name)) found = &*frame;
  }
  return found;
}

Frame* FindFrameByName(Group* group, std::string_view name) {
  // Casting const away is sound because the caller's group was not const.
  return const_cast<Frame*>(FindFrameByName(static_cast<const Group*>(group), name));
}

bool IsImmediateResponseTarget(const Group* group, std::string_view name) {
  if (group == nullptr) return false;
  for (const auto& frame : group->frames) {
    // Only receive frames count as referring here, while renaming and clearing touch frames of
    // both directions.
    if (frame && frame->direction == FrameDirection::Receive &&
        TextEquals(frame->immediateResponse, name)) {
      return true;
    }
  }
  return false;
}

void RenameImmediateResponse(Group* group, std::string_view oldName, std::string_view newName) {
  if (group == nullptr) return;
  for (auto& frame : group->frames) {
    // An empty oldName would match every frame that has no immediate response.
    if (frame && TextEquals(frame->immediateResponse, oldName)) {
      SetText(frame->immediateResponse, newName);
    }
  }
}

void ClearImmediateResponse(Group* group, std::string_view name) {
  if (group == nullptr) return;
  for (auto& frame : group->frames) {
    if (frame && TextEquals(frame->immediateResponse, name)) frame->immediateResponse.fill('\0');
  }
}

uint16_t FrameDataSize(const Frame* frame) {
  if (frame == nullptr) return 0;
  uint16_t sum = 0;
  for (const auto& segment : frame->segments) {
    if (segment.type == SegmentType::None) continue;
    // One variable segment makes the whole frame variable. Fixed sizes within kMaxSegmentLength
    // add up to at most 8 * 2048 = 16384, so such a sum cannot be mistaken for kVariableSize.
    if (segment.size == kVariableSize) return kVariableSize;
    sum = static_cast<uint16_t>(sum + segment.size);
  }
  return sum;
}

void RemoveGroup(Project& project, Selection& selection, int index) {
  if (index < 0 || index >= project.groupCount()) return;
  project.groups.erase(project.groups.begin() + index);
  // Only clamps: the index stays the same when an earlier group goes, and becomes -1 with the last
  // group.
  if (selection.selectedGroup > project.groupCount() - 1) {
    selection.selectedGroup = project.groupCount() - 1;
  }
}

void RemoveAllGroups(Project& project, Selection& selection) {
  while (project.groupCount() > 0) RemoveGroup(project, selection, 0);
}

void RemoveFrame(Group* group, int slot) {
  if (group == nullptr || slot < 0 || slot >= kFrameSlots) return;
  // Counted before the reset below, while the frame is still in the table. With 5 frames last is
  // 4; removing slot 1 moves slots 2..4 to 1..3.
  const int last =
      CountFrames(group, FrameDirection::Receive) + CountFrames(group, FrameDirection::Send) - 1;
  auto& frames = group->frames;
  frames[static_cast<size_t>(slot)].reset();
  for (int i = slot; i < last && i + 1 < kFrameSlots; ++i) {
    frames[static_cast<size_t>(i)] = std::move(frames[static_cast<size_t>(i + 1)]);
  }
  // A moved-from optional still holds a frame, so without this reset the last slot would go on
  // counting as used.
  if (last >= slot && last < kFrameSlots) frames[static_cast<size_t>(last)].reset();
}

Frame* PlaceFrame(Group* group, EditOperation operation, int slot) {
  if (group == nullptr || slot < 0 || slot >= kFrameSlots) return nullptr;
  auto& frames = group->frames;
  switch (operation) {
    case EditOperation::InsertReceiveFrame:
      // Slot 15 is empty whenever an Add row is offered, so nothing is lost.
      for (int i = kMaxFramesPerGroup - 2; i >= slot; --i) {
        frames[static_cast<size_t>(i + 1)] = std::move(frames[static_cast<size_t>(i)]);
      }
      [[fallthrough]];
    case EditOperation::NewReceiveFrame:
    case EditOperation::NewSendFrame:
      // Replaces whatever the move left in the slot. The new frame's direction is 0, so
      // CountFrames passes over it until the caller sets one.
      frames[static_cast<size_t>(slot)].emplace();
      return &*frames[static_cast<size_t>(slot)];
    case EditOperation::EditReceiveFrame:
    case EditOperation::EditSendFrame: {
      auto& frame = frames[static_cast<size_t>(slot)];
      return frame ? &*frame : nullptr;
    }
    default:
      return nullptr;
  }
}

const char* NameOfCode(std::span<const CodeName> names, uint16_t code) {
  for (const CodeName& entry : names) {
    if (entry.code == code) return entry.name;
  }
  return nullptr;
}

const char* DirectionWord(uint16_t direction) {
  const char* name = NameOfCode(kDirectionNames, direction);
  // Gives "" rather than nullptr, since building a std::string from a null pointer is undefined.
  return name != nullptr ? name : "";
}

const char* LinkTypeName(LinkType linkType) {
  const char* name = NameOfCode(kLinkTypeNames, static_cast<uint16_t>(linkType));
  return name != nullptr ? name : "";
}

std::optional<LinkType> LinkTypeNamed(std::string_view name) {
  for (const CodeName& entry : kLinkTypeNames) {
    if (name == entry.name) return static_cast<LinkType>(entry.code);
  }
  return std::nullopt;
}

}  // namespace kora

namespace kora {

const std::vector<std::string>& MediaNames(LinkType linkType) {
  static const std::vector<std::string> kKora = {"10B-2/5", "10B-T"};
  // The position in this list is the stored code, so reordering it would change what stored
  // projects mean.
  static const std::vector<std::string> kKorax = {"AUTO",        "10M/HALF(AUI)", "10M/FULL",
                                                  "100M/HALF",   "100M/FULL",     "FX/100M/HALF",
                                                  "FX/100M/FULL"};
  return linkType == LinkType::Korax ? kKorax : kKora;
}

std::string MediaName(LinkType linkType, uint16_t media) {
  const auto& names = MediaNames(linkType);
  // Here the code is an index, and 7 or more has no name; the other link type's 0x80 must be
  // compared, not indexed.
  if (linkType == LinkType::Korax) return media < names.size() ? names[media] : "";
  if (media == kKoraMedia10B25) return names[0];
  if (media == kKoraMedia10BT) return names[1];
  return "";
}

int InsertGroupInOrder(Project& project, Group group) {
  std::vector<std::string> names;
  for (const auto& g : project.groups) names.push_back(TextOf(g.name));
  // The list of names is a throwaway copy, used so that groups follow the same order rule as
  // InsertNameInOrder. A selection at or after the place is not moved along.
  const int place = InsertNameInOrder(names, TextOf(group.name));
  project.groups.insert(project.groups.begin() + place, std::move(group));
  return place;
}

int InsertNameInOrder(std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    // The strict comparison puts a name after its equals: "A" added to "A", "B" goes to position
    // 1.
    if (name < names[i]) {
      names.insert(names.begin() + static_cast<std::ptrdiff_t>(i), name);
      return static_cast<int>(i);
    }
  }
  names.push_back(name);
  return static_cast<int>(names.size()) - 1;
}

std::string FreeName(const std::string& name,
                     const std::function<bool(const std::string&)>& taken) {
  if (!taken(name)) return name;
  for (int n = 2;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    // The suffix takes its room from the name: a 16-character name keeps 14 characters before "_2"
    // and 13 before "_10". The loop ends only once taken() refuses a candidate.
    const std::string candidate =
        name.substr(0, static_cast<size_t>(kMaxNameLength) - suffix.size()) + suffix;
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace kora
