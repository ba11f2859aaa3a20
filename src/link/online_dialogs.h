// The Online and Option commands as the main window calls them.
#pragma once

class QWidget;

namespace kora {

struct Workspace;
class Prompter;

// Command 411. True when connected; a failed connect leaves the port closed.
bool RunConnect(QWidget* owner, Workspace& workspace, Prompter& prompter);
// Command 412.
void RunDisconnect(QWidget* owner, Workspace& workspace, Prompter& prompter);
// Command 418, the COM Port dialog.
void RunPortDialog(QWidget* owner, Workspace& workspace, Prompter& prompter);
// Commands 414 and 416 (the caller sets frameArea around it).
void RunWriteDialog(QWidget* owner, Workspace& workspace, Prompter& prompter);
// Command 413, after the main window has started a new project.
void RunReadDialog(QWidget* owner, Workspace& workspace, Prompter& prompter);

}  // namespace kora
