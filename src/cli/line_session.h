// What kora write, read and verify share: their options, and the session
// with the PLC CPU, from connect to disconnect.
#pragma once

#include <QJsonObject>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "link/connection.h"
#include "link/transfer.h"
#include "link/transfer_session.h"
#include "online/line_messages.h"

namespace kora::cli {

struct LinkCommandOptions : LineOptions {
  std::string file;
  std::string output;
  std::string area = "primary";
  std::string link;
  bool verify = false;
  bool quick = false;
  bool bySlot = false;
};

TransferTarget TargetOf(const LinkCommandOptions& o);
void PrintJson(QJsonObject object);
// The differences a compare found, one a line on stdout.
void PrintDifferences(const std::vector<std::string>& differences);
// The project and where it goes: what write and verify both take.
void AddProjectTarget(CLI::App& app, LinkCommandOptions& o);

// The connection to the PLC CPU on one device, at the CPU mode chosen
// beforehand, through the locking port every real open goes through.
void SetUpCpu(CpuConnection& cpu, const std::string& device, CpuMode mode, LinkTrace* trace);
// Connects at the mode set up, asking for none.
LinkFault ConnectAtMode(CpuConnection& cpu, LinkEvents& events);

// "TITLE: TEXT" of a fault as the user reads it, or `otherwise` for one that
// says nothing.
std::string FaultAccount(const LinkFault& fault, const std::string& otherwise = "failed");

// Follows the transfer for a signal: the abort request goes at the next block.
class InterruptFollower : public LineObserver {
 public:
  explicit InterruptFollower(TransferSession& line) : line_(line) {}
  void BetweenBlocks() override;

 private:
  TransferSession& line_;
};

// The session's line: port, CPU mode, trace; connects first and always
// disconnects at the end. It knows the step it is at, and tells the step
// that failed from the line's fault, for a failure's account.
struct Session {
  explicit Session(const LinkCommandOptions& o);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Connect();
  bool Disconnect();
  // The transfer of the step ended so; false when it failed or was cancelled.
  bool Ended(TransferOutcome outcome, const char* name);

  // A command that could not finish: the failure's account as --json wants
  // it (its message is on stderr already), and the exit status. A signal
  // says "cancelled" and exits with 128 + its number.
  int Failed(int status);

  // What the transfer works on.
  TransferJob Job() {
    return {project, selection, images, cpu, frameArea, imageTarget, target, target};
  }

  bool json;
  bool writes = false;  // kora write: its failures say "written": false
  std::string step = "open";
  std::string failedStep;
  LinkFault fault;  // the first of the session, for the failure's account
  Project project;
  Selection selection;
  HeldImages images;
  CpuConnection cpu;
  FrameArea frameArea = FrameArea::Primary;
  ImageTarget imageTarget = ImageTarget::File;
  TransferTarget target;
  StatusPrompter prompter;
  PromptedLine events;
  TransferSession line;
  InterruptFollower follower{line};
  CommandTrace trace;
};

// Loads the command's project; under --json a project that cannot be loaded
// is told as a failure of the step "project" as well.
void LoadInto(Session& session, const std::string& path);

}  // namespace kora::cli
