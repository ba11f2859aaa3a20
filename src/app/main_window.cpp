#include "app/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "app/about_dialog.h"
#include "app/basic_parameters_dialog.h"
#include "app/edit_group_dialog.h"
#include "app/edit_menu_commands.h"
#include "app/file_menu_commands.h"
#include "app/group_commands.h"
#include "app/main_form_view.h"
#include "app/manual.h"
#include "app/online_menu_commands.h"
#include "app/print_menu_commands.h"
#include "app/settings.h"
#include "editor/frame_editor_dialog.h"
#include "image/file_commands.h"
#include "link/exchange.h"
#include "model/frame_info.h"
#include "model/i18n.h"
#include "model/project_texts.h"
#include "online/online_dialogs.h"
#include "online/transfer_dialog.h"
#include "print/print_view.h"
#include "remote/remote_setting_dialog.h"
#include "widgets/dialog_view.h"
#include "widgets/screen_fit_view.h"
#include "workbench/project_check.h"

namespace kora {

namespace {

struct MenuItem {
  int command;  // 0: separator
  const char* text;
  const char* keys = nullptr;  // shortcuts, separated by ";"
};

struct MenuPopup {
  const char* title;
  std::vector<MenuItem> items;
};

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

// The status bar's measure of the module image: "FRAME 1236 / 65535 bytes".
std::string ImageSizeText(uint32_t length) {
  return Fill(Translate("MainWindow", "FRAME %1 / %2 bytes"),
              {std::to_string(length), std::to_string(kMaxFrameBlockSize)});
}

// Steps kept for Undo; each holds the project's contents twice.
constexpr int kUndoLimit = 100;

const QEvent::Type kCommandEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A command posted to the main window, handled in turn by its event loop.
class CommandEvent : public QEvent {
 public:
  explicit CommandEvent(int command) : QEvent(kCommandEvent), command(command) {}
  int command;
};

// Turns Insert and Delete into commands 150 and 151 wherever they are pressed,
// and always lets the key go on to its control; the main window decides from
// the focus whether to act.
class KeyCommandFilter : public QObject {
 public:
  KeyCommandFilter(QObject* parent, QWidget* target) : QObject(parent), target_(target) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    // A key that a control passes on reaches its parents too; post it once,
    // for the widget that first received it.
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (widget == nullptr || (focus != nullptr ? widget != focus : !widget->isWindow())) {
      return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Insert) {
      QCoreApplication::postEvent(target_, new CommandEvent(command::kInsertKey));
    } else if (key == Qt::Key_Delete) {
      QCoreApplication::postEvent(target_, new CommandEvent(command::kDeleteKey));
    }
    return false;
  }

