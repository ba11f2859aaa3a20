// Where the user's manual lies: shipped with the package under
// /usr/share/doc/kora-editor/manual/, one folder per language, and laid out
// alike beside the program in a build tree.
#pragma once

#include <optional>
#include <string>

#include "model/i18n.h"

namespace kora {

// The manual's first page in the language, or in English when it has none in
// that language: first under the folder above programDir (share/doc/...), then
// under /usr/share/doc. Nothing when neither holds it.
std::optional<std::string> ManualPage(const std::string& programDir, Language language);

}  // namespace kora
