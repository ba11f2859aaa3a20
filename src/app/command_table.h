// The main window's one table of commands: menu items, keys, controls and the
// hidden commands, each by its number.
#pragma once

#include <functional>
#include <map>

namespace kora {

// What a control reports with its command.
enum class Notify { Command, SelectionChange, DoubleClick, FocusGained };

// Whether a command may change the project, so that Dispatch records its run
// as one undo step.
enum class Changes { No, Yes, OnDoubleClick };

struct CommandEntry {
  std::function<void(Notify)> run;
  Changes changes = Changes::No;
  // The name of its undo step; without one the step is named after what changed.
  const char* undoName = nullptr;

  bool MayChange(Notify notify) const {
    return changes == Changes::Yes ||
           (changes == Changes::OnDoubleClick && notify == Notify::DoubleClick);
  }
};

using CommandTable = std::map<int, CommandEntry>;

}  // namespace kora