 private:
  QWidget* target_;
};

// The one local project file being dragged, or nothing.
std::string DraggedProject(const QMimeData* data) {
  if (data == nullptr || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  if (QFileInfo(path).suffix().compare(QLatin1String("kor"), Qt::CaseInsensitive) != 0) return {};
  return path.toStdString();
}

}  // namespace

WindowCommands DefaultWindowCommands() {
  WindowCommands c;
  c.frameEditor = [](QWidget* owner, Workspace& w, Prompter& p) {
    return RunFrameEditor(owner, w.project, w.selection, p);
  };
  c.connect = [](QWidget* owner, Workspace& w, Prompter& p) { return RunConnect(owner, w.cpu, p); };
  c.disconnect = [](QWidget* owner, Workspace& w, Prompter& p) { RunDisconnect(owner, w.cpu, p); };
  c.port = [](QWidget* owner, Workspace& w, Prompter& p) { RunPortDialog(owner, w.cpu, p); };
  c.write = [](QWidget* owner, Workspace& w, Prompter& p) {
    RunWriteDialog(owner, w.line, w.Job(), p);
  };
  c.read = [](QWidget* owner, Workspace& w, Project& into, Selection& intoSelection, Prompter& p) {
    return RunReadDialog(owner, w.line, w.JobFor(into, intoSelection), p);
  };
  c.compare = [](QWidget* owner, Workspace& w, Prompter& p) {
    RunCompareDialog(owner, w.line, w.Job(), w.compareTarget, p);
  };
  c.remoteSetting = [](QWidget* owner, Workspace& w, Prompter& p) {
    RunRemoteSetting(owner, w.cpu, p, w.line);
  };
  c.openPage = [](const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
  c.print = [](QWidget* owner, const Workspace& w) {
    return PrintJob(owner, w.project, FindingTexts(w.project));
  };
  c.preview = [](QWidget* owner, const Workspace& w) {
    ShowPreview(owner, w.project, FindingTexts(w.project));
  };
  c.printPreview = [](QWidget* owner, const Workspace& w, const std::function<void()>& exportPdf) {
    ShowPrintPreview(owner, w.project, exportPdf, FindingTexts(w.project));
  };
  return c;
}

MainWindow::MainWindow(Prompter& prompter, std::string settingsPath, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      prompter_(prompter),
      settingsPath_(std::move(settingsPath)),
      fileCommands_(std::make_unique<FileMenuCommands>(*this)),
      printCommands_(std::make_unique<PrintMenuCommands>(*this)),
      editCommands_(std::make_unique<EditMenuCommands>(*this)),
      onlineCommands_(std::make_unique<OnlineMenuCommands>(*this)) {
  setObjectName(QStringLiteral("MainWindow"));
  BuildCommandTable();
  auto* central = new QWidget(this);
  ui.setupUi(central);
  ApplyDialogUnits(central);
  growth_ = new MainFormGrowth(central, ui);
  // On a screen too small for the legacy layout the form scrolls, so that the
  // status bar stays in sight.
  QScrollArea* formArea = ScrollForm(*central);
  setCentralWidget(formArea);
  setWindowIcon(EditorIcon());
  BuildMenu();
  setAcceptDrops(true);
  imageSizeLabel_ = new QLabel(this);
  imageSizeLabel_->setObjectName(QStringLiteral("imageSizeLabel"));
  statusBar()->addPermanentWidget(imageSizeLabel_);
  // A message takes the whole bar, so that the counter cuts none of it, and
  // its tooltip holds it whole where the window is narrower still.
  connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
    imageSizeLabel_->setVisible(message.isEmpty());
    statusBar()->setToolTip(message);
  });
  workspace_.line.AddObserver(this);

  connect(ui.groupList, &QComboBox::currentIndexChanged, this,
          [this] { Dispatch(command::kGroupList, Notify::SelectionChange); });
  connect(ui.addButton, &QPushButton::clicked, this, [this] { Dispatch(command::kAddGroup); });
  connect(ui.deleteButton, &QPushButton::clicked, this,
          [this] { Dispatch(command::kDeleteGroup); });
  connect(ui.editButton, &QPushButton::clicked, this, [this] { Dispatch(command::kEditGroup); });
  connect(ui.receiveList, &QListWidget::itemSelectionChanged, this,
          [this] { Dispatch(command::kReceiveList, Notify::SelectionChange); });
  connect(ui.sendList, &QListWidget::itemSelectionChanged, this,
          [this] { Dispatch(command::kSendList, Notify::SelectionChange); });
  connect(ui.receiveList, &QListWidget::itemDoubleClicked, this,
          [this] { Dispatch(command::kReceiveList, Notify::DoubleClick); });
  connect(ui.sendList, &QListWidget::itemDoubleClicked, this,
          [this] { Dispatch(command::kSendList, Notify::DoubleClick); });
  // The segment text is read, and copied from, with the mouse; Tab passes it by.
  ui.segmentText->setFocusPolicy(Qt::ClickFocus);
  ui.receiveList->installEventFilter(this);
  ui.sendList->installEventFilter(this);
  ui.receiveList->viewport()->installEventFilter(this);
  ui.sendList->viewport()->installEventFilter(this);
  // A list without rows draws no focused row: its frame shows the focus instead.
  for (QListWidget* list : {ui.receiveList, ui.sendList})
    list->setStyleSheet(
        QStringLiteral("QListWidget:focus { border: 2px solid palette(highlight); }"));

  keyFilter_ = new KeyCommandFilter(this, this);
  QCoreApplication::instance()->installEventFilter(keyFilter_);
  RefreshTitle();
  RefreshImageSize();

  history_.setUndoLimit(kUndoLimit);
  connect(&history_, &QUndoStack::indexChanged, this, [this] { SyncModified(); });
  const auto follow = [this](int id, auto canSignal, auto textSignal, const QString& word,
                             const QString& named) {
    QAction* action = Action(id);
    action->setEnabled(false);
    connect(&history_, canSignal, action, &QAction::setEnabled);
    connect(&history_, textSignal, action, [action, word, named](const QString& text) {
      action->setText(text.isEmpty() ? word : named.arg(text));
    });
  };
  follow(command::kUndo, &QUndoStack::canUndoChanged, &QUndoStack::undoTextChanged, tr("&Undo"),
         tr("&Undo %1"));
  follow(command::kRedo, &QUndoStack::canRedoChanged, &QUndoStack::redoTextChanged, tr("&Redo"),
         tr("&Redo %1"));
  FitLeastSize(*this, *formArea);
}

MainWindow::~MainWindow() {
  workspace_.line.RemoveObserver(this);
  if (busyCursor_) QApplication::restoreOverrideCursor();
  QCoreApplication::instance()->removeEventFilter(keyFilter_);
}

void MainWindow::BuildMenu() {
  for (const MenuPopup& popup : Menu()) {
    QMenu* menu = menuBar()->addMenu(QCoreApplication::translate("MainWindow", popup.title));
    for (const MenuItem& item : popup.items) {
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QCoreApplication::translate("MainWindow", item.text));
      if (item.keys != nullptr) {
        QList<QKeySequence> keys;
        for (const QString& key : QString::fromLatin1(item.keys).split(';')) keys << key;
        action->setShortcuts(keys);
      }
      const int id = item.command;
      connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
      actions_[id] = action;
    }
  }
  // Recent Files follows Open.
  auto* fileMenu = qobject_cast<QMenu*>(Action(command::kOpen)->parent());
  recentMenu_ = new QMenu(tr("&Recent Files"), this);
  const QList<QAction*> fileItems = fileMenu->actions();
  fileMenu->insertMenu(fileItems.value(fileItems.indexOf(Action(command::kOpen)) + 1), recentMenu_);
  RefreshRecentMenu();
  BuildLanguageMenu(*qobject_cast<QMenu*>(Action(command::kPort)->parent()));
}

