/*
 * While a UserTurn lives, shows the arrow pointer and blanks the main window's status bar; its
 * destructor restores both.
 */
#include "widgets/user_turn.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace kora {

UserTurn::UserTurn(QWidget* mainWindow) {
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  auto* window = mainWindow ? qobject_cast<QMainWindow*>(mainWindow->window()) : nullptr;
  if (window == nullptr) return;
  status_ = window->statusBar();
  text_ = status_->currentMessage();
  status_->clearMessage();
}

UserTurn::~UserTurn() {
  // The bar may have been destroyed in the meantime.
  if (status_ && !text_.isEmpty()) status_->showMessage(text_);
  QApplication::restoreOverrideCursor();
}

}  // namespace kora
