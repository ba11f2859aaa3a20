/*
 * Turns the main form's buttons, lists and keys into edits of groups and frames. The request
 * travels in the shared Selection: a handler sets its operation, the group checks or the dialog
 * run while it is set, and it goes back to None before the views are refreshed. Deleting a frame
 * needs no operation, since DeleteFrame gets its list and row as arguments.
 */
#include "app/form_menu_commands.h"

#include <QListWidget>
#include <QMainWindow>

#include "app/edit_group_dialog.h"
#include "app/group_commands.h"
#include "app/project_view.h"

namespace kora {

void FormCommands::AddTo(CommandTable& t) {
  using namespace command;
  t[kEnter] = {[this](Notify) {
                 if (const FrameList list = c_.view.frames.Focused(); list != FrameList::None) {
                   OpenFrameEditor(list);
                 }
               },
               Changes::Yes};
  // On a frame list Insert opens the editor on the selected row, so it starts a new frame only
  // from the add row; on a frame row it edits that frame.
  t[kInsertKey] = {[this](Notify) {
                     if (c_.view.groups.HasFocus()) {
                       RunGroupCommand(EditOperation::AddGroup);
                     } else if (const FrameList list = c_.view.frames.Focused();
                                list != FrameList::None) {
                       OpenFrameEditor(list);
                     }
                   },
                   Changes::Yes};
  t[kEscape] = {[](Notify) {}};
  t[kGroupList] = {[this](Notify notify) {
    if (notify != Notify::SelectionChange) return;
    c_.view.groups.TakeChoice();
    c_.view.frames.Refresh();
    c_.view.info.RefreshAsciiLabel();
    c_.view.info.Refresh();
  }};
  t[kAddGroup] = {[this](Notify) { RunGroupCommand(EditOperation::AddGroup); }, Changes::Yes};
  t[kDeleteGroup] = {[this](Notify) { RunGroupCommand(EditOperation::DeleteGroup); }, Changes::Yes};
  t[kEditGroup] = {[this](Notify) { RunGroupCommand(EditOperation::EditGroup); }, Changes::Yes};
  // A double click is the one notification that reaches the editor and may change the project; a
  // selection or focus change only moves the selection.
  t[kReceiveList] = {[this](Notify notify) { OnFrameList(FrameList::Receive, notify); },
                     Changes::OnDoubleClick};
  t[kSendList] = {[this](Notify notify) { OnFrameList(FrameList::Send, notify); },
                  Changes::OnDoubleClick};
  t[kDeleteKey] = {[this](Notify) { DeleteFocusedFrame(); }, Changes::Yes};
}

void FormCommands::OnFrameList(FrameList list, Notify notify) {
  switch (notify) {
    case Notify::SelectionChange:
      if (c_.view.frames.TakeSelection(list)) c_.view.info.Refresh();
      break;
    case Notify::DoubleClick:
      OpenFrameEditor(list);
      break;
    case Notify::FocusGained:
      if (c_.view.frames.TakeFocus(list)) c_.view.info.Refresh();
      break;
    case Notify::Command:
      break;
  }
}

void FormCommands::OpenFrameEditor(FrameList list) {
  const int row = c_.view.frames.SelectedRow(list);
  if (row < 0) return;
  Project& project = c_.document.project();
  Selection& selection = c_.document.selection();
  // The operation is settled before the selection is written, so a row that can't be opened leaves
  // the selection as it was.
  const EditOperation operation = FrameEditorOperation(project, selection, list, row);
  if (operation == EditOperation::None) return;
  selection.activeList = list;
  selection.selectedRow = row;
  selection.selectedSlot = SlotOf(project.group(selection.selectedGroup), list, row);
  selection.operation = operation;
  const bool stored =
      c_.commands.frameEditor(&c_.window, c_.document.workspace(), c_.document.prompter());
  selection.operation = EditOperation::None;
  if (stored) c_.view.frames.Refresh();
  // The row and slot were written above, so the frame information is refreshed even when the
  // editor stored nothing.
  c_.view.info.Refresh();
}

void FormCommands::DeleteFocusedFrame() {
  const FrameList list = c_.view.frames.Focused();
  if (list == FrameList::None) return;
  Project& project = c_.document.project();
  const int slot = DeleteFrame(project, c_.document.selection(), list,
                               c_.view.frames.List(list).currentRow(), c_.document.prompter());
  // Slot 0 is a valid result, so only a negative one means that nothing was deleted. DeleteFrame
  // leaves the modified mark to its caller.
  if (slot < 0) return;
  project.modified = true;
  c_.view.frames.Refresh();
  c_.view.info.Refresh();
}

void FormCommands::RunGroupCommand(EditOperation operation) {
  Selection& selection = c_.document.selection();
  selection.operation = operation;
  const bool changed = RunGroupOperation();
  selection.operation = EditOperation::None;
  if (!changed) return;
  // StoreGroup sets the mark itself for an added or edited group, so only a deletion is marked
  // here.
  if (operation == EditOperation::DeleteGroup) c_.document.project().modified = true;
  c_.view.RefreshSelection();
}

bool FormCommands::RunGroupOperation() {
  Project& project = c_.document.project();
  Selection& selection = c_.document.selection();
  Prompter& prompter = c_.document.prompter();
  switch (selection.operation) {
    case EditOperation::DeleteGroup:
      return DeleteSelectedGroup(project, selection, prompter);
    case EditOperation::AddGroup:
    case EditOperation::EditGroup:
      if (!MayOpenGroupDialog(project, selection, prompter)) return false;
      return RunEditGroupDialog(&c_.window, project, selection, prompter);
    default:
      return false;
  }
}

}  // namespace kora
