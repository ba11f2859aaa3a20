/*
 * Carries out the group and frame commands on the project model, putting its questions and
 * messages through the Prompter. A group command is checked by MayOpenGroupDialog, filled in by
 * OpenGroupForm and written by StoreGroup, all three reading the operation and the group from the
 * Selection. Deletions change nothing until the last question is answered with OK. FindFrames
 * lists matches by group and then slot, the order that NextPlace needs to step through them.
 */
#include "app/group_commands.h"

#include <algorithm>
#include <cctype>

#include "editor/frame_editor.h"
#include "model/frame_info.h"
#include "model/i18n.h"
#include "model/name_check.h"
#include "model/segment_codec.h"

namespace kora {

namespace {

void ShowError(Prompter& prompter, const std::string& text) {
  prompter.Show(ProgramError(text));
}

Answer AskQuestion(Prompter& prompter, const std::string& text, MessageButtons buttons) {
  return prompter.Ask({MessageIcon::Question, kProgramTitle, text}, buttons);
}

}  // namespace

bool MayOpenGroupDialog(const Project& project, const Selection& selection, Prompter& prompter) {
  switch (selection.operation) {
    case EditOperation::AddGroup:
      if (project.groupCount() >= kMaxGroups) {
        ShowError(prompter, Translate("Groups", "Editing Error : Can't add group!"));
        return false;
      }
      return true;
    case EditOperation::EditGroup:
      return project.group(selection.selectedGroup) != nullptr;
    default:
      return false;
  }
}

GroupForm OpenGroupForm(const Project& project, const Selection& selection) {
  GroupForm form;
  if (selection.operation != EditOperation::EditGroup) return form;
  if (const Group* group = project.group(selection.selectedGroup)) {
    form.name = TextOf(group->name);
    // Only the exact set value shows as on; any other stored value shows as off and becomes
    // kAsciiConversionNone if the form is stored that way.
    form.asciiConversion = group->asciiConversion == kAsciiConversionSet;
  }
  return form;
}

bool StoreGroup(Project& project, Selection& selection, const GroupForm& form, Prompter& prompter) {
  const bool adding = selection.operation == EditOperation::AddGroup;
  if (!adding && project.group(selection.selectedGroup) == nullptr) return false;
  if (adding && project.groupCount() >= kMaxGroups) return false;

  // The name is checked against every group but the place it will take.
  const int listSelection = selection.selectedGroup;
  // With three groups the new one gets place 3, an index no existing group has, so the name is
  // compared with all three. A rejected name puts the old index back.
  if (adding) selection.selectedGroup = project.groupCount();
  if (!ValidateName(form.name, NameKind::Group, project, selection, prompter)) {
    selection.selectedGroup = listSelection;
    return false;
  }

  Group group;
  if (!adding) {
    // The group is moved out with its frames and its emptied entry erased, so that it is then
    // placed among the others only. Renaming A to M in A, F, Z leaves F, Z and puts M at index 1,
    // which becomes the selection.
    group = std::move(project.groups[static_cast<size_t>(selection.selectedGroup)]);
    project.groups.erase(project.groups.begin() + selection.selectedGroup);
  }
  SetText(group.name, form.name);
  group.asciiConversion = form.asciiConversion ? kAsciiConversionSet : kAsciiConversionNone;
  selection.selectedGroup = InsertGroupInOrder(project, std::move(group));
  project.modified = true;
  return true;
}

bool DeleteSelectedGroup(Project& project, Selection& selection, Prompter& prompter) {
  const Group* group = project.group(selection.selectedGroup);
  if (group == nullptr) return false;
  const std::string text =
      Fill(Translate("Groups", "Delete selected group[%1]?"), {TextOf(group->name)});
  if (AskQuestion(prompter, text, MessageButtons::OkCancel) != Answer::Ok) return false;
  RemoveGroup(project, selection, selection.selectedGroup);
  return true;
}

int DeleteFrame(Project& project, const Selection& selection, FrameList list, int caretRow,
                Prompter& prompter) {
  Group* group = project.group(selection.selectedGroup);
  if (group == nullptr) return -1;
  if (caretRow < 0) {
    ShowError(prompter, Translate("Groups", "There is no selected frame."));
    return -1;
  }
  if (IsAddRow(group, list, caretRow)) return -1;
  const int slot = SlotOf(group, list, caretRow);
  if (slot < 0 || slot >= kFrameSlots || !group->frames[static_cast<size_t>(slot)]) return -1;
  const Frame& frame = *group->frames[static_cast<size_t>(slot)];
  const std::string name = TextOf(frame.name);

  if (AskQuestion(prompter, Fill(Translate("Groups", "Delete selected frame[%1]?"), {name}),
                  MessageButtons::OkCancel) != Answer::Ok) {
    return -1;
  }
  // This has to come before RemoveFrame, while the reference into the slot still holds. Refusing
  // this second question keeps the frame as well.
  if (list == FrameList::Send && frame.immediateResponseSending != 0 &&
      IsImmediateResponseTarget(group, name)) {
    if (!ConfirmImmediateResponseChange(prompter, ClearImmediateResponseQuestion(name))) return -1;
    ClearImmediateResponse(group, name);
  }
  RemoveFrame(group, slot);
  return slot;
}

namespace {

// The bytes of HEX pairs, with or without spaces between them; none when the
// text is not that.
std::optional<std::vector<uint8_t>> HexBytesOf(const std::string& text) {
  std::string pairs;
  for (char c : text) {
    if (c != ' ') pairs += c;
  }
  std::vector<uint8_t> bytes;
  // A text of spaces alone is empty by now and counts as no HEX, since an empty pattern would
  // match any CONST segment that has data. The text "02 41" becomes 0241 and gives the bytes 02
  // and 41.
  if (pairs.empty() || HexTextToBytes(pairs, bytes) == 0) return std::nullopt;
  return bytes;
}

bool HoldsBytes(const Frame& frame, const std::vector<uint8_t>& bytes) {
  for (const Segment& segment : frame.segments) {
    if (segment.type != SegmentType::Const) continue;
    // Only the bytes in use count: size 3 over a buffer of 10 searches the first 3. Each segment
    // is searched alone, so a pattern that runs across two segments isn't found.
    const size_t size = std::min<size_t>(segment.size, segment.data.size());
    const auto end = segment.data.begin() + static_cast<std::ptrdiff_t>(size);
    if (std::search(segment.data.begin(), end, bytes.begin(), bytes.end()) != end) return true;
  }
  return false;
}

std::string Lower(std::string text) {
  // std::tolower takes no negative character values, which a plain char above 127 may be, hence
  // the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<FramePlace> FindFrames(const Project& project, const std::string& text) {
  std::vector<FramePlace> places;
  if (text.empty()) return places;
  const std::optional<std::vector<uint8_t>> bytes = HexBytesOf(text);
  const std::string needle = Lower(text);
  for (int g = 0; g < project.groupCount(); ++g) {
    const Group& group = project.groups[static_cast<size_t>(g)];
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame) continue;
      // The text is tried both ways: 41 finds a frame named Tx41 and one with the byte 41 in its
      // CONST data. A frame that fits both is listed once.
      if (Lower(TextOf(frame->name)).find(needle) != std::string::npos ||
          (bytes && HoldsBytes(*frame, *bytes))) {
        places.push_back({g, slot});
      }
    }
  }
  return places;
}

