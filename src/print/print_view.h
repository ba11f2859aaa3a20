#pragma once

class QWidget;

namespace kora {

struct Workspace;

// Command 406: 1 when there is no default printer, else 0.
int PrintJob(QWidget* mainWindow, const Workspace& workspace);
// Command 450.
void ShowPreview(QWidget* owner, const Workspace& workspace);

}  // namespace kora
