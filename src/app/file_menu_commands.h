// The File menu's project commands: New, Open, Save, Save As, Select TYPE and
// Exit.
#pragma once

#include "app/command_table.h"
#include "app/menu_context_view.h"

namespace kora {

class FileMenuCommands {
 public:
  explicit FileMenuCommands(MenuContext context) : c_(context) {}
  void AddTo(CommandTable& table);

 private:
  // False when the save question stopped it.
  bool NewProject();
  void New();
  void Open();
  void Save(bool as);
  void SelectType();

  MenuContext c_;
};

}  // namespace kora
