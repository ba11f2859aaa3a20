#include "link/online_dialogs.h"

#include "app/workspace.h"

namespace kora {

bool RunConnect(QWidget*, Workspace&, Prompter&) {
  return false;
}
void RunDisconnect(QWidget*, Workspace&, Prompter&) {}
void RunPortDialog(QWidget*, Workspace&, Prompter&) {}
void RunWriteDialog(QWidget*, Workspace&, Prompter&) {}
void RunReadDialog(QWidget*, Workspace&, Prompter&) {}

}  // namespace kora
