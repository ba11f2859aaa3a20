// The Tools menu: Test Frames, which matches messages to the frames, Check
// Project, which lists the frames that clash (neither runs on Save), and
// Emulate Module, which answers a partner on the network as the module would,
// and Frames from Capture, which adds frames learned from a partner's traffic.
#pragma once

#include "app/command_table.h"
#include "app/menu_context_view.h"

namespace kora {

class ToolsMenuCommands {
 public:
  explicit ToolsMenuCommands(MenuContext context) : c_(context) {}
  void AddTo(CommandTable& table);

 private:
  void TestFrames();
  void CheckProject();
  void EmulateModule();
  void FramesFromCapture();
  // Selects the group and the frame's row in its list, as a click would.
  // False when the frame is not shown in a list.
  bool SelectFrame(int group, int slot);
  // Selects the frame and opens the frame editor on it.
  void OpenFrame(int group, int slot);

  MenuContext c_;
};

}  // namespace kora
