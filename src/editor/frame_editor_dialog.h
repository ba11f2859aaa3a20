#pragma once

class QWidget;

namespace kora {

struct Workspace;
class Prompter;

// Runs the frame editor for workspace.selection (group, slot, operation).
// True when a frame was stored (the project is then marked modified).
bool RunFrameEditor(QWidget* owner, Workspace& workspace, Prompter& prompter);

}  // namespace kora