std::optional<FramePlace> NextPlace(const std::vector<FramePlace>& places, FramePlace from) {
  if (places.empty()) return std::nullopt;
  for (const FramePlace& place : places) {
    // The starting place need not be in the list: the default one, -1 and -1, gives the first
    // match. With matches at (0,2) and (1,0), the first leads to the second and the second leads
    // round to the first.
    if (place.group > from.group || (place.group == from.group && place.slot > from.slot)) {
      return place;
    }
  }
  return places.front();
}

int MoveFrameInList(Group* group, int slot, int step) {
  if (group == nullptr || slot < 0 || slot >= kFrameSlots || (step != -1 && step != 1)) return -1;
  const int to = slot + step;
  if (to < 0 || to >= kFrameSlots) return -1;
  auto& frames = group->frames;
  auto& here = frames[static_cast<size_t>(slot)];
  auto& there = frames[static_cast<size_t>(to)];
  // Frames fill the slots from the first; a list ends where the direction changes.
  if (!here || !there || here->direction != there->direction) return -1;
  std::swap(here, there);
  return to;
}

EditOperation FrameEditorOperation(const Project& project, const Selection& selection,
                                   FrameList list, int selectedRow) {
  const Group* group = project.group(selection.selectedGroup);
  if (group == nullptr || selectedRow < 0) return EditOperation::None;
  if (list != FrameList::Receive && list != FrameList::Send) return EditOperation::None;
  if (IsAddRow(group, list, selectedRow)) {
    if (list == FrameList::Send) return EditOperation::NewSendFrame;
    // Receive frames stand before Send frames in the slots, so with Send frames present a new
    // Receive frame has to go in ahead of them, not at the end.
    return CountFrames(group, FrameDirection::Send) > 0 ? EditOperation::InsertReceiveFrame
                                                        : EditOperation::NewReceiveFrame;
  }
  return list == FrameList::Receive ? EditOperation::EditReceiveFrame
                                    : EditOperation::EditSendFrame;
}

}  // namespace kora