void MainWindow::BuildLanguageMenu(QMenu& optionMenu) {
  QMenu* menu = optionMenu.addMenu(tr("&Language"));
  menu->setObjectName(QStringLiteral("languageMenu"));
  auto* group = new QActionGroup(menu);
  const Language kept = ReadLanguage(settingsPath_);
  // Each language is named in its own words, so that it can be found in any.
  const std::pair<Language, QString> choices[] = {
      {Language::System, tr("&System")},
      {Language::English, QStringLiteral("&English")},
      {Language::Korean, QStringLiteral("한국어(&K)")},
  };
  for (const auto& [language, text] : choices) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(language == kept);
    action->setActionGroup(group);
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

void MainWindow::RefreshRecentMenu() {
  // The item that was chosen may be the one that asks for this; it goes later.
  for (QAction* old : recentMenu_->actions()) {
    recentMenu_->removeAction(old);
    old->deleteLater();
  }
  for (size_t i = 0; i < recentFiles_.size(); ++i) {
    QString text = QString::fromStdString(recentFiles_[i]);
    text.replace('&', QLatin1String("&&"));
    QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text));
    connect(action, &QAction::triggered, this, [this, path = recentFiles_[i]] { OpenFile(path); });
  }
  recentMenu_->setEnabled(!recentFiles_.empty());
}

