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

// Commands of the main window: menu items, keys and controls.
namespace command {
constexpr int kEnter = 1;
constexpr int kEscape = 2;
constexpr int kGroupList = 112;
constexpr int kAddGroup = 113;
constexpr int kDeleteGroup = 114;
constexpr int kEditGroup = 115;
constexpr int kReceiveList = 116;
constexpr int kSendList = 117;
constexpr int kInsertKey = 150;
constexpr int kDeleteKey = 151;
constexpr int kNew = 401;
constexpr int kOpen = 402;
constexpr int kSave = 404;
constexpr int kSaveAs = 405;
constexpr int kPrint = 406;
constexpr int kExit = 407;
constexpr int kConnect = 411;
constexpr int kDisconnect = 412;
constexpr int kRead = 413;
constexpr int kWrite = 414;
constexpr int kWriteAlternate = 416;
constexpr int kBasicParameters = 417;
constexpr int kPort = 418;
constexpr int kAbout = 419;
constexpr int kSelectType = 420;
constexpr int kRemoteSetting = 421;
constexpr int kCompare = 422;
constexpr int kPreview = 450;
// File / Print Preview...: the preview with its controls.
constexpr int kPrintPreview = 451;
// Editing commands of the Edit menu.
constexpr int kUndo = 470;
constexpr int kRedo = 471;
constexpr int kCut = 472;
constexpr int kCopy = 473;
constexpr int kPaste = 474;
constexpr int kDuplicate = 475;
constexpr int kMoveFrame = 476;
// The project report as a PDF file.
constexpr int kExportPdf = 480;
// Finding frames and ordering them in their list.
constexpr int kFind = 490;
constexpr int kFindNext = 491;
constexpr int kMoveUp = 492;
constexpr int kMoveDown = 493;
// The Tools menu.
constexpr int kTestFrames = 500;
constexpr int kCheckProject = 501;
constexpr int kEmulateModule = 502;
constexpr int kFramesFromCapture = 503;
// Help / Manual: the user's manual in the desktop's browser.
constexpr int kManual = 510;
}  // namespace command

}  // namespace kora
