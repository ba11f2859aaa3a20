// The main window's menu bar: the menus and their items, each of which runs
// its command by number, Recent Files, the Language menu, and Undo and Redo
// named after the steps they would take.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/prompter.h"

class QAction;
class QMainWindow;
class QMenu;

namespace kora {

class ProjectHistory;

class MenuBarView : public QObject {
 public:
  // Fills the window's menu bar; every item goes to dispatch with its number.
  // The language chosen is kept in the settings file.
  MenuBarView(QMainWindow& window, std::function<void(int)> dispatch, Prompter& prompter,
              std::string settingsPath);

  QAction* Action(int command) const;
  QMenu* RecentMenu() const { return recentMenu_; }
  // Recent Files lists the files, newest first; an item opens its file.
  void ShowRecentFiles(const std::vector<std::string>& files,
                       const std::function<void(const std::string&)>& open);
  void EnableOnlineCommands(bool connected);
  // Undo and Redo as the history stands.
  void FollowHistory(const ProjectHistory& history);

 private:
  void BuildLanguageMenu(QMenu& optionMenu);

  QMainWindow& window_;
  Prompter& prompter_;
  std::string settingsPath_;
  std::map<int, QAction*> actions_;
  QMenu* recentMenu_ = nullptr;
};

}  // namespace kora
