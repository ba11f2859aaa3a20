// The editor's settings: read into the workspace at start-up, written at a
// normal close.
#pragma once

#include <string>

#include "app/workspace.h"
#include "link/settings_file.h"
#include "model/prompter.h"

namespace kora {

// Reads the settings into the workspace and reopens the last project without
// asking anything. True when a project was reopened; a project that cannot be
// opened is forgotten, and so is the last one when reopenLast is false.
bool LoadSettings(const std::string& path, Workspace& workspace, Prompter& prompter,
                  bool reopenLast = true);
// The Write, Read and Compare choices that the open project keeps beside it
// take the place of those of the run; a project with none leaves them.
void TakeTransferChoices(Workspace& workspace);
// Keeps the choices beside the open project; a project without a file keeps
// them for the run only, and so does one in a folder that cannot be written.
void KeepTransferChoices(const Workspace& workspace);
// Writes the current file and COM port.
bool SaveSettings(const std::string& path, const Workspace& workspace);

}  // namespace kora
