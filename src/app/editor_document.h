// The editor's document for the whole run: the workspace with the one
// project, its undo history and the recent files. The windows show it; the
// commands change it only through this interface.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/project_history.h"
#include "app/workspace.h"
#include "model/prompter.h"

namespace kora {

class EditorDocument {
 public:
  // The settings file is read at start-up and written at a normal close.
  EditorDocument(Prompter& prompter, std::string settingsPath);

  Workspace& workspace() { return workspace_; }
  const Workspace& workspace() const { return workspace_; }
  Project& project() { return workspace_.project; }
  const Project& project() const { return workspace_.project; }
  Selection& selection() { return workspace_.selection; }
  const Selection& selection() const { return workspace_.selection; }
  Prompter& prompter() { return prompter_; }
  const std::string& settingsPath() const { return settingsPath_; }
  const ProjectHistory& history() const { return history_; }

  // What the views follow: a state put back by Undo or Redo, a change of the
  // history or of the modified mark, a change of the recent files.
  std::function<void()> restored;
  std::function<void()> historyChanged;
  std::function<void()> recentFilesChanged;

  // One undo step: the state before a command, then the step it made, if any.
  // undoName names the step; without one it is named after what changed.
  ProjectState Capture() const;
  void Record(const ProjectState& before, const char* undoName);
  void Undo() { history_.Undo(); }
  void Redo() { history_.Redo(); }
  // The steps of the project before belong to it: undone under another file's
  // name they would bring its contents back.
  void ForgetHistory() { history_.Clear(); }
  // What the project holds now has been saved, or has nothing to save.
  void MarkSaved();

  // The file commands. False when nothing was opened or saved; a recent
  // project that can no longer be read leaves the list.
  bool Open(const std::string& path);
  // Open with the file dialog.
  bool OpenChosen();
  bool Save(bool as);
  // The save question; false when the user stopped what asked it.
  bool QuerySave();
  // The save question before a Read, which clears the mark only when the
  // read succeeded; saved at the question, the project is now clean.
  bool AskToSaveBeforeRead();
  // No file and no groups.
  void Reset();
  // Removes every group, as a New or a close does.
  void RemoveGroups();

  // The settings and the last project, or the file given in its place, at
  // start-up. True when a project was opened.
  bool Reopen(const std::string& file);
  // The settings and the recent files, at a normal close.
  void KeepSettings() const;

  // Newest first.
  const std::vector<std::string>& RecentFiles() const { return recentFiles_; }

 private:
  // After an Open: the choices kept beside the file, the recent files.
  void Opened();
  void NoteRecentFile();
  void ForgetIfGone(const std::string& path);
  void HistoryMoved(bool moved);
  static void Call(const std::function<void()>& hook) {
    if (hook) hook();
  }

  Prompter& prompter_;
  std::string settingsPath_;
  Workspace workspace_;
  ProjectHistory history_;
  std::vector<std::string> recentFiles_;
};

}  // namespace kora
