/*
 * Runs the connection and transfer commands, each as a call that returns when its dialog or its
 * work is over. The transfer dialogs stay open over several presses: each press calls onAction,
 * which builds its own events and job and runs the session before it returns. Results reach the
 * caller through the references that the job holds, which is why a const job can still have its
 * project replaced.
 */
#include "online/online_dialogs.h"

#include "link/connection.h"
#include "link/transfer_session.h"
#include "model/i18n.h"
#include "online/com_port_dialog.h"
#include "online/differences_dialog.h"
#include "online/line_messages.h"
#include "online/select_cpu_dialog.h"
#include "online/transfer_dialog.h"
#include "online/transfer_progress_dialog.h"
#include "port/locking_port.h"
#include "port/serial_port.h"

namespace kora {
namespace {

// The editor waits in an event loop, so that the window keeps painting, and
// traces the line when KORA_TRACE names a file.
void PrepareConnection(CpuConnection& cpu) {
  // Both are set only when empty, so a connection that brings its own port maker or trace keeps
  // it.
  if (!cpu.makePort) cpu.makePort = [] { return MakeLockingPort(WaitMode::EventLoop); };
  if (!cpu.trace) cpu.trace = EnvironmentTrace();
}

// What a compare or a verified write found, when it ran to its end.
void ShowFound(QWidget* owner, const LineOutcome& outcome, bool verifying, Prompter& prompter) {
  // A transfer that did not finish proves nothing about the module, so neither the list nor the
  // message of equality may appear.
  if (!outcome.Done()) return;
  if (outcome.differences.empty()) {
    // A verified write has said "Completed. Verified." already.
    if (!verifying)
      prompter.Show({MessageIcon::Information, Translate("Link", "Compare with Module"),
                     Translate("Link", kSameConfigurationText)});
    return;
  }
  ShowDifferences(
      owner, verifying ? Translate("Link", "Verify") : Translate("Link", "Compare with Module"),
      verifying
          ? Translate("Link", "The module does not hold what was written (project -> module):")
          : Translate("Link", "The module differs from the project (project -> module):"),
      DifferenceLines(outcome.differences));
}

}  // namespace

bool RunConnect(QWidget* owner, CpuConnection& cpu, Prompter& prompter) {
  PrepareConnection(cpu);
  PromptedLine events(prompter);
  // The callback asks which CPU to use and returns false when the user cancels.
  const bool connected = !ConnectCpu(cpu, events, [owner](CpuMode& mode) {
                            return RunSelectCpu(owner, mode);
                          }).Failed();
  ReportEnvironmentTraceProblem(prompter);
  return connected;
}

void RunDisconnect(QWidget*, CpuConnection& cpu, Prompter& prompter) {
  PromptedLine events(prompter);
  (void)DisconnectCpu(cpu, events);
  ReportEnvironmentTraceProblem(prompter);
}

void RunPortDialog(QWidget* owner, CpuConnection& cpu, Prompter& prompter) {
  ComPortDialog dialog(owner, cpu, DetectedSerialDevices(), prompter, cpu.makePort);
  // The dialog edits its own copy of the devices, so Cancel leaves the connection as it was.
  if (dialog.exec() == QDialog::Accepted) ApplyPortChoice(cpu, dialog.Choice());
}

void RunWriteDialog(QWidget* owner, TransferSession& session, const TransferJob& job,
                    Prompter& prompter) {
  TransferDialog dialog(owner, TransferAction::Write, job.writeTarget, session, prompter);
  dialog.OfferFrameArea(job.frameArea);
  dialog.OfferScope([&job] {
    // Compared afresh at each call, since a write made from this same dialog can change the stored
    // fingerprint. An empty one gives false: there is no earlier write to compare with.
    const std::string& written = job.writeTarget.framesWritten;
    return !written.empty() && written != FramesFingerprint(job.project);
  });
  TransferProgressDialog progress(&dialog, session);
  // The faults of the transfer were told on the way.
  dialog.onAction = [&](const TransferTarget& target) {
    // The copy takes the area chosen at this press; its references still lead to the caller's
    // project and targets.
    TransferJob areaJob = job;
    areaJob.frameArea = dialog.Area();
    PromptedLine events(prompter);
    const LineOutcome outcome = session.Write(areaJob, target, events);
    // Shown before the differences, so that the text already stands in the dialog while the modal
    // list is open over it.
    dialog.ShowLeftBehind(outcome.leftBehind);
    ShowFound(&dialog, outcome, true, prompter);
  };
  dialog.exec();
  // Done however the dialog ended, even without a press: the images serve one run of this dialog
  // and are not kept for the next.
  job.imageTarget = ImageTarget::File;
  job.images.Release();
  ReportEnvironmentTraceProblem(prompter);
}

TransferOutcome RunReadDialog(QWidget* owner, TransferSession& session, const TransferJob& job,
                              Prompter& prompter) {
  TransferDialog dialog(owner, TransferAction::Read, job.readTarget, session, prompter);
  dialog.OfferFrameArea(job.readTarget.area);
  TransferProgressDialog progress(&dialog, session);
  // Copied before the first press, because a successful read replaces job.project. A second press
  // then starts from the same blank project and not from the first result.
  const Project blank = job.project;
  TransferOutcome outcome = TransferOutcome::Refused;
  bool read = false;
  dialog.onAction = [&](const TransferTarget& target) {
    // A read that fails half way leaves its part-filled copy behind.
    Project attempt = blank;
    Selection selection;
    // Project and selection point at the locals of this press; the other members are the caller's
    // own.
    const TransferJob attemptJob{attempt,     selection,       job.images,      job.cpu,
                                 target.area, job.imageTarget, job.writeTarget, job.readTarget};
    PromptedLine events(prompter);
    outcome = session.Read(attemptJob, target, events, OtherLayout::Ask);
    // Leaving here drops the attempt, so job.project keeps its initial content or the last
    // complete read.
    if (outcome != TransferOutcome::Done) return;
    job.project = std::move(attempt);
    job.selection = selection;
    read = true;
  };
  dialog.exec();
  ReportEnvironmentTraceProblem(prompter);
  // An earlier success outweighs a later failure: if the first press reads in full and the second
  // fails, the result is Done, because job.project holds the first read.
  return read ? TransferOutcome::Done : outcome;
}

void RunCompareDialog(QWidget* owner, TransferSession& session, const TransferJob& job,
                      TransferTarget& remembered, Prompter& prompter) {
  TransferDialog dialog(owner, TransferAction::Compare, remembered, session, prompter);
  dialog.OfferFrameArea(remembered.area);
  TransferProgressDialog progress(&dialog, session);
  dialog.onAction = [&](const TransferTarget& target) {
    // Stored before the compare runs, so the choices are remembered even when it fails.
    remembered = target;
    TransferJob areaJob = job;
    areaJob.frameArea = target.area;
    PromptedLine events(prompter);
    ShowFound(&dialog, session.Compare(areaJob, target, events, OtherLayout::Ask), false, prompter);
  };
  dialog.exec();
  ReportEnvironmentTraceProblem(prompter);
}

}  // namespace kora
