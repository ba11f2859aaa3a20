/*
 * Builds a real main window for the widget tests and drives it with focus and key events. The
 * window works over a recording prompter and a settings file in a temporary directory, so each
 * test reads back what was shown and stored. Its frame editor command is replaced by a stub that
 * counts its runs and copies the selection, so no editor dialog has to be answered.
 */
#include "app_gui_support.h"

#include "app/project_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace kora::test {

QString ShownTitle(QWidget& window) {
  (void)window.winId();
  // windowHandle() is null until the native window exists, which the winId() call brings about.
  return window.windowHandle()->title();
}

bool FocusOn(QWidget* widget) {
  QWidget* window = widget->window();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  // Focus events are delivered in an active window, so a window that does not become active counts
  // as a failure.
  if (!QTest::qWaitForWindowActive(window)) return false;
  widget->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  return QApplication::focusWidget() == widget;
}

void TypeInto(QWidget* widget, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->clear();
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      // Keys that no ASCII key stands for are typed as their text.
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

TestWindow::TestWindow() {
  window = std::make_unique<MainWindow>(prompter, SettingsPath());
  window->commands().frameEditor = [this](QWidget*, Workspace& workspace, Prompter&) {
    ++frameEditorRuns;
    // Copied during the run, because the operation is back at None once the command has returned.
    lastEditorOperation = workspace.selection.operation;
    lastEditorSlot = workspace.selection.selectedSlot;
    return false;
  };
  window->show();
}

TestWindow::~TestWindow() = default;

void TestWindow::Load(const Project& project, int selectedGroup) {
  window->workspace().project = project;
  // An empty project gets -1, no group selected, whatever index was passed.
  window->workspace().selection.selectedGroup = project.groups.empty() ? -1 : selectedGroup;
  window->view().RefreshAll();
}

std::string TestWindow::SettingsPath() const {
  return (dir.path() + "/Kora32.ini").toStdString();
}

std::vector<std::string> TestWindow::Messages() const {
  std::vector<std::string> texts;
  for (const auto& message : prompter.shown) texts.push_back(message.text);
  return texts;
}

}  // namespace kora::test
