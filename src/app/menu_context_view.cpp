/*
 * Fills the set of functions through which the menus reach the dialogs, the printed report and the
 * desktop's browser. Each entry is a lambda without captures that picks from the workspace the
 * parts its dialog takes, so one entry can be replaced without touching the others.
 */
#include "app/menu_context_view.h"

#include <QDesktopServices>
#include <QUrl>

#include "editor/frame_editor_dialog.h"
#include "online/line_messages.h"
#include "online/online_dialogs.h"
#include "online/transfer_dialog.h"
#include "print/print_view.h"
#include "remote/remote_setting_dialog.h"
#include "workbench/project_check.h"

namespace kora {

WindowCommands DefaultWindowCommands() {
  WindowCommands c;
  c.frameEditor = [](QWidget* owner, Workspace& w, Prompter& p) {
    return RunFrameEditor(owner, w.project, w.selection, p);
  };
  c.connect = [](QWidget* owner, Workspace& w, Prompter& p) { return RunConnect(owner, w.cpu, p); };
  c.disconnect = [](QWidget* owner, Workspace& w, Prompter& p) { RunDisconnect(owner, w.cpu, p); };
  c.port = [](QWidget* owner, Workspace& w, Prompter& p) { RunPortDialog(owner, w.cpu, p); };
  c.write = [](QWidget* owner, Workspace& w, Prompter& p) {
    RunWriteDialog(owner, w.line, w.Job(), p);
  };
  c.read = [](QWidget* owner, Workspace& w, Project& into, Selection& intoSelection, Prompter& p) {
    // The job is made for the caller's project and selection, not for w.project, so the caller
    // decides whether the result replaces the open one.
    return RunReadDialog(owner, w.line, w.JobFor(into, intoSelection), p);
  };
  c.compare = [](QWidget* owner, Workspace& w, Prompter& p) {
    RunCompareDialog(owner, w.line, w.Job(), w.compareTarget, p);
  };
  c.remoteSetting = [](QWidget* owner, Workspace& w, Prompter& p) {
    // Lives only for this call, so nothing may hold on to it after the dialog returns.
    PromptedLine events(p);
    RunRemoteSetting(owner, w.cpu, p, events, w.line);
  };
  c.openPage = [](const std::string& path) {
    // Building the URL from a local path keeps characters such as "#" part of the file name.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
  c.print = [](QWidget* owner, const Workspace& w) {
    // The findings are worked out anew on each call, so they match the project being printed.
    return PrintJob(owner, w.project, FindingTexts(w.project));
  };
  c.preview = [](QWidget* owner, const Workspace& w) {
    ShowPreview(owner, w.project, FindingTexts(w.project));
  };
  c.printPreview = [](QWidget* owner, const Workspace& w, const std::function<void()>& exportPdf) {
    ShowPrintPreview(owner, w.project, exportPdf, FindingTexts(w.project));
  };
  return c;
}

}  // namespace kora
