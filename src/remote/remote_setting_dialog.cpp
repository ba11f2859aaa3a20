#include "remote/remote_setting_dialog.h"

#include "app/workspace.h"

namespace kora {

void RunRemoteSetting(QWidget*, Workspace&, Prompter&) {}

}  // namespace kora
