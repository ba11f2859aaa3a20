#include "model/name_check.h"

namespace kora {

namespace {

void ShowEditingError(Prompter& prompter, const std::string& text) {
  prompter.Show({MessageIcon::Error, kProgramTitle, text});
}

}  // namespace

bool ValidateName(std::string_view text, NameKind kind, const Project& project,
                  const Selection& selection, Prompter& prompter) {
  const std::string word = kind == NameKind::Group ? "Group" : "Frame";
  bool valid = !text.empty() && text.size() <= static_cast<size_t>(kMaxNameLength);
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code == 0 || code > 0x7F) valid = false;
  }
  if (!valid) {
    ShowEditingError(prompter, "Editig Error : " + word + " Name is invalid!");
    return false;
  }

  bool duplicate = false;
  if (kind == NameKind::Group) {
    for (int i = 0; i < project.groupCount(); ++i) {
      if (i != selection.selectedGroup &&
          TextEquals(project.groups[static_cast<size_t>(i)].name, text)) {
        duplicate = true;
      }
    }
  } else if (const Group* group = project.group(selection.selectedGroup)) {
    const bool editing = selection.operation == EditOperation::EditReceiveFrame ||
                         selection.operation == EditOperation::EditSendFrame;
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group->frames[static_cast<size_t>(slot)];
      if (!frame || (editing && slot == selection.selectedSlot)) continue;
      if (TextEquals(frame->name, text)) duplicate = true;
    }
  }
  if (duplicate) {
    ShowEditingError(prompter, "Editig Error : This " + word + " Name is already exist!");
    return false;
  }
  return true;
}

}  // namespace kora
