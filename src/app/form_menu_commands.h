// The commands of the main form's controls and keys: the group list and its
// Add, Delete and Edit buttons, the Receive and Send lists, Enter, Insert and
// Delete.
#pragma once

#include "app/command_table.h"
#include "app/menu_context_view.h"

namespace kora {

class FormCommands {
 public:
  explicit FormCommands(MenuContext context) : c_(context) {}
  void AddTo(CommandTable& table);
  // The frame editor on the row selected in the list, as a double click opens it.
  void OpenFrameEditor(FrameList list);

 private:
  void OnFrameList(FrameList list, Notify notify);
  void RunGroupCommand(EditOperation operation);
  bool RunGroupOperation();
  void DeleteFocusedFrame();

  MenuContext c_;
};

}  // namespace kora
