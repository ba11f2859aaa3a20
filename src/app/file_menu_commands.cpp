/*
 * Binds the File menu's ids to handlers that change the shared document and then refresh what the
 * window shows of it. New and SelectType both reset the project through NewProject, where a
 * refused save question stops them, but New asks for the link type before that and SelectType
 * after.
 */
#include "app/file_menu_commands.h"

#include <QMainWindow>

#include "app/about_dialog.h"
#include "app/project_view.h"

namespace kora {

void FileMenuCommands::AddTo(CommandTable& table) {
  using namespace command;
  table[kNew] = {[this](Notify) { New(); }};
  table[kOpen] = {[this](Notify) { Open(); }};
  table[kSave] = {[this](Notify) { Save(false); }};
  table[kSaveAs] = {[this](Notify) { Save(true); }};
  table[kSelectType] = {[this](Notify) { SelectType(); }};
  table[kExit] = {[this](Notify) { c_.window.close(); }};
}

bool FileMenuCommands::NewProject() {
  if (!c_.document.QuerySave()) return false;
  c_.document.Reset();
  c_.view.RefreshSelection();
  c_.view.title.Refresh();
  return true;
}

void FileMenuCommands::New() {
  // The link type is taken even when the save prompt then stops the New.
  if (!ChooseLinkType(&c_.window, c_.document.project())) return;
  c_.view.info.RefreshLinkLabel();
  if (NewProject()) c_.document.ForgetHistory();
}

void FileMenuCommands::Open() {
  if (c_.document.OpenChosen()) c_.view.RefreshAll();
}

void FileMenuCommands::Save(bool as) {
  (void)c_.document.Save(as);
}

void FileMenuCommands::SelectType() {
  // Past this point the project is already reset, and cancelling the link type dialog below does
  // not bring the old one back.
  if (!NewProject()) return;
  c_.document.ForgetHistory();
  if (ChooseLinkType(&c_.window, c_.document.project())) c_.view.info.RefreshLinkLabel();
}

}  // namespace kora
