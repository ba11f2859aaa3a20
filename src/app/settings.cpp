/*
 * Carries the file names, the port and the devices between the workspace and the settings file,
 * and the transfer targets between the workspace and the project's own record of them. The
 * transfer functions find that record by the project's file path, so the path must be set before
 * they are called.
 */
#include "app/settings.h"

#include "image/file_commands.h"
#include "link/transfer_choices.h"

namespace kora {

bool LoadSettings(const std::string& path, Workspace& workspace, Prompter& prompter,
                  bool reopenLast) {
  const StoredSettings settings = ReadSettings(path);
  Project& project = workspace.project;
  project.fileName = settings.fileName;
  project.filePath = settings.filePath;
  workspace.cpu.portIndex = settings.comPort;
  workspace.cpu.devices = settings.devices;
  // The port and the devices are in the workspace by now, so they hold even when no project is
  // reopened.
  if (project.fileName.empty()) return false;
  // With reopenLast false, OpenProject is not called at all. Both cases clear the names, so a
  // later SaveSettings does not store them again.
  if (!reopenLast || !OpenProject(project, workspace.selection, workspace.images, prompter, true)) {
    project.fileName.clear();
    project.filePath.clear();
    return false;
  }
  return true;
}

void TakeTransferChoices(Workspace& workspace) {
  const std::optional<TransferChoices> kept = ReadTransferChoices(workspace.project.filePath);
  if (!kept) return;
  workspace.writeTarget = kept->write;
  workspace.readTarget = kept->read;
  workspace.compareTarget = kept->compare;
}

void KeepTransferChoices(const Workspace& workspace) {
  if (workspace.project.filePath.empty()) return;
  // A convenience: a folder that takes no file costs nothing but the memory.
  (void)WriteTransferChoices(
      workspace.project.filePath,
      {workspace.writeTarget, workspace.readTarget, workspace.compareTarget});
}

bool SaveSettings(const std::string& path, const Workspace& workspace) {
  StoredSettings settings;
  settings.fileName = workspace.project.fileName;
  settings.filePath = workspace.project.filePath;
  settings.comPort = workspace.cpu.portIndex;
  settings.devices = workspace.cpu.devices;
  // A failure is only returned; telling the user is left to the caller.
  return WriteSettings(path, settings);
}

}  // namespace kora
