#pragma once

class QWidget;

namespace kora {

struct Workspace;
class Prompter;

// Command 421, the Remote Setting dialog.
void RunRemoteSetting(QWidget* owner, Workspace& workspace, Prompter& prompter);

}  // namespace kora
