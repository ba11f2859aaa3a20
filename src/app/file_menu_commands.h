// The File menu's project commands: New, Open, Save, Save As, Select TYPE and
// Exit.
#pragma once

#include "app/command_table.h"

namespace kora {

class MainWindow;

class FileMenuCommands {
 public:
  explicit FileMenuCommands(MainWindow& window) : window_(window) {}
  void AddTo(CommandTable& table);

 private:
  void New();
  void Open();
  void Save(bool as);
  void SelectType();

  MainWindow& window_;
};

}  // namespace kora
