// The Edit menu: Undo and Redo, the clipboard, Duplicate, Move Frame to Group
// and Basic Parameters.
#pragma once

#include <optional>
#include <string>

#include "app/clipboard_fragment.h"
#include "app/command_table.h"
#include "app/menu_context_view.h"

namespace kora {

class EditMenuCommands {
 public:
  explicit EditMenuCommands(MenuContext context) : c_(context) {}
  void AddTo(CommandTable& table);

 private:
  // Copy and paste of the frame with the focus, or else of the selected group.
  std::optional<Fragment> SelectedFragment(int* slot = nullptr) const;
  void CopySelection(bool cut);
  void Paste(const Fragment& fragment);
  void PasteClipboard();
  void MoveFrameToGroup();
  void Find();
  // The next frame that the last Find's text matches, after the selected one.
  void FindNext(bool fromSelected);
  void MoveInList(int step);

  MenuContext c_;
  std::string findText_;
};

}  // namespace kora
