// The main window: owner of the one workspace for the whole run, and the one
// road into every command, by number.
#pragma once

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QUndoStack>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/clipboard_fragment.h"
#include "app/command_table.h"
#include "app/project_history_view.h"
#include "app/tools_menu_commands.h"
#include "app/workspace.h"
#include "link/settings_file.h"
#include "model/prompter.h"
#include "ui_main_window.h"

namespace kora {

// Commands of the main window: menu items, keys and controls.
namespace command {
constexpr int kEnter = 1;
constexpr int kEscape = 2;
constexpr int kGroupList = 112;
constexpr int kAddGroup = 113;
constexpr int kDeleteGroup = 114;
constexpr int kEditGroup = 115;
constexpr int kReceiveList = 116;
constexpr int kSendList = 117;
constexpr int kInsertKey = 150;
constexpr int kDeleteKey = 151;
constexpr int kNew = 401;
constexpr int kOpen = 402;
constexpr int kSave = 404;
constexpr int kSaveAs = 405;
constexpr int kPrint = 406;
constexpr int kExit = 407;
constexpr int kConnect = 411;
constexpr int kDisconnect = 412;
constexpr int kRead = 413;
constexpr int kWrite = 414;
constexpr int kWriteAlternate = 416;
constexpr int kBasicParameters = 417;
constexpr int kPort = 418;
constexpr int kAbout = 419;
constexpr int kSelectType = 420;
constexpr int kRemoteSetting = 421;
constexpr int kCompare = 422;
constexpr int kPreview = 450;
// File / Print Preview...: the preview with its controls.
constexpr int kPrintPreview = 451;
// Editing commands of the Edit menu.
constexpr int kUndo = 470;
constexpr int kRedo = 471;
constexpr int kCut = 472;
constexpr int kCopy = 473;
constexpr int kPaste = 474;
constexpr int kDuplicate = 475;
constexpr int kMoveFrame = 476;
// The project report as a PDF file.
constexpr int kExportPdf = 480;
// Finding frames and ordering them in their list.
constexpr int kFind = 490;
constexpr int kFindNext = 491;
constexpr int kMoveUp = 492;
constexpr int kMoveDown = 493;
// The Tools menu.
constexpr int kTestFrames = 500;
constexpr int kCheckProject = 501;
constexpr int kEmulateModule = 502;
constexpr int kFramesFromCapture = 503;
// Help / Manual: the user's manual in the desktop's browser.
constexpr int kManual = 510;
}  // namespace command

// The commands of the other subsystems as the main window calls them; the
// defaults are the real ones, and a test may put others in their place.
struct WindowCommands {
  using Run = std::function<void(QWidget*, Workspace&, Prompter&)>;
  std::function<bool(QWidget*, Workspace&, Prompter&)> frameEditor;
  std::function<bool(QWidget*, Workspace&, Prompter&)> connect;
  Run disconnect;
  Run port;
  Run write;
  // Reads into `into`, which comes in as the project a read starts from; Done
  // when a read succeeded and left its project there.
  std::function<TransferOutcome(QWidget*, Workspace&, Project& into, Selection& intoSelection,
                                Prompter&)>
      read;
  Run compare;
  Run remoteSetting;
  std::function<bool(QWidget*, const Workspace&)> print;
  std::function<void(QWidget*, const Workspace&)> preview;
  // Export PDF... in the preview runs the last one.
  std::function<void(QWidget*, const Workspace&, const std::function<void()>&)> printPreview;
  // Opens a page in the desktop's browser; false when nothing opened it.
  std::function<bool(const std::string& path)> openPage;
};
WindowCommands DefaultWindowCommands();

class MainFormGrowth;
class FileMenuCommands;
class PrintMenuCommands;
class EditMenuCommands;
class OnlineMenuCommands;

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
  // The changes that Undo and Redo go through.
  QUndoStack& history() { return history_; }

  Workspace& workspace() { return workspace_; }
  WindowCommands& commands() { return commands_; }
  QAction* Action(int command) const;
  // Opens the file as Open would, without the file dialog: a dropped or a
  // recent project.
  void OpenFile(const std::string& path);
  // Newest first.
  const std::vector<std::string>& RecentFiles() const { return recentFiles_; }
  QMenu* RecentMenu() const { return recentMenu_; }

  // False when the save question stopped it.
  bool NewProject();
  void ResetProject(bool grayMenu);
  bool RunGroupOperation();
  void RefreshTitle();
  void RefreshLinkLabel();
  void RefreshAsciiLabel();
  void RefreshGroupList();
  void RefreshFrameLists();
  void OpenManual();
  void RefreshFrameInfo();
  void RefreshOnlineState();
  // The FRAME block's length out of its limit, in the status bar.
  void RefreshImageSize();
  // The window's size and place as the settings keep them.
  void RestorePlacement();
  WindowPlacement Placement() const;
  void EnableOnlineCommands(bool connected);
  // Everything that shows the project: after Open, Read and start-up.
  void RefreshViews();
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
  // Each menu's commands live with their menu and reach into the window's
  // workspace and views.
  friend class FileMenuCommands;
  friend class PrintMenuCommands;
  friend class EditMenuCommands;
  friend class OnlineMenuCommands;
  friend class ToolsMenuCommands;

  Ui::MainWindowForm ui;

  void BuildMenu();
  void BuildLanguageMenu(QMenu& optionMenu);
  // Every command: the window's own controls and keys, then each menu's.
  void BuildCommandTable();
  void RecordChange(const ProjectState& before, int command);
  void SyncModified();
  QListWidget* ListWidget(FrameList list) const;
  FrameList FocusedList() const;
  void SelectRow(FrameList list);
  void ListFocusGained(FrameList list);
  void OnFrameList(FrameList list, Notify notify);
  void OpenFrameEditor(FrameList list);
  void RunGroupCommand(EditOperation operation);
  void DeleteFocusedFrame();
  void NoteRecentFile();
  // After an Open, from the menu, a drop or Recent Files.
  void ShowOpened();
  void RefreshRecentMenu();
  void ForgetIfGone(const std::string& path);

  Prompter& prompter_;
  std::string settingsPath_;
  Workspace workspace_;
  // Whether this window has put up the busy cursor.
  bool busyCursor_ = false;
  WindowCommands commands_ = DefaultWindowCommands();
  std::unique_ptr<FileMenuCommands> fileCommands_;
  std::unique_ptr<PrintMenuCommands> printCommands_;
  std::unique_ptr<EditMenuCommands> editCommands_;
  std::unique_ptr<OnlineMenuCommands> onlineCommands_;
  std::unique_ptr<ToolsMenuCommands> toolsCommands_ = std::make_unique<ToolsMenuCommands>(*this);
  CommandTable table_;
  std::map<int, QAction*> actions_;
  QObject* keyFilter_ = nullptr;
  std::vector<std::string> recentFiles_;
  QMenu* recentMenu_ = nullptr;
  MainFormGrowth* growth_ = nullptr;
  QLabel* imageSizeLabel_ = nullptr;
  QUndoStack history_;
  int dispatchDepth_ = 0;
};

}  // namespace kora
