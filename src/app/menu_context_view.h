// What each menu's commands work with: the window that owns their dialogs,
// the editor document, the views, and the commands of the other subsystems.
#pragma once

#include <functional>
#include <string>

#include "app/editor_document.h"

class QMainWindow;
class QWidget;

namespace kora {

class MenuBarView;
struct ProjectView;

// The commands of the other subsystems as the main window calls them; the
// defaults are the real ones, and a test may put others in their place.
struct WindowCommands {
  using Run = std::function<void(QWidget*, Workspace&, Prompter&)>;
  std::function<bool(QWidget*, Workspace&, Prompter&)> frameEditor;
  std::function<bool(QWidget*, Workspace&, Prompter&)> connect;
  Run disconnect;
  Run port;
  Run write;
  // Reads into `into`, which comes in as the project a read starts from; Done
  // when a read succeeded and left its project there.
  std::function<TransferOutcome(QWidget*, Workspace&, Project& into, Selection& intoSelection,
                                Prompter&)>
      read;
  Run compare;
  Run remoteSetting;
  std::function<bool(QWidget*, const Workspace&)> print;
  std::function<void(QWidget*, const Workspace&)> preview;
  // Export PDF... in the preview runs the last one.
  std::function<void(QWidget*, const Workspace&, const std::function<void()>&)> printPreview;
  // Opens a page in the desktop's browser; false when nothing opened it.
  std::function<bool(const std::string& path)> openPage;
};
WindowCommands DefaultWindowCommands();

struct MenuContext {
  QMainWindow& window;
  EditorDocument& document;
  ProjectView& view;
  MenuBarView& menu;
  WindowCommands& commands;
  // The frame editor on the frame selected in the list, as a double click opens it.
  std::function<void(FrameList)> openFrameEditor;
  // The line's state in the menu and the CPU label.
  std::function<void()> refreshOnlineState;
};

}  // namespace kora
