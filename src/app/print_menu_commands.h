// The File menu's report commands: Print, Print Preview and Export PDF.
#pragma once

#include "app/command_table.h"
#include "app/menu_context_view.h"

namespace kora {

class PrintMenuCommands {
 public:
  explicit PrintMenuCommands(MenuContext context) : c_(context) {}
  void AddTo(CommandTable& table);

 private:
  void ExportReport();

  MenuContext c_;
};

}  // namespace kora
