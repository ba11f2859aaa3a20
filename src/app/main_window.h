// The main window: the frame around the editor document and its views, and
// the one road into every command, by number.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/editor_document.h"
#include "app/menu_context_view.h"
#include "link/settings_file.h"
#include "model/prompter.h"
#include "ui_main_window.h"

class QAction;
class QLabel;
class QMenu;

namespace kora {

class MainFormGrowth;
class MenuBarView;
struct ProjectView;
class FormCommands;
class FileMenuCommands;
class PrintMenuCommands;
class EditMenuCommands;
class OnlineMenuCommands;
class ToolsMenuCommands;

class MainWindow : public QMainWindow, public LineObserver {
  Q_OBJECT
 public:
  // The settings file is read at StartUp and written at a normal close.
  MainWindow(Prompter& prompter, std::string settingsPath, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Reset, settings and the last project, or the file given in its place,
  // then the TYPE dialog.
  void StartUp(const std::string& file = {});
  void Dispatch(int command, Notify notify = Notify::Command);

  EditorDocument& document() { return document_; }
  Workspace& workspace() { return document_.workspace(); }
  WindowCommands& commands() { return commands_; }
  ProjectView& view() { return *view_; }
  MenuBarView& menu() { return *menu_; }
  QAction* Action(int command) const;
  // Opens the file as Open would, without the file dialog: a dropped or a
  // recent project.
  void OpenFile(const std::string& path);

  void ResetProject(bool grayMenu);
  void RefreshOnlineState();
  // The window's size and place as the settings keep them.
  void RestorePlacement();
  WindowPlacement Placement() const;
  // What the status bar says; empty when the line is idle.
  QString StatusText() const;

  // While the line is busy: the busy cursor and the status text.
  void StateChanged(LineState state, LineWork work) override;
  void LeftBehind(const std::string& text) override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Every command: the window's own, the form's, then each menu's.
  void BuildCommandTable();
  void OpenManual();

  Ui::MainWindowForm ui;
  EditorDocument document_;
  // Whether this window has put up the busy cursor.
  bool busyCursor_ = false;
  WindowCommands commands_ = DefaultWindowCommands();
  MainFormGrowth* growth_ = nullptr;
  QLabel* imageSizeLabel_ = nullptr;
  MenuBarView* menu_ = nullptr;
  std::unique_ptr<ProjectView> view_;
  std::unique_ptr<FormCommands> formCommands_;
  std::unique_ptr<FileMenuCommands> fileCommands_;
  std::unique_ptr<PrintMenuCommands> printCommands_;
  std::unique_ptr<EditMenuCommands> editCommands_;
  std::unique_ptr<OnlineMenuCommands> onlineCommands_;
  std::unique_ptr<ToolsMenuCommands> toolsCommands_;
  CommandTable table_;
  QObject* keyFilter_ = nullptr;
  int dispatchDepth_ = 0;
};

}  // namespace kora
