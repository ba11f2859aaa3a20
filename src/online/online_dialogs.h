// The Online and Option commands as the main window calls them.
#pragma once

class QWidget;

namespace kora {

enum class TransferOutcome;
struct CpuConnection;
struct TransferJob;
struct TransferTarget;
class Prompter;
class TransferSession;

// Command 411. True when connected; a failed connect leaves the port closed.
bool RunConnect(QWidget* owner, CpuConnection& cpu, Prompter& prompter);
// Command 412.
void RunDisconnect(QWidget* owner, CpuConnection& cpu, Prompter& prompter);
// Command 418, the COM Port dialog.
void RunPortDialog(QWidget* owner, CpuConnection& cpu, Prompter& prompter);
// Commands 414 and 416 (the job names the frame area); the transfers run
// through the session, one at a time.
void RunWriteDialog(QWidget* owner, TransferSession& session, const TransferJob& job,
                    Prompter& prompter);
// Command 413. job.project comes in as the project that a read starts from
// (empty, as the frame loader takes it); each press of Read reads into a copy
// of it, and a read that succeeds in full is kept in job.project. Done when one
// did; otherwise how the last press ended (Refused: none was made), with
// job.project as it came. A module of the other layout is offered to switch
// the project's link type.
[[nodiscard]] TransferOutcome RunReadDialog(QWidget* owner, TransferSession& session,
                                            const TransferJob& job, Prompter& prompter);
// Compare with Module: the Read dialog's choices, remembered apart, and the
// differences or "The module holds the same configuration."; the project is
// not changed, unless the user takes the module's link type.
void RunCompareDialog(QWidget* owner, TransferSession& session, const TransferJob& job,
                      TransferTarget& remembered, Prompter& prompter);

}  // namespace kora
