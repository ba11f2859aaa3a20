// The File menu's report commands: Print, Print Preview and Export PDF.
#pragma once

#include "app/command_table.h"

namespace kora {

class MainWindow;

class PrintMenuCommands {
 public:
  explicit PrintMenuCommands(MainWindow& window) : window_(window) {}
  void AddTo(CommandTable& table);

 private:
  void ExportReport();

  MainWindow& window_;
};

}  // namespace kora
