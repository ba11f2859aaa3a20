#include "app/file_menu_commands.h"

#include "app/about_dialog.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "image/file_commands.h"

namespace kora {

void FileMenuCommands::AddTo(CommandTable& table) {
  using namespace command;
  table[kNew] = {[this](Notify) { New(); }};
  table[kOpen] = {[this](Notify) { Open(); }};
  table[kSave] = {[this](Notify) { Save(false); }};
  table[kSaveAs] = {[this](Notify) { Save(true); }};
  table[kSelectType] = {[this](Notify) { SelectType(); }};
  table[kExit] = {[this](Notify) { window_.close(); }};
}

void FileMenuCommands::New() {
  // The link type is taken even when the save prompt then stops the New.
  if (!ChooseLinkType(&window_, window_.workspace_.project)) return;
  window_.RefreshLinkLabel();
  if (window_.NewProject()) window_.history_.clear();
}

void FileMenuCommands::Open() {
  Workspace& w = window_.workspace_;
  if (OpenProject(w.project, w.selection, w.images, window_.prompter_, false)) {
    window_.ShowOpened();
  }
}

void FileMenuCommands::Save(bool as) {
  Workspace& w = window_.workspace_;
  if (!SaveProject(w.project, w.images, window_.prompter_, as)) return;
  KeepTransferChoices(w);
  window_.history_.setClean();
  window_.RefreshTitle();
  window_.NoteRecentFile();
}

void FileMenuCommands::SelectType() {
  if (!window_.NewProject()) return;
  window_.history_.clear();
  if (ChooseLinkType(&window_, window_.workspace_.project)) window_.RefreshLinkLabel();
}

}  // namespace kora
