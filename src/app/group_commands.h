// The group and frame-list commands of the main window, without the window:
// the group table is the group list, in the same order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/prompter.h"

namespace kora {

// Whether the Edit Group dialog may open for selection.operation (AddGroup or
// EditGroup); refuses a 21st group with a message.
[[nodiscard]] bool MayOpenGroupDialog(const Project& project, const Selection& selection,
                                      Prompter& prompter);

// What the Edit Group dialog shows and returns.
struct GroupForm {
  std::string name;
  bool asciiConversion = false;
  bool operator==(const GroupForm&) const = default;
};

// The form on opening: the selected group for EditGroup, empty for AddGroup.
GroupForm OpenGroupForm(const Project& project, const Selection& selection);

// OK of the Edit Group dialog. True when stored (the group is added or renamed
// in name order, selected, and the project marked modified); false after the
// name check told the user why, with nothing changed.
[[nodiscard]] bool StoreGroup(Project& project, Selection& selection, const GroupForm& form,
                              Prompter& prompter);

// Asks whether to delete the selected group and removes it on OK. True when
// the project changed.
[[nodiscard]] bool DeleteSelectedGroup(Project& project, Selection& selection, Prompter& prompter);

// Deletes the frame at caretRow (-1: none) of the list after confirmation and
// returns the freed slot, or -1 when nothing was deleted.
[[nodiscard]] int DeleteFrame(Project& project, const Selection& selection, FrameList list,
                              int caretRow, Prompter& prompter);

// Where a frame is: its group and its slot.
struct FramePlace {
  int group = -1;
  int slot = -1;
  bool operator==(const FramePlace&) const = default;
};

// Every frame whose name holds the text (in any case), or whose CONST data holds
// the bytes that the text gives as HEX pairs (spaces allowed: "02 41"), in the
// order of the groups and then of the slots.
std::vector<FramePlace> FindFrames(const Project& project, const std::string& text);
// The first place after `from` in that order, from the first one again after
// the last; none when there is none.
std::optional<FramePlace> NextPlace(const std::vector<FramePlace>& places, FramePlace from);

// Swaps the frame at the slot with its neighbour in its own list (-1 up, +1
// down); Receive frames stay before Send frames. The new slot, or -1 when the
// frame is at the end of its list already.
int MoveFrameInList(Group* group, int slot, int step);

// The frame editor operation for the selected row of the list, or None when
// nothing may be opened (no group, no row).
EditOperation FrameEditorOperation(const Project& project, const Selection& selection,
                                   FrameList list, int selectedRow);

}  // namespace kora
