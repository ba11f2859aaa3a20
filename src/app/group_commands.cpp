#include "app/group_commands.h"

#include "editor/frame_editor.h"
#include "model/frame_info.h"
#include "model/i18n.h"
#include "model/name_check.h"

namespace kora {

namespace {

void ShowError(Prompter& prompter, const std::string& text) {
  prompter.Show(ProgramError(text));
}

Answer AskQuestion(Prompter& prompter, const std::string& text, MessageButtons buttons) {
  return prompter.Ask({MessageIcon::Question, kProgramTitle, text}, buttons);
}

}  // namespace

int InsertGroupInOrder(Project& project, Group group) {
  std::vector<std::string> names;
  for (const auto& g : project.groups) names.push_back(TextOf(g.name));
  const int place = InsertNameInOrder(names, TextOf(group.name));
  project.groups.insert(project.groups.begin() + place, std::move(group));
  return place;
}

int InsertNameInOrder(std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (name < names[i]) {
      names.insert(names.begin() + static_cast<std::ptrdiff_t>(i), name);
      return static_cast<int>(i);
    }
  }
  names.push_back(name);
  return static_cast<int>(names.size()) - 1;
}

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
  if (adding) selection.selectedGroup = project.groupCount();
  if (!ValidateName(form.name, NameKind::Group, project, selection, prompter)) {
    selection.selectedGroup = listSelection;
    return false;
  }

  Group group;
  if (!adding) {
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
  if (list == FrameList::Send && frame.immediateResponseSending != 0 &&
      IsImmediateResponseTarget(group, name)) {
    if (!ConfirmImmediateResponseChange(prompter, ClearImmediateResponseQuestion(name))) return -1;
    ClearImmediateResponse(group, name);
  }
  RemoveFrame(group, slot);
  return slot;
}

EditOperation FrameEditorOperation(const Project& project, const Selection& selection,
                                   FrameList list, int selectedRow) {
  const Group* group = project.group(selection.selectedGroup);
  if (group == nullptr || selectedRow < 0) return EditOperation::None;
  if (list != FrameList::Receive && list != FrameList::Send) return EditOperation::None;
  if (IsAddRow(group, list, selectedRow)) {
    if (list == FrameList::Send) return EditOperation::NewSendFrame;
    return CountFrames(group, FrameDirection::Send) > 0 ? EditOperation::InsertReceiveFrame
                                                        : EditOperation::NewReceiveFrame;
  }
  return list == FrameList::Receive ? EditOperation::EditReceiveFrame
                                    : EditOperation::EditSendFrame;
}

}  // namespace kora
