/*
 * Runs the online commands of the main window around modal dialogs. Connecting first fills in the
 * connection's port maker and trace, and the write and read dialogs hand each chosen target to the
 * TransferSession through their onAction callback. All but the port dialog end by reporting a
 * trace problem, whether or not the command succeeded.
 */
#include "link/online_dialogs.h"

#include "link/com_port_dialog.h"
#include "link/connection.h"
#include "link/select_cpu_dialog.h"
#include "link/serial_port.h"
#include "link/transfer_dialog.h"
#include "link/transfer_progress_dialog.h"
#include "link/transfer_session.h"

namespace kora {
namespace {

// The editor waits in an event loop, so that the window keeps painting, and
// traces the line when KORA_TRACE names a file.
void PrepareConnection(CpuConnection& cpu) {
  // Only what is unset is filled in, so a port maker or trace supplied by the caller stays in
  // force.
  if (!cpu.makePort) cpu.makePort = [] { return MakeSerialPort(WaitMode::EventLoop); };
  if (!cpu.trace) cpu.trace = EnvironmentTrace();
}

}  // namespace

bool RunConnect(QWidget* owner, CpuConnection& cpu, Prompter& prompter) {
  PrepareConnection(cpu);
  const bool connected =
      ConnectCpu(cpu, prompter, [owner](CpuMode& mode) { return RunSelectCpu(owner, mode); });
  ReportEnvironmentTraceProblem(prompter);
  return connected;
}

void RunDisconnect(QWidget*, CpuConnection& cpu, Prompter& prompter) {
  DisconnectCpu(cpu, prompter);
  ReportEnvironmentTraceProblem(prompter);
}

void RunPortDialog(QWidget* owner, CpuConnection& cpu, Prompter&) {
  ComPortDialog dialog(owner, cpu, DetectedSerialDevices());
  if (dialog.exec() == QDialog::Accepted) ApplyPortChoice(cpu, dialog.Choice());
}

void RunWriteDialog(QWidget* owner, TransferSession& session, const TransferJob& job,
                    Prompter& prompter) {
  TransferDialog dialog(owner, true, job.writeTarget, session, prompter);
  dialog.OfferFrameArea(job.frameArea);
  // Declared after the dialog that is its parent, so it is destroyed first.
  TransferProgressDialog progress(&dialog, session);
  // The messages of the transfer were shown on the way.
  dialog.onAction = [&](const TransferTarget& target) {
    // The job is const, so a copy takes the frame area, read anew at each action to follow the
    // dialog's current choice.
    TransferJob areaJob = job;
    areaJob.frameArea = dialog.Area();
    (void)session.Write(areaJob, target, prompter);
  };
  dialog.exec();
  // A write switches the image target to Module; the job goes back to File and lets its images go
  // once the dialog closes.
  job.imageTarget = ImageTarget::File;
  job.images.Release();
  ReportEnvironmentTraceProblem(prompter);
}

void RunReadDialog(QWidget* owner, TransferSession& session, const TransferJob& job,
                   Prompter& prompter) {
  TransferDialog dialog(owner, false, job.readTarget, session, prompter);
  TransferProgressDialog progress(&dialog, session);
  dialog.onAction = [&](const TransferTarget& target) {
    (void)session.Read(job, target, prompter);
  };
  dialog.exec();
  ReportEnvironmentTraceProblem(prompter);
}

}  // namespace kora
