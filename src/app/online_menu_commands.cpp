#include "app/online_menu_commands.h"

#include "app/main_window.h"

namespace kora {

void OnlineMenuCommands::AddTo(CommandTable& table) {
  using namespace command;
  table[kConnect] = {[this](Notify) { Connect(); }};
  table[kDisconnect] = {[this](Notify) { Disconnect(); }};
  // A Read puts the module's project in place of the open one.
  table[kRead] = {[this](Notify) { Read(); }, Changes::Yes, "Read"};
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
  if (!window_.NewProject()) return;
  window_.commands_.read(&window_, window_.workspace_, window_.prompter_);
  window_.RefreshViews();
  window_.RefreshLinkLabel();
  window_.RefreshOnlineState();
  CloseIfAsked();
}

void OnlineMenuCommands::Compare() {
  window_.commands_.compare(&window_, window_.workspace_, window_.prompter_);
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
  if (window_.workspace_.line.TakeCloseRequest()) window_.close();
}

}  // namespace kora
