/*
 * Keeps the workspace, its undo history and the recent files in step with each other. A command's
 * earlier state comes from Capture and goes back into Record, which pushes a step if the contents
 * differ. The history calls back into the document to restore a state or report a change, and the
 * document passes this on through its optional hooks. Opening through Open or OpenChosen clears
 * the history; saving marks its present state clean.
 */
#include "app/editor_document.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/settings.h"
#include "image/file_commands.h"
#include "link/settings_file.h"

namespace kora {

namespace {

// Steps kept for Undo; each holds the project's contents twice.
constexpr int kUndoLimit = 100;

}  // namespace

EditorDocument::EditorDocument(Prompter& prompter, std::string settingsPath)
    : prompter_(prompter),
      settingsPath_(std::move(settingsPath)),
      history_(kUndoLimit, [this](const ProjectState& state, const ProjectState& from) {
        // This callback and the one set below capture this, so the document must stay at its
        // address while the history is in use.
        RestoreState(state, from, workspace_.project, workspace_.selection);
        Call(restored);
      }) {
  history_.changed = [this](bool moved) { HistoryMoved(moved); };
}

ProjectState EditorDocument::Capture() const {
  return CaptureState(workspace_.project, workspace_.selection);
}

void EditorDocument::Record(const ProjectState& before, const char* undoName) {
  ProjectState after = Capture();
  if (!ContentsDiffer(before, after)) return;
  // A Read leaves a project that is not modified: the module holds it.
  const bool modified = workspace_.project.modified;
  QString name = undoName != nullptr ? QCoreApplication::translate("ProjectHistory", undoName)
                                     : ChangeName(before, after);
  // The last argument tells the history whether the new state counts as clean.
  history_.Push(std::move(name), before, std::move(after), !modified);
}

void EditorDocument::HistoryMoved(bool moved) {
  // Without a move the mark stays as the command left it; the hook is called either way.
  if (moved) workspace_.project.modified = history_.Modified();
  Call(historyChanged);
}

void EditorDocument::MarkSaved() {
  history_.SetClean();
}

bool EditorDocument::Open(const std::string& path) {
  if (OpenProjectFile(workspace_.project, workspace_.selection, workspace_.images, prompter_,
                      path)) {
    Opened();
    return true;
  }
  // A failed open drops the path only if the file cannot be read, so a readable project stays in
  // the list.
  ForgetIfGone(path);
  return false;
}

bool EditorDocument::OpenChosen() {
  if (!OpenProject(workspace_.project, workspace_.selection, workspace_.images, prompter_, false))
    return false;
  Opened();
  return true;
}

void EditorDocument::Opened() {
  ForgetHistory();
  TakeTransferChoices(workspace_);
  NoteRecentFile();
}

bool EditorDocument::Save(bool as) {
  if (!SaveProject(workspace_.project, workspace_.images, prompter_, as)) return false;
  KeepTransferChoices(workspace_);
  MarkSaved();
  // Runs after the save, so that Save As lists the path the project has now.
  NoteRecentFile();
  return true;
}

bool EditorDocument::QuerySave() {
  return QuerySaveModified(workspace_.project, workspace_.images, prompter_);
}

bool EditorDocument::AskToSaveBeforeRead() {
  const bool wasModified = workspace_.project.modified;
  if (!AskToSave(workspace_.project, workspace_.images, prompter_)) return false;
  // A mark that was set and is now clear means the question saved the project. If it is still set,
  // the history keeps its clean state and the Read may go on.
  if (wasModified && !workspace_.project.modified) {
    MarkSaved();
    NoteRecentFile();
  }
  return true;
}

void EditorDocument::Reset() {
  ResetFileState(workspace_.project);
  RemoveGroups();
  workspace_.selection.selectedGroup = -1;
}

void EditorDocument::RemoveGroups() {
  RemoveAllGroups(workspace_.project, workspace_.selection);
}

bool EditorDocument::Reopen(const std::string& file) {
  // Read before anything is opened, since NoteRecentFile and ForgetIfGone below change this list.
  recentFiles_ = ReadRecentFiles(settingsPath_);
  Call(recentFilesChanged);
  // Kept so that a failed opening can be checked by ForgetIfGone; a given file takes precedence
  // over the path in the settings.
  const std::string opening = file.empty() ? ReadSettings(settingsPath_).filePath : file;
  // The last project, or the file given in its place, is opened under the
  // link type it names, before the TYPE dialog asks for the type of this run.
  const bool opened = LoadSettings(settingsPath_, workspace_, prompter_, file.empty()) ||
                      (!file.empty() && OpenProjectFile(workspace_.project, workspace_.selection,
                                                        workspace_.images, prompter_, file));
  if (opened) {
    TakeTransferChoices(workspace_);
    NoteRecentFile();
  } else if (!opening.empty()) {
    ForgetIfGone(opening);
  }
  return opened;
}

void EditorDocument::KeepSettings() const {
  SaveSettings(settingsPath_, workspace_);
  WriteRecentFiles(settingsPath_, recentFiles_);
}

void EditorDocument::NoteRecentFile() {
  RememberRecentFile(recentFiles_, workspace_.project.filePath);
  Call(recentFilesChanged);
}

void EditorDocument::ForgetIfGone(const std::string& path) {
  // The hook is called only when an entry was really erased.
  if (!QFileInfo(QString::fromStdString(path)).isReadable() && std::erase(recentFiles_, path) > 0) {
    Call(recentFilesChanged);
  }
}

}  // namespace kora
