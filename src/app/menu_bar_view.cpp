/*
 * Builds the menu bar from a static table and keeps the table's actions in a map by command
 * number, through which later changes find them. Choosing such an item calls the dispatch function
 * with its number. The Recent Files and Language items carry handlers of their own instead, so
 * they have no number and are not in the map. After construction, state comes in through calls
 * that enable, rename or refill items; these rely on their commands being in the table.
 */
#include "app/menu_bar_view.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/command_table.h"
#include "app/project_history.h"
#include "link/settings_file.h"
#include "model/i18n.h"

namespace kora {

namespace {

// A separator has a null text as well, so the command must be tested for 0 before the text is
// used.
struct MenuItem {
  int command;  // 0: separator
  const char* text;
  const char* keys = nullptr;  // shortcuts, separated by ";"
};

struct MenuPopup {
  const char* title;
  std::vector<MenuItem> items;
};

// The strings are only marked for translation here and are looked up when the menu bar is built,
// so the static table holds the source text whatever the language. The order of the entries is the
// order on screen.
const std::vector<MenuPopup>& Menu() {
  using namespace command;
  static const std::vector<MenuPopup> kMenu = {
      {QT_TRANSLATE_NOOP("MainWindow", "&File"),
       {{kNew, QT_TRANSLATE_NOOP("MainWindow", "&New"), "Ctrl+N"},
        {kOpen, QT_TRANSLATE_NOOP("MainWindow", "&Open..."), "Ctrl+O"},
        {0, nullptr},
        {kSave, QT_TRANSLATE_NOOP("MainWindow", "&Save"), "Ctrl+S"},
        {kSaveAs, QT_TRANSLATE_NOOP("MainWindow", "Save &As..."), "Ctrl+Shift+S"},
        {0, nullptr},
        // The project report.
        {kPrint, QT_TRANSLATE_NOOP("MainWindow", "&Print..."), "Ctrl+P"},
        {kPrintPreview, QT_TRANSLATE_NOOP("MainWindow", "Print Pre&view...")},
        {kExportPdf, QT_TRANSLATE_NOOP("MainWindow", "&Export PDF...")},
        {0, nullptr},
        {kSelectType, QT_TRANSLATE_NOOP("MainWindow", "Select &TYPE")},
        {0, nullptr},
        {kExit, QT_TRANSLATE_NOOP("MainWindow", "E&xit"), "Ctrl+Q"}}},
      {QT_TRANSLATE_NOOP("MainWindow", "&Edit"),
       {// Editing of groups and frames.
        {kUndo, QT_TRANSLATE_NOOP("MainWindow", "&Undo"), "Ctrl+Z"},
        {kRedo, QT_TRANSLATE_NOOP("MainWindow", "&Redo"), "Ctrl+Shift+Z;Ctrl+Y"},
        {0, nullptr},
        {kCut, QT_TRANSLATE_NOOP("MainWindow", "Cu&t"), "Ctrl+X"},
        {kCopy, QT_TRANSLATE_NOOP("MainWindow", "&Copy"), "Ctrl+C"},
        {kPaste, QT_TRANSLATE_NOOP("MainWindow", "&Paste"), "Ctrl+V"},
        {kDuplicate, QT_TRANSLATE_NOOP("MainWindow", "&Duplicate"), "Ctrl+D"},
        {kMoveFrame, QT_TRANSLATE_NOOP("MainWindow", "&Move Frame to Group...")},
        {kMoveUp, QT_TRANSLATE_NOOP("MainWindow", "Move &Up"), "Ctrl+Up"},
        {kMoveDown, QT_TRANSLATE_NOOP("MainWindow", "Move Do&wn"), "Ctrl+Down"},
        {0, nullptr},
        {kFind, QT_TRANSLATE_NOOP("MainWindow", "&Find..."), "Ctrl+F"},
        {kFindNext, QT_TRANSLATE_NOOP("MainWindow", "Find &Next"), "F3"},
        {0, nullptr},
        // The module's parameters.
        {kBasicParameters, QT_TRANSLATE_NOOP("MainWindow", "&Basic Parameters...")}}},
      {QT_TRANSLATE_NOOP("MainWindow", "O&nline"),
       {{kConnect, QT_TRANSLATE_NOOP("MainWindow", "&Connect")},
        {kDisconnect, QT_TRANSLATE_NOOP("MainWindow", "&Disconnect")},
        {kRead, QT_TRANSLATE_NOOP("MainWindow", "&Read...")},
        {kWrite, QT_TRANSLATE_NOOP("MainWindow", "&Write...")},
        {kCompare, QT_TRANSLATE_NOOP("MainWindow", "Co&mpare with Module...")},
        {0, nullptr},
        {kRemoteSetting, QT_TRANSLATE_NOOP("MainWindow", "&Setting Remote")}}},
      {QT_TRANSLATE_NOOP("MainWindow", "&Tools"),
       {{kTestFrames, QT_TRANSLATE_NOOP("MainWindow", "&Test Frames...")},
        {kCheckProject, QT_TRANSLATE_NOOP("MainWindow", "&Check Project")},
        {kEmulateModule, QT_TRANSLATE_NOOP("MainWindow", "&Emulate Module...")},
        {kFramesFromCapture, QT_TRANSLATE_NOOP("MainWindow", "&Frames from Capture...")}}},
      {QT_TRANSLATE_NOOP("MainWindow", "&Option"),
       {{kPort, QT_TRANSLATE_NOOP("MainWindow", "&Port...")}}},
      {QT_TRANSLATE_NOOP("MainWindow", "&Help"),
       {{kManual, QT_TRANSLATE_NOOP("MainWindow", "&Manual"), "F1"},
        {0, nullptr},
        {kAbout, QT_TRANSLATE_NOOP("MainWindow", "&About Kora Editor...")}}},
  };
  return kMenu;
}

}  // namespace

// The window is the parent and so deletes this object. The prompter is held by reference and must
// outlive it, as the language items use it whenever they are chosen.
MenuBarView::MenuBarView(QMainWindow& window, std::function<void(int)> dispatch, Prompter& prompter,
                         std::string settingsPath)
    : QObject(&window),
      window_(window),
      prompter_(prompter),
      settingsPath_(std::move(settingsPath)) {
  for (const MenuPopup& popup : Menu()) {
    QMenu* menu = window.menuBar()->addMenu(QCoreApplication::translate("MainWindow", popup.title));
    for (const MenuItem& item : popup.items) {
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QCoreApplication::translate("MainWindow", item.text));
      if (item.keys != nullptr) {
        QList<QKeySequence> keys;
        // "Ctrl+Shift+Z;Ctrl+Y" gives Redo two keys; the first in the list is the one the menu
        // displays.
        for (const QString& key : QString::fromLatin1(item.keys).split(';')) keys << key;
        action->setShortcuts(keys);
      }
      const int id = item.command;
      // Each handler holds its own copy of dispatch and of the number, so neither the
      // constructor's parameter nor the loop variable has to last.
      connect(action, &QAction::triggered, this, [dispatch, id] { dispatch(id); });
      // One action is kept per number: if a command stood in the table twice, only the later item
      // could be enabled or renamed through the map.
      actions_[id] = action;
    }
  }
  // Recent Files follows Open.
  auto* fileMenu = qobject_cast<QMenu*>(Action(command::kOpen)->parent());
  recentMenu_ =
      new QMenu(QCoreApplication::translate("kora::MainWindow", "&Recent Files"), &window);
  const QList<QAction*> fileItems = fileMenu->actions();
  // The menu goes in before whatever follows Open: with New at 0 and Open at 1, that is the
  // separator at 2. Were Open the last item, value() would give null and the menu would be
  // appended.
  fileMenu->insertMenu(fileItems.value(fileItems.indexOf(Action(command::kOpen)) + 1), recentMenu_);
  // Stays grey until ShowRecentFiles brings at least one file.
  recentMenu_->setEnabled(false);
  // An action added by its text has the menu as its parent, so the Port item leads to the menu
  // that gets the languages.
  BuildLanguageMenu(*qobject_cast<QMenu*>(Action(command::kPort)->parent()));
  // There is no step to take until FollowHistory reports one; a disabled action ignores its
  // shortcut too.
  for (int id : {command::kUndo, command::kRedo}) Action(id)->setEnabled(false);
}

