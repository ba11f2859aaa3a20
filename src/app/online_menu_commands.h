// The Online menu and the line's port: Connect, Disconnect, Read, Write,
// Compare with Module, Setting Remote and Port.
#pragma once

#include "app/command_table.h"
#include "app/menu_context_view.h"

namespace kora {

class OnlineMenuCommands {
 public:
  explicit OnlineMenuCommands(MenuContext context) : c_(context) {}
  void AddTo(CommandTable& table);

 private:
  void Connect();
  void Disconnect();
  void Read();
  void Compare();
  void Write(bool alternate);
  void RemoteSetting();
  void Port();
  // A close answered with Yes during the transfer, which has now ended.
  void CloseIfAsked();

  MenuContext c_;
};

}  // namespace kora
