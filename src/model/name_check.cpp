/*
 * Decides whether a text may name a group or a frame, first by its form and then by comparing it
 * with the names in use. CheckName only returns the refusal, so it can run without a user;
 * ValidateName wraps it and shows the refusal through the Prompter.
 */
#include "model/name_check.h"

#include "model/i18n.h"

namespace kora {

std::optional<Message> CheckName(std::string_view text, NameKind kind, const Project& project,
                                 const Selection& selection) {
  const bool group = kind == NameKind::Group;
  bool valid = !text.empty() && text.size() <= static_cast<size_t>(kMaxNameLength);
  for (char c : text) {
    // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass the upper
    // limit. NUL is refused because TextOf ends a stored name there.
    const auto code = static_cast<unsigned char>(c);
    if (code == 0 || code > 0x7F) valid = false;
  }
  // "Editig" and "is already exist" are the messages' own wording, which
  // users and scripts know: kept on purpose, not to be corrected.
  if (!valid) {
    return ProgramError(group ? Translate("Names", "Editig Error : Group Name is invalid!")
                              : Translate("Names", "Editig Error : Frame Name is invalid!"));
  }

  bool duplicate = false;
  if (group) {
    for (int i = 0; i < project.groupCount(); ++i) {
      if (i != selection.selectedGroup &&
          TextEquals(project.groups[static_cast<size_t>(i)].name, text)) {
        duplicate = true;
      }
    }
  } else if (const Group* group = project.group(selection.selectedGroup)) {
    // Only an edit leaves its own slot out. For an insert, selectedSlot may hold a frame that is
    // about to move up, and its name stays taken.
    const bool editing = selection.operation == EditOperation::EditReceiveFrame ||
                         selection.operation == EditOperation::EditSendFrame;
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group->frames[static_cast<size_t>(slot)];
      if (!frame || (editing && slot == selection.selectedSlot)) continue;
      if (TextEquals(frame->name, text)) duplicate = true;
    }
  }
  if (duplicate) {
    // Here group is the bool again; the pointer of that name ended with the if above.
    return ProgramError(
        group ? Translate("Names", "Editig Error : This Group Name is already exist!")
              : Translate("Names", "Editig Error : This Frame Name is already exist!"));
  }
  return std::nullopt;
}

bool ValidateName(std::string_view text, NameKind kind, const Project& project,
                  const Selection& selection, Prompter& prompter) {
  const auto refusal = CheckName(text, kind, project, selection);
  if (refusal) prompter.Show(*refusal);
  return !refusal;
}

}  // namespace kora
