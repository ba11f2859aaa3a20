#include "editor/frame_editor_dialog.h"

#include "app/workspace.h"

namespace kora {

bool RunFrameEditor(QWidget*, Workspace&, Prompter&) {
  return false;
}

}  // namespace kora
