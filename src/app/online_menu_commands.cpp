#include "app/online_menu_commands.h"

#include <QCoreApplication>
#include <QStatusBar>

#include "app/main_window.h"
#include "app/settings.h"
#include "image/file_commands.h"

namespace kora {

void OnlineMenuCommands::AddTo(CommandTable& table) {
  using namespace command;
  table[kConnect] = {[this](Notify) { Connect(); }};
  table[kDisconnect] = {[this](Notify) { Disconnect(); }};
  // A Read puts the module's project in place of the open one.
  table[kRead] = {[this](Notify) { Read(); }, Changes::Yes,
                  QT_TRANSLATE_NOOP("ProjectHistory", "Read")};
  table[kCompare] = {[this](Notify) { Compare(); }};
  table[kWrite] = {[this](Notify) { Write(false); }};
  table[kWriteAlternate] = {[this](Notify) { Write(true); }};
  table[kRemoteSetting] = {[this](Notify) { RemoteSetting(); }};
  table[kPort] = {[this](Notify) { Port(); }};
}

void OnlineMenuCommands::Connect() {
  Workspace& w = window_.workspace_;
  const TransferSession::Claim claim = w.line.Start(LineWork::Connect);
  if (!window_.commands_.connect(&window_, w, window_.prompter_) && w.cpu.IsOpen()) {
    w.cpu.port->Close();
    w.cpu.port.reset();
  }
  window_.RefreshOnlineState();
}

void OnlineMenuCommands::Disconnect() {
  Workspace& w = window_.workspace_;
  const TransferSession::Claim claim = w.line.Start(LineWork::Disconnect);
  window_.commands_.disconnect(&window_, w, window_.prompter_);
  window_.RefreshOnlineState();
}

void OnlineMenuCommands::Read() {
  Workspace& w = window_.workspace_;
  Project& project = w.project;
  const bool wasModified = project.modified;
  if (!AskToSave(project, w.images, window_.prompter_)) return;
  if (wasModified && !project.modified) {
    // Saved at the question: that is the state with nothing to save.
    window_.history_.setClean();
    window_.RefreshTitle();
    window_.NoteRecentFile();
  }
  // The module's blocks go into a new project of the same link type and basic
  // parameters, which takes the open one's place only once a read succeeded.
  Project fresh;
  fresh.linkType = project.linkType;
  fresh.parameters = project.parameters;
  Selection selection;
  const TransferOutcome outcome =
      window_.commands_.read(&window_, w, fresh, selection, window_.prompter_);
  // Kept with the project read from, before a read takes its place.
  KeepTransferChoices(w);
  if (outcome == TransferOutcome::Done) {
    project = std::move(fresh);
    w.selection = selection;
    window_.RefreshViews();
    window_.RefreshLinkLabel();
  } else {
    // Cancelled, refused or failed after its message.
    window_.statusBar()->showMessage(QCoreApplication::translate(
        "OnlineMenu", "Nothing was read; the project was not changed."));
  }
  window_.RefreshOnlineState();
  CloseIfAsked();
}

void OnlineMenuCommands::Compare() {
  window_.commands_.compare(&window_, window_.workspace_, window_.prompter_);
  KeepTransferChoices(window_.workspace_);
  window_.RefreshLinkLabel();
  window_.RefreshOnlineState();
  CloseIfAsked();
}

void OnlineMenuCommands::Write(bool alternate) {
  Workspace& w = window_.workspace_;
  // The hidden command writes the alternate area; the primary one is the
  // default again afterwards.
  if (alternate) w.frameArea = FrameArea::Alternate;
  window_.commands_.write(&window_, w, window_.prompter_);
  KeepTransferChoices(w);
  if (alternate) w.frameArea = FrameArea::Primary;
  window_.RefreshOnlineState();
  CloseIfAsked();
}

void OnlineMenuCommands::RemoteSetting() {
  window_.commands_.remoteSetting(&window_, window_.workspace_, window_.prompter_);
  window_.RefreshOnlineState();
}

void OnlineMenuCommands::Port() {
  window_.commands_.port(&window_, window_.workspace_, window_.prompter_);
  window_.RefreshOnlineState();
}

void OnlineMenuCommands::CloseIfAsked() {
  if (window_.workspace_.line.TakeCloseRequest()) {
    window_.close();
    return;
  }
  // The transfer's windows are gone: the keys go to the main window again.
  if (window_.isVisible()) window_.activateWindow();
}

}  // namespace kora
