// A project file is the PARA block followed at once by the FRAME block.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// What loading a project file did. The loaders tell the user nothing: their
// messages are here, in the order to show them.
struct ProjectLoadResult {
  bool read = false;  // false: the PARA block's name refused the file, project unchanged
  bool paraLoaded = false;
  bool frameLoaded = false;
  // Bytes after the FRAME block: the old tool wrote none and read past them.
  size_t trailingBytes = 0;
  std::vector<Message> messages;
};

// Loads the bytes of a project file: the PARA block's name decides the layout
// (and the project's link type) unless forcedLayout is given; a wrong name
// refuses the file; otherwise the groups are replaced and the file counts as
// read, also when a checksum message was given.
[[nodiscard]] ProjectLoadResult LoadProjectBytes(
    BlockView file, Project& project, Selection& selection,
    std::optional<LinkType> forcedLayout = std::nullopt);

}  // namespace kora
