#include "app/online_menu_commands.h"

#include <QCoreApplication>
#include <QStatusBar>

#include <QMainWindow>

#include "app/project_view.h"
#include "app/settings.h"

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
  Workspace& w = c_.document.workspace();
  const TransferSession::Claim claim = w.line.Start(LineWork::Connect);
  if (!c_.commands.connect(&c_.window, w, c_.document.prompter()) && w.cpu.IsOpen()) {
    w.cpu.port->Close();
    w.cpu.port.reset();
  }
  c_.refreshOnlineState();
}

void OnlineMenuCommands::Disconnect() {
  Workspace& w = c_.document.workspace();
  const TransferSession::Claim claim = w.line.Start(LineWork::Disconnect);
  c_.commands.disconnect(&c_.window, w, c_.document.prompter());
  c_.refreshOnlineState();
}

void OnlineMenuCommands::Read() {
  Workspace& w = c_.document.workspace();
  Project& project = w.project;
  if (!c_.document.AskToSaveBeforeRead()) return;
  // The module's blocks go into a new project of the same link type and basic
  // parameters, which takes the open one's place only once a read succeeded.
  Project fresh;
  fresh.linkType = project.linkType;
  fresh.parameters = project.parameters;
  Selection selection;
  const TransferOutcome outcome =
      c_.commands.read(&c_.window, w, fresh, selection, c_.document.prompter());
  // Kept with the project read from, before a read takes its place.
  KeepTransferChoices(w);
  if (outcome == TransferOutcome::Done) {
    project = std::move(fresh);
    w.selection = selection;
    c_.view.RefreshAll();
  } else {
    // Cancelled, refused or failed after its message.
    c_.window.statusBar()->showMessage(QCoreApplication::translate(
        "OnlineMenu", "Nothing was read; the project was not changed."));
  }
  c_.refreshOnlineState();
  CloseIfAsked();
}

void OnlineMenuCommands::Compare() {
  c_.commands.compare(&c_.window, c_.document.workspace(), c_.document.prompter());
  KeepTransferChoices(c_.document.workspace());
  c_.view.info.RefreshLinkLabel();
  c_.refreshOnlineState();
  CloseIfAsked();
}

void OnlineMenuCommands::Write(bool alternate) {
  Workspace& w = c_.document.workspace();
  // The hidden command writes the alternate area; the primary one is the
  // default again afterwards.
  if (alternate) w.frameArea = FrameArea::Alternate;
  c_.commands.write(&c_.window, w, c_.document.prompter());
  KeepTransferChoices(w);
  if (alternate) w.frameArea = FrameArea::Primary;
  c_.refreshOnlineState();
  CloseIfAsked();
}

void OnlineMenuCommands::RemoteSetting() {
  c_.commands.remoteSetting(&c_.window, c_.document.workspace(), c_.document.prompter());
  c_.refreshOnlineState();
}

void OnlineMenuCommands::Port() {
  c_.commands.port(&c_.window, c_.document.workspace(), c_.document.prompter());
  c_.refreshOnlineState();
}

void OnlineMenuCommands::CloseIfAsked() {
  if (c_.document.workspace().line.TakeCloseRequest()) {
    c_.window.close();
    return;
  }
  // The transfer's windows are gone: the keys go to the main window again.
  if (c_.window.isVisible()) c_.window.activateWindow();
}

}  // namespace kora
