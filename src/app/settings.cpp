/*
 * Carries the project's name and path, the COM port index and the device list between the settings
 * file and the workspace; loading takes all of them over before it tries the project, so port and
 * devices stay even when no project is reopened.
 */
#include "app/settings.h"

#include "image/file_commands.h"

namespace kora {

bool LoadSettings(const std::string& path, Workspace& workspace, Prompter& prompter,
                  bool reopenLast) {
  const StoredSettings settings = ReadSettings(path);
  Project& project = workspace.project;
  project.fileName = settings.fileName;
  project.filePath = settings.filePath;
  workspace.cpu.portIndex = settings.comPort;
  workspace.cpu.devices = settings.devices;
  if (project.fileName.empty()) return false;
  // With reopenLast false the short circuit skips OpenProject altogether.
  if (!reopenLast || !OpenProject(project, workspace.selection, workspace.images, prompter, true)) {
    project.fileName.clear();
    project.filePath.clear();
    return false;
  }
  return true;
}

bool SaveSettings(const std::string& path, const Workspace& workspace) {
  StoredSettings settings;
  settings.fileName = workspace.project.fileName;
  settings.filePath = workspace.project.filePath;
  settings.comPort = workspace.cpu.portIndex;
  settings.devices = workspace.cpu.devices;
  return WriteSettings(path, settings);
}

}  // namespace kora
