// The name check that groups and frames share.
#pragma once

#include <optional>
#include <string_view>

#include "model/model.h"
#include "model/prompter.h"

namespace kora {

enum class NameKind { Group, Frame };

// Nothing when the name may be used; otherwise the message that says why.
// Text is UTF-8, so any character outside 0x01..0x7F makes the name invalid. A
// group name is compared with every group but place selectedGroup; a frame
// name with every frame of the selected group but, for the two edit
// operations, slot selectedSlot.
[[nodiscard]] std::optional<Message> CheckName(std::string_view text, NameKind kind,
                                               const Project& project, const Selection& selection);
// The same for a command: shows the message; true when the name may be used.
[[nodiscard]] bool ValidateName(std::string_view text, NameKind kind, const Project& project,
                                const Selection& selection, Prompter& prompter);

}  // namespace kora
