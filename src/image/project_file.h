// A project file is the PARA block followed at once by the FRAME block.
#pragma once

#include <optional>
#include <string>

#include "image/module_image.h"

namespace kora {

// The longest file the two 16-bit lengths can describe; more is never read.
constexpr size_t kMaxProjectFileSize = 2 * 65535;

// PARA then FRAME, built for a file; nothing (after the message) when the
// frame data does not fit.
std::optional<Block> ProjectFileBytes(Project& project, Prompter& prompter);

// Writes through a new file renamed over the old one, so a failed or short
// write leaves the old file whole; error gets the system's reason.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, BlockView bytes,
                                       std::string& error);

// Reads at most kMaxProjectFileSize bytes; false when the file cannot be read
// or is not a regular file.
[[nodiscard]] bool ReadFileBytes(const std::string& path, Block& bytes, std::string& error);

// Loads the bytes of a project file: the PARA block's name decides the layout
// (and the project's link type); a wrong name refuses the file (false, project
// unchanged); otherwise the groups are replaced and the answer is true, also
// when a checksum message was shown.
[[nodiscard]] bool LoadProjectBytes(BlockView file, Project& project, Selection& selection,
                                    Prompter& prompter);

// Which of the two blocks the loaders took; a refused block has had its message.
struct ProjectLoadResult {
  bool paraLoaded = false;
  bool frameLoaded = false;
};

// As above, but reads the layout `forcedLayout` (when given) instead of the one
// the PARA block names, and tells which blocks were taken.
[[nodiscard]] bool LoadProjectBytes(BlockView file, Project& project, Selection& selection,
                                    Prompter& prompter, std::optional<LinkType> forcedLayout,
                                    ProjectLoadResult& result);

}  // namespace kora