// A choice is only written to the settings file. The texts already on screen stay as they are,
// which is why the user is told about the next start.
void MenuBarView::BuildLanguageMenu(QMenu& optionMenu) {
  QMenu* menu = optionMenu.addMenu(QCoreApplication::translate("kora::MainWindow", "&Language"));
  menu->setObjectName(QStringLiteral("languageMenu"));
  auto* group = new QActionGroup(menu);
  const Language kept = ReadLanguage(settingsPath_);
  // Each language is named in its own words, so that it can be found in any.
  const std::pair<Language, QString> choices[] = {
      {Language::System, QCoreApplication::translate("kora::MainWindow", "&System")},
      {Language::English, QStringLiteral("&English")},
      {Language::Korean, QStringLiteral("한국어(&K)")},
  };
  for (const auto& [language, text] : choices) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(language == kept);
    // An action group is exclusive by default, so checking one language unchecks the one before.
    action->setActionGroup(group);
    // The init capture makes a plain copy, since a structured binding could not be captured by
    // name before C++20.
    connect(action, &QAction::triggered, this, [this, language = language] {
      if (!WriteLanguage(settingsPath_, language)) {
        prompter_.Show({MessageIcon::Error, kProgramTitle,
                        Translate("MainWindow", "The settings file could not be written.")});
        return;
      }
      prompter_.Show({MessageIcon::Information, kProgramTitle,
                      Translate("MainWindow", "The language changes at the next start.")});
    });
  }
}

