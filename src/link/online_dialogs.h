// The Online and Option commands as the main window calls them.
#pragma once

class QWidget;

namespace kora {

struct CpuConnection;
struct TransferJob;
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
// Command 413, after the main window has started a new project.
void RunReadDialog(QWidget* owner, TransferSession& session, const TransferJob& job,
                   Prompter& prompter);

}  // namespace kora
