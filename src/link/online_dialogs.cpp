#include "link/online_dialogs.h"

#include <QProcessEnvironment>

#include "app/workspace.h"
#include "link/com_port_dialog.h"
#include "link/comm_read_dialog.h"
#include "link/connection.h"
#include "link/select_cpu_dialog.h"
#include "link/serial_port.h"
#include "link/transfer.h"
#include "link/working_state_dialog.h"

namespace kora {
namespace {

// The editor waits in an event loop, so that the window keeps painting, and
// traces the line when KORA_TRACE names a file.
void PrepareConnection(CpuConnection& cpu) {
  if (!cpu.makePort) cpu.makePort = [] { return MakeSerialPort(WaitMode::EventLoop); };
  static std::unique_ptr<FileTrace> trace;
  const QString path = QProcessEnvironment::systemEnvironment().value("KORA_TRACE");
  if (!cpu.trace && !path.isEmpty()) {
    trace = std::make_unique<FileTrace>(path.toStdString());
    if (trace->IsOpen()) cpu.trace = trace.get();
  }
}

}  // namespace

bool RunConnect(QWidget* owner, Workspace& workspace, Prompter& prompter) {
  PrepareConnection(workspace.cpu);
  ConnectCpu(workspace.cpu, prompter, [owner](CpuMode& mode) { return RunSelectCpu(owner, mode); });
  return workspace.cpu.IsOpen();
}

void RunDisconnect(QWidget*, Workspace& workspace, Prompter& prompter) {
  DisconnectCpu(workspace.cpu, prompter);
}

void RunPortDialog(QWidget* owner, Workspace& workspace, Prompter&) {
  ComPortDialog dialog(owner, workspace.cpu, DetectedSerialDevices());
  if (dialog.exec() == QDialog::Accepted) ApplyPortChoice(workspace.cpu, dialog.Choice());
}

void RunWriteDialog(QWidget* owner, Workspace& workspace, Prompter& prompter) {
  CommReadDialog dialog(owner, true, workspace.writeTarget);
  WorkingStateDialog progress(&dialog);
  dialog.onAction = [&](const TransferTarget& target) {
    WriteToModule(workspace, target, prompter, progress);
  };
  dialog.exec();
  workspace.imageTarget = ImageTarget::File;
  workspace.images.Release();
}

void RunReadDialog(QWidget* owner, Workspace& workspace, Prompter& prompter) {
  CommReadDialog dialog(owner, false, workspace.readTarget);
  WorkingStateDialog progress(&dialog);
  dialog.onAction = [&](const TransferTarget& target) {
    ReadFromModule(workspace, target, prompter, progress);
  };
  dialog.exec();
}

}  // namespace kora