// Null for a command that has no menu item, such as kWriteAlternate, so a caller with an arbitrary
// number must check.
QAction* MenuBarView::Action(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

// Rebuilds the whole list on each call; an empty vector leaves the menu empty and grey.
void MenuBarView::ShowRecentFiles(const std::vector<std::string>& files,
                                  const std::function<void(const std::string&)>& open) {
  // The item that was chosen may be the one that asks for this; it goes later.
  for (QAction* old : recentMenu_->actions()) {
    recentMenu_->removeAction(old);
    old->deleteLater();
  }
  for (size_t i = 0; i < files.size(); ++i) {
    QString text = QString::fromStdString(files[i]);
    // A single ampersand would mark the next letter as the access key, so "R&D" is passed as
    // "R&&D" to show as written.
    text.replace('&', QLatin1String("&&"));
    // The number goes in before the path, so a "%1" within a file name is left alone. The first
    // file gets "&1" and opens with the key 1.
    QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text));
    // The path and the function are copied, as the item outlives both arguments.
    connect(action, &QAction::triggered, this, [open, path = files[i]] { open(path); });
  }
  recentMenu_->setEnabled(!files.empty());
}

// Connect is available exactly when the other four are not. Setting Remote and Port are left as
// they are in either state.
void MenuBarView::EnableOnlineCommands(bool connected) {
  Action(command::kConnect)->setEnabled(!connected);
  for (int id : {command::kDisconnect, command::kRead, command::kWrite, command::kCompare}) {
    Action(id)->setEnabled(connected);
  }
}

void MenuBarView::FollowHistory(const ProjectHistory& history) {
  // An empty step text gives the plain word; with the text "Read", the pattern "&Undo %1" becomes
  // "&Undo Read".
  const auto follow = [this](int id, bool can, const QString& text, const char* word,
                             const char* named) {
    QAction* action = Action(id);
    action->setEnabled(can);
    action->setText(text.isEmpty()
                        ? QCoreApplication::translate("kora::MainWindow", word)
                        : QCoreApplication::translate("kora::MainWindow", named).arg(text));
  };
  // The literals are marked here because the lambda passes them to translate() as variables, where
  // the tool that collects strings cannot see them.
  follow(command::kUndo, history.CanUndo(), history.UndoText(),
         QT_TRANSLATE_NOOP("kora::MainWindow", "&Undo"),
         QT_TRANSLATE_NOOP("kora::MainWindow", "&Undo %1"));
  follow(command::kRedo, history.CanRedo(), history.RedoText(),
         QT_TRANSLATE_NOOP("kora::MainWindow", "&Redo"),
         QT_TRANSLATE_NOOP("kora::MainWindow", "&Redo %1"));
}

}  // namespace kora
