// A window that waits for the user's answer while the line is held (a message
// box, the Select CPU dialog): over it the plain pointer, not the busy one, and
// the main window's status bar says no word of waiting on the line.
#pragma once

#include <QPointer>
#include <QString>

class QStatusBar;
class QWidget;

namespace kora {

class UserTurn {
 public:
  // Any widget of the main window, or nullptr.
  explicit UserTurn(QWidget* mainWindow);
  ~UserTurn();
  UserTurn(const UserTurn&) = delete;
  UserTurn& operator=(const UserTurn&) = delete;

 private:
  QPointer<QStatusBar> status_;
  QString text_;
};

}  // namespace kora
