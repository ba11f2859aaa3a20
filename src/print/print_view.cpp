#include "print/print_view.h"

#include "app/workspace.h"

namespace kora {

int PrintJob(QWidget*, const Workspace&) { return 1; }
void ShowPreview(QWidget*, const Workspace&) {}

}  // namespace kora
