/*
 * Runs each tool as a modal dialog over the open project and brings its outcome back to the main
 * window. Test Frames and Emulate Module get OpenFrame as a callback, so a frame can be edited
 * while the dialog is still open. Check Project hands over its choice after closing and only
 * selects. Both ways go through SelectFrame, which turns a group and slot into a list and row.
 */
#include "app/tools_menu_commands.h"

#include <QListWidget>
#include <QMainWindow>

#include "app/project_view.h"
#include "workbench/check_project_dialog.h"
#include "workbench/emulate_module_dialog.h"
#include "workbench/frames_from_capture_dialog.h"
#include "workbench/test_frames_dialog.h"

namespace kora {

void ToolsMenuCommands::AddTo(CommandTable& table) {
  using namespace command;
  // A frame opened from Test Frames may be edited; the whole run is one step.
  table[kTestFrames] = {[this](Notify) { TestFrames(); }, Changes::Yes,
                        QT_TRANSLATE_NOOP("ProjectHistory", "Test Frames")};
  // It is not marked as a change, since it alters the selection and not the project's contents.
  table[kCheckProject] = {[this](Notify) { CheckProject(); }};
  // As Test Frames: a frame opened from the window may be edited.
  table[kEmulateModule] = {[this](Notify) { EmulateModule(); }, Changes::Yes,
                           QT_TRANSLATE_NOOP("ProjectHistory", "Emulate Module")};
  // The chosen groups go in at once: one step to undo.
  table[kFramesFromCapture] = {[this](Notify) { FramesFromCapture(); }, Changes::Yes,
                               QT_TRANSLATE_NOOP("ProjectHistory", "Frames from Capture")};
}

bool ToolsMenuCommands::SelectFrame(int group, int slot) {
  Project& project = c_.document.project();
  const Group* chosen = project.group(group);
  // The range is checked before the slot is used as an index; a negative one cast to size_t would
  // read far outside the array.
  if (chosen == nullptr || slot < 0 || slot >= kMaxFramesPerGroup ||
      !chosen->frames[static_cast<size_t>(slot)]) {
    return false;
  }
  const FrameList list =
      chosen->frames[static_cast<size_t>(slot)]->direction == FrameDirection::Receive
          ? FrameList::Receive
          : FrameList::Send;
  Selection& selection = c_.document.selection();
  selection.selectedGroup = group;
  selection.activeList = list;
  // Receive frames take the first slots of a group and Send frames follow. With 3 Receive frames,
  // slot 4 is row 1 of the Send list.
  selection.selectedRow =
      list == FrameList::Receive ? slot : slot - CountFrames(chosen, FrameDirection::Receive);
  // selectedSlot is not set here: frames.Refresh derives it from the row, so the lists must be
  // refreshed before the information that reads the selection.
  c_.view.groups.Refresh();
  c_.view.frames.Refresh();
  c_.view.frames.List(list == FrameList::Receive ? FrameList::Send : FrameList::Receive)
      .clearSelection();
  c_.view.info.RefreshAsciiLabel();
  c_.view.info.Refresh();
  return c_.view.frames.FocusSelection();
}

void ToolsMenuCommands::OpenFrame(int group, int slot) {
  if (!SelectFrame(group, slot)) return;
  // SelectFrame has just set the active list to the one that holds the frame.
  c_.openFrameEditor(c_.document.selection().activeList);
}

void ToolsMenuCommands::TestFrames() {
  TestFramesDialog dialog(&c_.window, c_.document.project(), c_.document.prompter(),
                          [this](int group, int slot) { OpenFrame(group, slot); });
  dialog.exec();
}

void ToolsMenuCommands::EmulateModule() {
  EmulateModuleDialog dialog(&c_.window, c_.document.project(), c_.document.prompter(),
                             [this](int group, int slot) { OpenFrame(group, slot); });
  dialog.exec();
}

void ToolsMenuCommands::CheckProject() {
  CheckProjectDialog dialog(&c_.window, c_.document.project());
  dialog.exec();
  // Nothing follows the selection, so it does not matter here whether the frame could be shown.
  if (const auto chosen = dialog.Chosen()) (void)SelectFrame(chosen->first, chosen->second);
}

void ToolsMenuCommands::FramesFromCapture() {
  FramesFromCaptureDialog dialog(&c_.window, c_.document.project(), c_.document.prompter());
  // Until the dialog is accepted the project stays untouched and unmarked, and the same goes for
  // an empty choice.
  if (dialog.exec() != QDialog::Accepted) return;
  const std::vector<Group> groups = dialog.Chosen();
  if (groups.empty()) return;
  Project& project = c_.document.project();
  int last = -1;
  // Only the index of the last insertion is kept, as a later group put in front of an earlier one
  // would shift that one's index.
  for (const Group& group : groups) last = InsertGroupInOrder(project, group);
  // The flag is set before the refresh, because the title takes its modified mark from it.
  project.modified = true;
  c_.document.selection().selectedGroup = last;
  c_.view.Refresh();
}

}  // namespace kora
