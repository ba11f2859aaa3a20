#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "app/about_dialog.h"
#include "app/edit_menu_commands.h"
#include "app/file_menu_commands.h"
#include "app/form_menu_commands.h"
#include "app/main_form_view.h"
#include "app/manual.h"
#include "app/menu_bar_view.h"
#include "app/online_menu_commands.h"
#include "app/print_menu_commands.h"
#include "app/project_view.h"
#include "app/tools_menu_commands.h"
#include "link/exchange.h"
#include "model/i18n.h"
#include "online/transfer_dialog.h"
#include "widgets/dialog_view.h"
#include "widgets/screen_fit_view.h"

namespace kora {

namespace {

// The number is reserved at run time, so it cannot meet another type registered the same way.
// MainWindow::event relies on this when it casts an event of this type to CommandEvent.
const QEvent::Type kCommandEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A command posted to the main window, handled in turn by its event loop.
class CommandEvent : public QEvent {
 public:
  // Carries the command number alone; a posted command reaches Dispatch without a Notify of its
  // own.
  explicit CommandEvent(int command) : QEvent(kCommandEvent), command(command) {}
  int command;
};

// Turns Insert and Delete into commands 150 and 151 wherever they are pressed,
// and always lets the key go on to its control; the main window decides from
// the focus whether to act.
class KeyCommandFilter : public QObject {
 public:
  // The parent owns the filter, while the target receives the posted commands; the main window
  // passes itself as both.
  KeyCommandFilter(QObject* parent, QWidget* target) : QObject(parent), target_(target) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // False lets the event go on to its receiver, and it is the result on the paths below too: the
    // filter watches keys but does not take them.
    if (event->type() != QEvent::KeyPress) return false;
    // A key that a control passes on reaches its parents too; post it once,
    // for the widget that first received it.
    auto* widget = qobject_cast<QWidget*>(watched);
    // With a focus widget, the delivery to that widget counts and those to its parents do not.
    // Without one, the delivery to a top-level widget counts. A receiver that is no QWidget, such
    // as the native window object that sees the key first, fails the cast and is passed over.
    QWidget* focus = QApplication::focusWidget();
    if (widget == nullptr || (focus != nullptr ? widget != focus : !widget->isWindow())) {
      return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Insert) {
      // Posted rather than run at once, so that the control has dealt with the key before the
      // command starts. The event queue takes ownership of the new event.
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
  // An empty string means "not acceptable" to both drag handlers, so two files dragged together
  // are refused as a whole rather than the first being taken.
  if (data == nullptr || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  // The part after the last dot decides, in either case: "line.v2.KOR" passes, "line.kor.bak" does
  // not.
  if (QFileInfo(path).suffix().compare(QLatin1String("kor"), Qt::CaseInsensitive) != 0) return {};
  return path.toStdString();
}

}  // namespace

MainWindow::MainWindow(Prompter& prompter, std::string settingsPath, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      document_(prompter, std::move(settingsPath)) {
  setObjectName(QStringLiteral("MainWindow"));
  auto* central = new QWidget(this);
  ui.setupUi(central);
  ApplyDialogUnits(central);
  growth_ = new MainFormGrowth(central, ui);
  // On a screen too small for the legacy layout the form scrolls, so that the
  // status bar stays in sight.
  QScrollArea* formArea = ScrollForm(*central);
  setCentralWidget(formArea);
  setWindowIcon(EditorIcon());
  menu_ = new MenuBarView(
      *this, [this](int id) { Dispatch(id); }, document_.prompter(), document_.settingsPath());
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
  view_ = std::make_unique<ProjectView>(ProjectView{
      GroupListView(*ui.groupList, document_),
      FrameListsView(*ui.receiveList, *ui.sendList, document_),
      FrameInfoView(ui, *growth_, *imageSizeLabel_, document_), TitleView(*this, document_)});
  document_.restored = [this] { view_->RefreshAll(); };
  document_.historyChanged = [this] {
    view_->title.Refresh();
    menu_->FollowHistory(document_.history());
  };
  document_.recentFilesChanged = [this] {
    menu_->ShowRecentFiles(document_.RecentFiles(),
                           [this](const std::string& path) { OpenFile(path); });
  };
  BuildCommandTable();
  workspace().line.AddObserver(this);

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
  view_->title.Refresh();
  view_->info.RefreshImageSize();
  FitLeastSize(*this, *formArea);
}

MainWindow::~MainWindow() {
  workspace().line.RemoveObserver(this);
  if (busyCursor_) QApplication::restoreOverrideCursor();
  QCoreApplication::instance()->removeEventFilter(keyFilter_);
}

void MainWindow::BuildCommandTable() {
  const MenuContext context{*this,
                            document_,
                            *view_,
                            *menu_,
                            commands_,
                            [this](FrameList list) { formCommands_->OpenFrameEditor(list); },
                            [this] { RefreshOnlineState(); }};
  formCommands_ = std::make_unique<FormCommands>(context);
  fileCommands_ = std::make_unique<FileMenuCommands>(context);
  printCommands_ = std::make_unique<PrintMenuCommands>(context);
  editCommands_ = std::make_unique<EditMenuCommands>(context);
  onlineCommands_ = std::make_unique<OnlineMenuCommands>(context);
  toolsCommands_ = std::make_unique<ToolsMenuCommands>(context);
  table_[command::kAbout] = {[this](Notify) { ShowAbout(this); }};
  table_[command::kManual] = {[this](Notify) { OpenManual(); }};
  formCommands_->AddTo(table_);
  fileCommands_->AddTo(table_);
  printCommands_->AddTo(table_);
  editCommands_->AddTo(table_);
  onlineCommands_->AddTo(table_);
  toolsCommands_->AddTo(table_);
}

void MainWindow::OpenManual() {
  const std::optional<std::string> page =
      ManualPage(QCoreApplication::applicationDirPath().toStdString(), CurrentLanguage());
  if (!page) {
    document_.prompter().Show(
        {MessageIcon::Error, kProgramTitle,
         Translate("MainWindow", "The manual is not installed (kora-editor/manual)."), false,
         "/usr/share/doc/kora-editor/manual/"});
    return;
  }
  if (!commands_.openPage(*page)) {
    document_.prompter().Show({MessageIcon::Error, kProgramTitle,
                               Translate("MainWindow", "No browser opened the manual."), false,
                               *page});
  }
}

void MainWindow::OpenFile(const std::string& path) {
  if (workspace().line.Busy()) {
    QApplication::beep();
    return;
  }
  if (document_.Open(path)) view_->RefreshAll();
}

QAction* MainWindow::Action(int command) const {
  return menu_->Action(command);
}

void MainWindow::RestorePlacement() {
  const std::optional<WindowPlacement> placement = ReadWindowPlacement(document_.settingsPath());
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

// For a maximized window the normal geometry is taken, with the maximized state beside it. Saving
// the screen-filling size instead would leave RestorePlacement nothing smaller to go back to.
WindowPlacement MainWindow::Placement() const {
  const QRect rect = isMaximized() ? normalGeometry() : geometry();
  return {rect.x(), rect.y(), rect.width(), rect.height(), isMaximized()};
}

void MainWindow::StartUp(const std::string& file) {
  RestorePlacement();
  workspace().frameArea = FrameArea::Primary;
  ResetProject(true);
  const bool opened = document_.Reopen(file);
  if (opened) view_->RefreshAll();
  Project& project = document_.project();
  const LinkType reopened = project.linkType;
  if (!ChooseLinkType(this, project)) return;
  view_->info.RefreshLinkLabel();
  if (opened && project.linkType != reopened) {
    statusBar()->showMessage(tr("The project will be saved in the %1 layout.")
                                 .arg(QLatin1String(LinkTypeName(project.linkType))));
  }
}

void MainWindow::ResetProject(bool grayMenu) {
  document_.Reset();
  view_->RefreshSelection();
  view_->title.Refresh();
  if (grayMenu) menu_->EnableOnlineCommands(false);
}

void MainWindow::RefreshOnlineState() {
  menu_->EnableOnlineCommands(workspace().cpu.IsOpen());
  view_->info.RefreshCpuLabel();
}

void MainWindow::Dispatch(int commandId, Notify notify) {
  // One operation on the line at a time: what arrives while one runs (a posted
  // key command, a menu item) is refused, audibly; Exit asks to cancel it.
  if (workspace().line.Busy() && commandId != command::kExit) {
    if (notify == Notify::Command) QApplication::beep();
    return;
  }
  const auto entry = table_.find(commandId);
  if (entry == table_.end()) return;
  // A command that a command runs (Insert on the group list runs Add) is part
  // of the one change.
  std::optional<ProjectState> before;
  if (dispatchDepth_ == 0 && entry->second.MayChange(notify)) before = document_.Capture();
  ++dispatchDepth_;
  entry->second.run(notify);
  --dispatchDepth_;
  if (before) document_.Record(*before, entry->second.undoName);
  // A command may mark the project without changing what it holds.
  if (dispatchDepth_ == 0) view_->title.RefreshModified();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == kCommandEvent) {
    // The command posted by the key filter is run here, from the event loop. True marks the event
    // as handled and keeps it from the base class.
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
    view_->info.RefreshLinkLabel();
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
  // No time limit is given, so the text stays until another message replaces it or the status bar
  // is cleared.
  statusBar()->showMessage(QString::fromStdString(text));
}

QString MainWindow::StatusText() const {
  return statusBar()->currentMessage();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  TransferSession& line = workspace().line;
  if (line.Busy()) {
    // The transfer ends at its next block and the window then closes; an
    // exchange that takes no cancel is waited for.
    event->ignore();
    if (!line.Cancellable()) {
      QApplication::beep();
    } else if (line.State() == LineState::Cancelling || AskCancelAndClose(document_.prompter())) {
      line.RequestCancelAndClose();
    }
    return;
  }
  if (!document_.QuerySave()) {
    event->ignore();
    return;
  }
  document_.RemoveGroups();
  event->accept();
  document_.KeepSettings();
  WriteWindowPlacement(document_.settingsPath(), Placement());
  // Closing sends nothing on the line, but the device is let go now rather
  // than when the process ends.
  DropCpuPort(workspace().cpu);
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
      Dispatch(view_->frames.Focused() != FrameList::None ? command::kEnter : command::kEditGroup);
      return;
    default:
      QMainWindow::keyPressEvent(event);
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drag that is not accepted here brings no drop event, and the pointer shows that the file is
  // refused.
  if (!DraggedProject(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::string path = DraggedProject(event->mimeData());
  if (path.empty()) return;
  // The timer is bound to this window and does not fire if the window is gone by then. OpenFile
  // tests the line when it runs, so work begun in the meantime still refuses the file.
  event->acceptProposedAction();
  // The save question and the messages come after the drop has ended.
  QTimer::singleShot(0, this, [this, path] { OpenFile(path); });
}

// Sees the events of both lists and both viewports. Focus events are reported but passed on, so
// the list still draws its focus; a press below the rows is the one case that is held back.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == ui.receiveList) Dispatch(command::kReceiveList, Notify::FocusGained);
    if (watched == ui.sendList) Dispatch(command::kSendList, Notify::FocusGained);
  }
  // A click below the rows gives the list the focus, which selects the caret row;
  // the list would clear that selection again.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    for (QListWidget* list : {ui.receiveList, ui.sendList}) {
      // The position is relative to the viewport, which is what itemAt expects. True stops the
      // press before the list can act on it.
      if (watched == list->viewport() &&
          list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr) {
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace kora