void MainWindow::NoteRecentFile() {
  RememberRecentFile(recentFiles_, workspace_.project.filePath);
  RefreshRecentMenu();
}

void MainWindow::OpenFile(const std::string& path) {
  if (workspace_.line.Busy()) {
    QApplication::beep();
    return;
  }
  if (OpenProjectFile(workspace_.project, workspace_.selection, workspace_.images, prompter_,
                      path)) {
    ShowOpened();
    return;
  }
  ForgetIfGone(path);
}

void MainWindow::ShowOpened() {
  // The steps of the project before belong to it: undone here they would
  // bring its contents back under the new file's name.
  history_.clear();
  TakeTransferChoices(workspace_);
  RefreshViews();
  RefreshLinkLabel();
  NoteRecentFile();
}

void MainWindow::ForgetIfGone(const std::string& path) {
  // A recent project that can no longer be read leaves the list.
  if (!QFileInfo(QString::fromStdString(path)).isReadable() && std::erase(recentFiles_, path) > 0) {
    RefreshRecentMenu();
  }
}

QAction* MainWindow::Action(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::RestorePlacement() {
  const std::optional<WindowPlacement> placement = ReadWindowPlacement(settingsPath_);
  if (!placement) return;
  const QRect rect(placement->left, placement->top, placement->width, placement->height);
  // A place on a screen that is no longer there is left to the window manager.
  if (QGuiApplication::screenAt(rect.center()) != nullptr) {
    setGeometry(QRect(rect.topLeft(), rect.size().expandedTo(minimumSizeHint())));
  } else {
    resize(rect.size().expandedTo(minimumSizeHint()));
  }
  if (placement->maximized) showMaximized();
}

WindowPlacement MainWindow::Placement() const {
  const QRect rect = isMaximized() ? normalGeometry() : geometry();
  return {rect.x(), rect.y(), rect.width(), rect.height(), isMaximized()};
}

void MainWindow::StartUp(const std::string& file) {
  RestorePlacement();
  workspace_.frameArea = FrameArea::Primary;
  ResetProject(true);
  recentFiles_ = ReadRecentFiles(settingsPath_);
  RefreshRecentMenu();
  const std::string opening = file.empty() ? ReadSettings(settingsPath_).filePath : file;
  // The last project, or the file given in its place, is opened under the
  // link type it names, before the TYPE dialog asks for the type of this run.
  const bool opened = LoadSettings(settingsPath_, workspace_, prompter_, file.empty()) ||
                      (!file.empty() && OpenProjectFile(workspace_.project, workspace_.selection,
                                                        workspace_.images, prompter_, file));
  if (opened) {
    TakeTransferChoices(workspace_);
    RefreshViews();
    RefreshLinkLabel();
    NoteRecentFile();
  } else if (!opening.empty()) {
    ForgetIfGone(opening);
  }
  const LinkType reopened = workspace_.project.linkType;
  if (!ChooseLinkType(this, workspace_.project)) return;
  RefreshLinkLabel();
  if (opened && workspace_.project.linkType != reopened) {
    statusBar()->showMessage(tr("The project will be saved in the %1 layout.")
                                 .arg(workspace_.project.linkType == LinkType::Korax
                                          ? QStringLiteral("KORAX")
                                          : QStringLiteral("KORA")));
  }
}

void MainWindow::Dispatch(int commandId, Notify notify) {
  // One operation on the line at a time: what arrives while one runs (a posted
  // key command, a menu item) is refused, audibly; Exit asks to cancel it.
  if (workspace_.line.Busy() && commandId != command::kExit) {
    if (notify == Notify::Command) QApplication::beep();
    return;
  }
  const auto entry = table_.find(commandId);
  if (entry == table_.end()) return;
  // A command that a command runs (Insert on the group list runs Add) is part
  // of the one change.
  std::optional<ProjectState> before;
  if (dispatchDepth_ == 0 && entry->second.MayChange(notify)) {
    before = CaptureState(workspace_.project, workspace_.selection);
  }
  ++dispatchDepth_;
  entry->second.run(notify);
  --dispatchDepth_;
  if (before) RecordChange(*before, commandId);
  // A command may mark the project without changing what it holds.
  if (dispatchDepth_ == 0) setWindowModified(workspace_.project.modified);
}

void MainWindow::RecordChange(const ProjectState& before, int commandId) {
  ProjectState after = CaptureState(workspace_.project, workspace_.selection);
  if (!ContentsDiffer(before, after)) return;
  // A Read leaves a project that is not modified: the module holds it.
  const bool modified = workspace_.project.modified;
  const auto entry = table_.find(commandId);
  const char* undoName = entry != table_.end() ? entry->second.undoName : nullptr;
  const QString name = undoName != nullptr ? QCoreApplication::translate("ProjectHistory", undoName)
                                           : ChangeName(before, after);
  auto* change = new ProjectChange(
      name, before, std::move(after), [this](const ProjectState& state, const ProjectState& from) {
        RestoreState(state, from, workspace_.project, workspace_.selection);
        RefreshViews();
        RefreshLinkLabel();
      });
  change->leavesUnmodified = !modified;
  history_.push(change);
  SyncModified();
}

void MainWindow::SyncModified() {
  const int index = history_.index();
  const auto* last =
      index > 0 ? static_cast<const ProjectChange*>(history_.command(index - 1)) : nullptr;
  workspace_.project.modified = !history_.isClean() && !(last && last->leavesUnmodified);
  RefreshTitle();
}

void MainWindow::BuildCommandTable() {
  using namespace command;
  CommandTable& t = table_;
  t[kEnter] = {[this](Notify) {
                 if (const FrameList list = FocusedList(); list != FrameList::None) {
                   OpenFrameEditor(list);
                 }
               },
               Changes::Yes};
  t[kInsertKey] = {[this](Notify) {
                     if (QApplication::focusWidget() == ui.groupList) {
                       Dispatch(kAddGroup);
                     } else if (const FrameList list = FocusedList(); list != FrameList::None) {
                       OpenFrameEditor(list);
                     }
                   },
                   Changes::Yes};
  t[kEscape] = {[](Notify) {}};
  t[kGroupList] = {[this](Notify notify) {
    if (notify != Notify::SelectionChange) return;
    workspace_.selection.selectedGroup = ui.groupList->currentIndex();
    RefreshFrameLists();
    RefreshAsciiLabel();
    RefreshFrameInfo();
  }};
  t[kAddGroup] = {[this](Notify) { RunGroupCommand(EditOperation::AddGroup); }, Changes::Yes};
  t[kDeleteGroup] = {[this](Notify) { RunGroupCommand(EditOperation::DeleteGroup); }, Changes::Yes};
  t[kEditGroup] = {[this](Notify) { RunGroupCommand(EditOperation::EditGroup); }, Changes::Yes};
  t[kReceiveList] = {[this](Notify notify) { OnFrameList(FrameList::Receive, notify); },
                     Changes::OnDoubleClick};
  t[kSendList] = {[this](Notify notify) { OnFrameList(FrameList::Send, notify); },
                  Changes::OnDoubleClick};
  t[kDeleteKey] = {[this](Notify) { DeleteFocusedFrame(); }, Changes::Yes};
  t[kAbout] = {[this](Notify) { ShowAbout(this); }};
  t[kManual] = {[this](Notify) { OpenManual(); }};
  fileCommands_->AddTo(t);
  printCommands_->AddTo(t);
  editCommands_->AddTo(t);
  onlineCommands_->AddTo(t);
  toolsCommands_->AddTo(t);
}

void MainWindow::DeleteFocusedFrame() {
  const FrameList list = FocusedList();
  if (list == FrameList::None) return;
  Project& project = workspace_.project;
  const int slot =
      DeleteFrame(project, workspace_.selection, list, ListWidget(list)->currentRow(), prompter_);
  if (slot < 0) return;
  project.modified = true;
  RefreshFrameLists();
  RefreshFrameInfo();
}

void MainWindow::RunGroupCommand(EditOperation operation) {
  workspace_.selection.operation = operation;
  const bool changed = RunGroupOperation();
  workspace_.selection.operation = EditOperation::None;
  if (!changed) return;
  if (operation == EditOperation::DeleteGroup) workspace_.project.modified = true;
  RefreshGroupList();
  RefreshFrameLists();
  RefreshAsciiLabel();
  RefreshFrameInfo();
}

bool MainWindow::RunGroupOperation() {
  Project& project = workspace_.project;
  Selection& selection = workspace_.selection;
  switch (selection.operation) {
    case EditOperation::DeleteGroup:
      return DeleteSelectedGroup(project, selection, prompter_);
    case EditOperation::AddGroup:
    case EditOperation::EditGroup:
      if (!MayOpenGroupDialog(project, selection, prompter_)) return false;
      return RunEditGroupDialog(this, project, selection, prompter_);
    default:
      return false;
  }
}

bool MainWindow::NewProject() {
  if (!QuerySaveModified(workspace_.project, workspace_.images, prompter_)) return false;
  RemoveAllGroups(workspace_.project, workspace_.selection);
  ResetProject(false);
  RefreshFrameInfo();
  RefreshFrameLists();
  RefreshAsciiLabel();
  return true;
}

void MainWindow::ResetProject(bool grayMenu) {
  ResetFileState(workspace_.project);
  RemoveAllGroups(workspace_.project, workspace_.selection);
  workspace_.selection.selectedGroup = -1;
  RefreshGroupList();
  RefreshFrameLists();
  RefreshAsciiLabel();
  RefreshTitle();
  if (grayMenu) EnableOnlineCommands(false);
}

void MainWindow::RefreshViews() {
  RefreshFrameInfo();
  RefreshTitle();
  RefreshGroupList();
  RefreshFrameLists();
  RefreshAsciiLabel();
}

void MainWindow::RefreshTitle() {
  // "[*]" in a file name would be taken for the mark; doubled it stays as it is.
  QString title = QString::fromStdString(TitleText(workspace_.project));
  title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
  setWindowTitle(title + QLatin1String("[*]"));
  setWindowModified(workspace_.project.modified);
}

void MainWindow::RefreshLinkLabel() {
  ui.linkLabel->setText(QString::fromStdString(LinkLabelText(workspace_.project.linkType)));
  // The layouts differ in the size of their records.
  RefreshImageSize();
}

void MainWindow::RefreshAsciiLabel() {
  ui.asciiLabel->setText(
      QString::fromStdString(AsciiLabelText(workspace_.project, workspace_.selection)));
}

void MainWindow::RefreshGroupList() {
  const QSignalBlocker blocker(ui.groupList);
  ui.groupList->clear();
  for (const Group& group : workspace_.project.groups) {
    ui.groupList->addItem(QString::fromStdString(TextOf(group.name)));
  }
  ui.groupList->setCurrentIndex(workspace_.selection.selectedGroup);
}

void MainWindow::RefreshFrameLists() {
  const Group* group = workspace_.project.group(workspace_.selection.selectedGroup);
  for (FrameList list : {FrameList::Receive, FrameList::Send}) {
    QListWidget* widget = ListWidget(list);
    const QSignalBlocker blocker(widget);
    widget->clear();
    for (const std::string& row : FrameListRows(group, list)) {
      widget->addItem(QString::fromStdString(row));
    }
    const int row = workspace_.selection.selectedRow;
    if (workspace_.selection.activeList == list && row >= 0 && row < widget->count()) {
      widget->setCurrentRow(row);
    }
  }
  // The shown row of the newly selected group stands for its own slot.
  if (group != nullptr && workspace_.selection.activeList != FrameList::None) {
    workspace_.selection.selectedSlot =
        SlotOf(group, workspace_.selection.activeList, workspace_.selection.selectedRow);
  }
}

void MainWindow::OpenManual() {
  const std::optional<std::string> page =
      ManualPage(QCoreApplication::applicationDirPath().toStdString(), CurrentLanguage());
  if (!page) {
    prompter_.Show({MessageIcon::Error, kProgramTitle,
                    Translate("MainWindow", "The manual is not installed (kora-editor/manual)."),
                    false, "/usr/share/doc/kora-editor/manual/"});
    return;
  }
  if (!commands_.openPage(*page)) {
    prompter_.Show({MessageIcon::Error, kProgramTitle,
                    Translate("MainWindow", "No browser opened the manual."), false, *page});
  }
}

void MainWindow::RefreshFrameInfo() {
  const FrameInfoText info = DescribeSelection(workspace_.project, workspace_.selection);
  ui.frameInfoBox->setTitle(QString::fromStdString(info.caption));
  ui.summaryLabel->setText(QString::fromStdString(info.summary));
  // The line may be longer than the window is wide.
  ui.summaryLabel->setToolTip(ui.summaryLabel->text());
  ui.segmentText->setPlainText(QString::fromStdString(info.segments).replace("\r\n", "\n"));
  const Frame* frame = ShownFrame(workspace_.project, workspace_.selection);
  growth_->SizeLabel()->setText(QString::fromStdString(frame ? FrameSizeText(*frame) : ""));
  growth_->Arrange();
  RefreshImageSize();
}

void MainWindow::RefreshImageSize() {
  imageSizeLabel_->setText(
      QString::fromStdString(ImageSizeText(FrameBlockLength(workspace_.project))));
}

void MainWindow::EnableOnlineCommands(bool connected) {
  Action(command::kConnect)->setEnabled(!connected);
  for (int id : {command::kDisconnect, command::kRead, command::kWrite, command::kCompare}) {
    Action(id)->setEnabled(connected);
  }
}

void MainWindow::RefreshOnlineState() {
  EnableOnlineCommands(workspace_.cpu.IsOpen());
  ui.cpuLabel->setText(QString::fromStdString(CpuLabelText(workspace_.cpu)));
}

QListWidget* MainWindow::ListWidget(FrameList list) const {
  return list == FrameList::Receive ? ui.receiveList : ui.sendList;
}

FrameList MainWindow::FocusedList() const {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return FrameList::None;
  if (focus == ui.receiveList) return FrameList::Receive;
  if (focus == ui.sendList) return FrameList::Send;
  return FrameList::None;
}

void MainWindow::OnFrameList(FrameList list, Notify notify) {
  switch (notify) {
    case Notify::SelectionChange:
      SelectRow(list);
      break;
    case Notify::DoubleClick:
      OpenFrameEditor(list);
      break;
    case Notify::FocusGained:
      ListFocusGained(list);
      break;
    case Notify::Command:
      break;
  }
}

void MainWindow::SelectRow(FrameList list) {
  QListWidget* widget = ListWidget(list);
  const QList<QListWidgetItem*> selected = widget->selectedItems();
  if (selected.isEmpty()) return;
  Selection& selection = workspace_.selection;
  selection.activeList = list;
  selection.selectedRow = widget->row(selected.first());
  selection.selectedSlot =
      SlotOf(workspace_.project.group(selection.selectedGroup), list, selection.selectedRow);
  QListWidget* other =
      ListWidget(list == FrameList::Receive ? FrameList::Send : FrameList::Receive);
  if (!other->selectedItems().isEmpty()) {
    const QSignalBlocker blocker(other);
    other->clearSelection();
  }
  RefreshFrameInfo();
}

void MainWindow::ListFocusGained(FrameList list) {
  QListWidget* widget = ListWidget(list);
  if (widget->count() == 0) return;
  const int caret = widget->currentRow() < 0 ? 0 : widget->currentRow();
  {
    const QSignalBlocker blocker(widget);
    widget->setCurrentRow(caret);
  }
  SelectRow(list);
}

void MainWindow::OpenFrameEditor(FrameList list) {
  QListWidget* widget = ListWidget(list);
  const QList<QListWidgetItem*> selected = widget->selectedItems();
  if (selected.isEmpty()) return;
  const int row = widget->row(selected.first());
  Selection& selection = workspace_.selection;
  const EditOperation operation = FrameEditorOperation(workspace_.project, selection, list, row);
  if (operation == EditOperation::None) return;
  selection.activeList = list;
  selection.selectedRow = row;
  selection.selectedSlot = SlotOf(workspace_.project.group(selection.selectedGroup), list, row);
  selection.operation = operation;
  const bool stored = commands_.frameEditor(this, workspace_, prompter_);
  selection.operation = EditOperation::None;
  if (stored) RefreshFrameLists();
  RefreshFrameInfo();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == kCommandEvent) {
    Dispatch(static_cast<CommandEvent*>(event)->command);
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::StateChanged(LineState state, LineWork work) {
  if (state == LineState::Idle) {
    if (busyCursor_) QApplication::restoreOverrideCursor();
    busyCursor_ = false;
    statusBar()->clearMessage();
    // A device that went away during the work leaves the line disconnected,
    // shown at once while the Write or Read window stays open; so is a link
    // type switched to the module's.
    RefreshOnlineState();
    RefreshLinkLabel();
    return;
  }
  if (!busyCursor_) {
    // A Write or Read still takes the progress dialog's Cancel.
    QApplication::setOverrideCursor(TransferSession::Cancellable(work) ? Qt::BusyCursor
                                                                       : Qt::WaitCursor);
    busyCursor_ = true;
  }
  statusBar()->showMessage(QCoreApplication::translate("Link", kWaitingOnLineText));
}

void MainWindow::LeftBehind(const std::string& text) {
  statusBar()->showMessage(QString::fromStdString(text));
}

QString MainWindow::StatusText() const {
  return statusBar()->currentMessage();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  TransferSession& line = workspace_.line;
  if (line.Busy()) {
    // The transfer ends at its next block and the window then closes; an
    // exchange that takes no cancel is waited for.
    event->ignore();
    if (!line.Cancellable()) {
      QApplication::beep();
    } else if (line.State() == LineState::Cancelling || AskCancelAndClose(prompter_)) {
      line.RequestCancelAndClose();
    }
    return;
  }
  if (!QuerySaveModified(workspace_.project, workspace_.images, prompter_)) {
    event->ignore();
    return;
  }
  RemoveAllGroups(workspace_.project, workspace_.selection);
  event->accept();
  SaveSettings(settingsPath_, workspace_);
  WriteRecentFiles(settingsPath_, recentFiles_);
  WriteWindowPlacement(settingsPath_, Placement());
  // Closing sends nothing on the line, but the device is let go now rather
  // than when the process ends.
  DropCpuPort(workspace_.cpu);
  RefreshOnlineState();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Dispatch(command::kEnter);
      return;
    case Qt::Key_Escape:
      Dispatch(command::kEscape);
      return;
    case Qt::Key_F2:
      // F2 edits what has the focus: a frame row, or else the selected group.
      Dispatch(FocusedList() != FrameList::None ? command::kEnter : command::kEditGroup);
      return;
    default:
      QMainWindow::keyPressEvent(event);
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedProject(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::string path = DraggedProject(event->mimeData());
  if (path.empty()) return;
  event->acceptProposedAction();
  // The save question and the messages come after the drop has ended.
  QTimer::singleShot(0, this, [this, path] { OpenFile(path); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == ui.receiveList) Dispatch(command::kReceiveList, Notify::FocusGained);
    if (watched == ui.sendList) Dispatch(command::kSendList, Notify::FocusGained);
  }
  // A click below the rows gives the list the focus, which selects the caret row;
  // the list would clear that selection again.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    for (QListWidget* list : {ui.receiveList, ui.sendList}) {
      if (watched == list->viewport() &&
          list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr) {
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace kora
