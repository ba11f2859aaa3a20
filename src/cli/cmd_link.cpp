// kora write and kora read: a whole session with the PLC CPU, from connect to
// disconnect.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <map>
#include <memory>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/project_io.h"
#include "image/project_json.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/trace.h"
#include "link/transfer.h"
#include "link/transfer_session.h"
#include "port/locking_port.h"

namespace kora::cli {
namespace {

// Runs whole sessions that write a project to a module, compare the two, or read the module's
// configuration back. Declared binds the parsed options to RunWrite, RunVerify or RunRead, and
// each makes one Session that owns the connection, the project, the prompter and the transfer
// line. The order is fixed: Connect, one transfer, Ended to judge it, Disconnect, and only then
// the result or Failed. The session keeps the current step and the first one that failed, so the
// JSON account can name it. A signal is polled before connecting, before the transfer and between
// blocks.
struct LinkCommandOptions : LineOptions {
  std::string file;
  std::string output;
  std::string area = "primary";
  std::string link;
  bool verify = false;
  bool quick = false;
  bool bySlot = false;
};

// The slot must not be empty and must start with a digit, since only its first character is read:
// "3" gives 3. Any word other than "basic" or "frames" selects All.
TransferTarget TargetOf(const LinkCommandOptions& o) {
  TransferTarget target;
  target.slot = o.slot[0] - '0';
  target.option = o.what == "basic"    ? TransferOption::Basic
                  : o.what == "frames" ? TransferOption::Frames
                                       : TransferOption::All;
  target.verify = o.verify;
  target.quick = o.quick;
  target.bySlot = o.bySlot;
  return target;
}

// Any text other than "A" or "B", the empty one included, means Single; nothing is refused here.
CpuMode Cpu(const std::string& text) {
  if (text == "A") return CpuMode::RedundancyA;
  if (text == "B") return CpuMode::RedundancyB;
  return CpuMode::Single;
}

// Uses the same spellings that --link accepts. Any type but Korax is named KORA.
const char* LinkName(LinkType type) {
  return type == LinkType::Korax ? "KORAX" : "KORA";
}

// Takes the object by value, so the version is added to a copy of its own. The compact form plus a
// newline keeps each account on one line.
void PrintJson(QJsonObject object) {
  object["version"] = 1;
  WriteOutput("", QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n");
}

// Follows the transfer for a signal: the abort request goes at the next block.
class InterruptFollower : public LineObserver {
 public:
  explicit InterruptFollower(TransferSession& line) : line_(line) {}
  // Only asks for the cancel. The transfer still has to return with its own outcome, which Ended
  // then turns into a failed step.
  void BetweenBlocks() override {
    if (Interrupted()) line_.RequestCancel();
  }

 private:
  // Borrowed from the session that also holds this observer.
  TransferSession& line_;
};

// The session's line: port, CPU mode, trace; connects first and always
// disconnects at the end. It knows the step it is at, for a failure's
// account.
struct Session {
  // Prepares the connection but does not connect. The body runs once all members exist, so it can
  // use line, follower and trace although they are declared last. With --json the prompter is set
  // up as with --quiet.
  explicit Session(const LinkCommandOptions& o)
      : json(o.json),
        prompter({kConnectedText, kCompletedText, kVerifiedText}, o.quiet || o.json),
        trace(o.trace) {
    cpu.devices[0] = ResolvePortDevice(o.port);
    cpu.portIndex = 0;
    cpu.mode = Cpu(o.cpu);
    cpu.makePort = [] { return MakeLockingPort(WaitMode::Blocking); };
    cpu.trace = trace.Get();
    line.AddObserver(&follower);
    CatchInterrupts();
  }
  // The follower is declared after the line and so is destroyed before it. Removing it first keeps
  // the line from holding an observer that is gone.
  ~Session() { line.RemoveObserver(&follower); }
  // The follower refers to this session's own line, so a copied session would have a follower tied
  // to the original.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Connect() {
    step = "connect";
    // Copied before the call, because the callback receives a mode by reference and overwrites it.
    // It answers with the mode from the options and returns true, so nobody is asked.
    const CpuMode chosen = cpu.mode;
    const bool connected = ConnectCpu(cpu, prompter, [chosen](CpuMode& mode) {
      mode = chosen;
      return true;
    });
    // Only the start of the message text tells a port that did not open from a CPU that could not
    // be connected, so this literal must stay in step with that message.
    if (!connected && prompter.failure && prompter.failure->text.starts_with("Can't open port"))
      step = "open";
    return connected;
  }
  // Success is read from the prompter: a shownCount of 2 before the call and 3 after it means
  // failure. An earlier failed step is kept, so a failed write followed by a failed disconnect is
  // still told as "write".
  bool Disconnect() {
    const std::string before = step;
    const int shownBefore = prompter.shownCount;
    DisconnectCpu(cpu, prompter);
    // Dropped whether or not the disconnect drew a message.
    DropCpuPort(cpu);
    trace.Check();
    // A disconnect that drew a message did not go as it should.
    const bool disconnected = prompter.shownCount == shownBefore;
    if (!disconnected && failedStep.empty()) failedStep = "disconnect";
    return disconnected;
  }
  // The transfer of the step ended so; false when it failed or was cancelled.
  bool Ended(TransferOutcome outcome, const char* name) {
    step = name;
    if (outcome == TransferOutcome::Done) return true;
    // The program's own messages, not the line's: the module answered, but what
    // it holds does not load (never written, a damaged block, the other layout).
    const bool load = prompter.failure && prompter.failure->title == kProgramTitle;
    // A failure titled kProgramTitle is recorded as "load"; otherwise the transfer's own name is
    // used, such as "write".
    if (failedStep.empty()) failedStep = load ? "load" : name;
    return false;
  }

  // A command that could not finish: the failure's account as --json wants
  // it (its message is on stderr already), and the exit status. A signal
  // says "cancelled" and exits with 128 + its number.
  int Failed(int status) {
    // Neither Ended nor Disconnect has named a step when Connect failed or a signal came before
    // it, so the current step is used. For such an early signal that is "project" in write and
    // verify, but "open" in read.
    if (failedStep.empty()) failedStep = step;
    if (Interrupted()) {
      std::fprintf(stderr, "cancelled\n");
      // A signal replaces the status the caller passed in.
      status = InterruptedExit();
    }
    if (json) {
      // Chosen in this order: a signal, the message the prompter recorded, and last a plain text
      // such as "read failed".
      const std::string error = Interrupted() ? std::string("cancelled")
                                : prompter.failure
                                    ? prompter.failure->title + ": " + prompter.failure->text
                                    : failedStep + " failed";
      QJsonObject object{{"error", QString::fromStdString(error)},
                         {"step", QString::fromStdString(failedStep)}};
      if (writes) object["written"] = false;
      PrintJson(object);
    }
    return status;
  }

  // What the transfer works on.
  TransferJob Job() {
    // The braces fill TransferJob by position, so this order must follow its declaration.
    return {project, selection, images, cpu, frameArea, imageTarget, target, target};
  }

  bool json;
  bool writes = false;  // kora write: its failures say "written": false
  std::string step = "open";
  // Empty until a step fails; later failures do not overwrite it.
  std::string failedStep;
  Project project;
  Selection selection;
  HeldImages images;
  CpuConnection cpu;
  FrameArea frameArea = FrameArea::Primary;
  ImageTarget imageTarget = ImageTarget::File;
  TransferTarget target;
  StatusPrompter prompter;
  TransferSession line;
  InterruptFollower follower{line};
  CommandTrace trace;
};

// Loads the command's project; under --json a project that cannot be loaded
// is told as a failure of the step "project" as well.
void LoadInto(Session& session, const std::string& path) {
  session.step = "project";
  try {
    session.project = LoadProjectPath(path, std::nullopt, session.prompter);
  } catch (const std::runtime_error& error) {
    if (session.json) {
      // The prompter's recorded message is preferred; the exception's text serves when there is
      // none.
      const std::string text = session.prompter.failure ? session.prompter.failure->title + ": " +
                                                              session.prompter.failure->text
                                                        : error.what();
      QJsonObject object{{"error", QString::fromStdString(text)}, {"step", "project"}};
      if (session.writes) object["written"] = false;
      PrintJson(object);
    }
    // Rethrown, so the command ends the same way with and without --json; the catch only adds the
    // account on standard output.
    throw;
  }
}

// The differences a compare found, one a line on stdout.
void PrintDifferences(const std::vector<std::string>& differences) {
  std::string out;
  for (const std::string& line : differences) out += line + "\n";
  WriteOutput("", out);
}

int RunWrite(const LinkCommandOptions& o) {
  if (o.verify) RunsAsCompare();
  const TransferTarget target = TargetOf(o);
  Session session(o);
  session.writes = true;
  if (o.area == "alternate") session.frameArea = FrameArea::Alternate;
  LoadInto(session, o.file);

  // With --verify it compares, and trouble is told apart from a difference.
  const int trouble = o.verify ? kExitTrouble : kExitFailed;
  const auto failed = [&](int status) { return session.Failed(status); };
  // The signal is tested first, so one that arrived while the project was loading stops the
  // command before it connects.
  if (Interrupted() || !session.Connect()) {
    return failed(trouble);
  }
  // A signal during the connect becomes a Cancelled outcome instead of an early return, so the
  // disconnect below still runs.
  const LineOutcome written = Interrupted()
                                  ? LineOutcome{TransferOutcome::Cancelled, {}}
                                  : session.line.Write(session.Job(), target, session.prompter);
  // What a write that ended part way left in the module.
  if (!written.leftBehind.empty()) std::fprintf(stderr, "%s\n", written.leftBehind.c_str());
  const bool done = session.Ended(written.outcome, "write");
  // Comes before done is looked at, because the CPU is connected by now and a failed write has to
  // disconnect too.
  const bool disconnected = session.Disconnect();
  if (!done) return failed(trouble);
  if (!disconnected) {
    std::fprintf(stderr, "kora write: %s, but the disconnect failed\n",
                 o.verify ? "written and compared" : "written");
    return failed(trouble);
  }
  if (o.json) {
    QJsonObject result{{"written", true},
                       {"verified", o.verify},
                       {"differences", DifferenceLinesJson(written.differences)},
                       {"changes", DifferenceObjectsJson(written.differences)}};
    // Null without --verify, as there was no comparison to judge; otherwise true or false.
    result["same"] = o.verify ? QJsonValue(written.differences.empty()) : QJsonValue();
    PrintJson(result);
  } else {
    PrintDifferences(DifferenceLines(written.differences));
  }
  return written.differences.empty() ? kExitOk : kExitFailed;
}

// Follows the order of RunWrite with Compare as the transfer. Each failed step returns
// kExitTrouble, which leaves kExitFailed to mean that the module differs.
int RunVerify(const LinkCommandOptions& o) {
  const TransferTarget target = TargetOf(o);
  Session session(o);
  if (o.area == "alternate") session.frameArea = FrameArea::Alternate;
  LoadInto(session, o.file);

  if (Interrupted() || !session.Connect()) {
    return session.Failed(kExitTrouble);
  }
  const LineOutcome compared = Interrupted()
                                   ? LineOutcome{TransferOutcome::Cancelled, {}}
                                   : session.line.Compare(session.Job(), target, session.prompter);
  // The account calls this step "read", the same name RunRead uses.
  const bool done = session.Ended(compared.outcome, "read");
  const bool disconnected = session.Disconnect();
  if (!done) return session.Failed(kExitTrouble);
  const bool same = compared.differences.empty();
  // No verdict stands alone after a failed step.
  if (!disconnected) {
    std::fprintf(
        stderr, "kora verify: compared (%s), but the disconnect failed\n",
        same ? "the same" : (std::to_string(compared.differences.size()) + " differences").c_str());
    return session.Failed(kExitTrouble);
  }
  if (o.json) {
    PrintJson({{"same", same},
               {"differences", DifferenceLinesJson(compared.differences)},
               {"changes", DifferenceObjectsJson(compared.differences)},
               {"moduleLinkType", LinkName(session.project.linkType)}});
  } else {
    PrintDifferences(DifferenceLines(compared.differences));
    // An empty list of differences prints nothing, so this line is then the whole output.
    if (same) WriteOutput("", std::string(kSameConfigurationText) + "\n");
  }
  return same ? kExitOk : kExitFailed;
}

int RunRead(const LinkCommandOptions& o) {
  // At least one destination is needed. A file together with --json is allowed and produces both.
  if (o.output.empty() && !o.json) throw UsageError("--output is required");
  if (o.json && IsStandardStream(o.output))
    throw UsageError("--json and -o - would both write the standard output");
  const TransferTarget target = TargetOf(o);
  // Without --link the block's name gives the layout.
  const OtherLayout other = o.link.empty() ? OtherLayout::Adopt : OtherLayout::Refuse;
  Session session(o);
  // Only KORAX has to be set; with KORA or no --link, the project keeps the link type it starts
  // with.
  if (o.link == "KORAX") session.project.linkType = LinkType::Korax;
  if (o.area == "alternate") session.frameArea = FrameArea::Alternate;

  if (Interrupted() || !session.Connect()) {
    return session.Failed(kExitFailed);
  }
  // The transfer fills session.project through the job; that project is what is saved and printed
  // below.
  const TransferOutcome read =
      Interrupted() ? TransferOutcome::Cancelled
                    : session.line.Read(session.Job(), target, session.prompter, other);
  const bool done = session.Ended(read, "read");
  const bool disconnected = session.Disconnect();
  if (!done) return session.Failed(kExitFailed);
  // The file is replaced only when the whole session went through.
  if (!disconnected) {
    std::fprintf(stderr, "kora read: read in full, but the disconnect failed; %s\n",
                 o.output.empty() ? "nothing printed" : (o.output + " was not written").c_str());
    return session.Failed(kExitFailed);
  }
  // Saved before the JSON is printed, so an exception from saving leaves no object that reports
  // success.
  if (!o.output.empty()) SaveProjectPath(o.output, session.project, session.prompter);
  if (o.json) {
    const QJsonDocument project = QJsonDocument::fromJson(ProjectToJson(session.project));
    PrintJson({{"slot", target.slot},
               {"what", QString::fromStdString(o.what)},
               {"linkType", LinkName(session.project.linkType)},
               {"project", project.object()}});
  }
  return kExitOk;
}

// Turns two plain functions into the nested callables a registration takes: the outer one declares
// the options, the inner one runs the command after parsing. The lambdas passed in must capture
// nothing, or they would not convert to function pointers. Both stages share one options object,
// so the addresses given to the parser stay valid.
std::function<std::function<int()>(CLI::App&)> Declared(void (*declare)(CLI::App&,
                                                                        LinkCommandOptions&),
                                                        int (*run)(const LinkCommandOptions&)) {
  return [declare, run](CLI::App& app) {
    auto options = std::make_shared<LinkCommandOptions>();
    declare(app, *options);
    return [options, run] { return run(*options); };
  };
}

// The project and where it goes: what write and verify both take.
void AddProjectTarget(CLI::App& app, LinkCommandOptions& o) {
  AddInput(app, o.file, "FILE", "The project (.kor or .json; - reads stdin).");
  AddPortOption(app, o);
  AddSlotWhatCpu(app, o);
  AddChoice(app, "--area", o.area, {"primary", "alternate"},
            "The module's frame area (default primary).");
}

// The style is Plain because only --verify gives the three-way status, which the last string
// explains.
const CommandRegistration kWrite{
    {"write", "Writes a project to a module through the PLC CPU.", ExitStyle::Plain,
     Declared(
         [](CLI::App& app, LinkCommandOptions& o) {
           AddProjectTarget(app, o);
           AddFlag(app, "--verify", o.verify,
                   "Reads back what was written and lists what the module holds differently.");
           AddTraceQuiet(app, o);
           AddFlag(app, "--json", o.json, "Prints the result as one JSON object (see kora(1)).");
         },
         RunWrite),
     false,
     "With --verify, as diff(1): 0 written and the same, 1 written but different, 2 trouble."}};

const CommandRegistration kVerify{
    {"verify", "Compares a module with a project, one difference a line.", ExitStyle::Compare,
     Declared(
         [](CLI::App& app, LinkCommandOptions& o) {
           AddProjectTarget(app, o);
           AddTraceQuiet(app, o);
           AddFlag(app, "--json", o.json, "Prints the verdict as one JSON object (see kora(1)).");
           AddFlag(app, "--quick", o.quick,
                   "Stops at the first answer of frame data whose header (length, checksum, "
                   "frame area) already differs, and names those fields instead of the frames.");
           AddFlag(app, "--by-slot", o.bySlot, kBySlotHelp);
         },
         RunVerify)}};

const CommandRegistration kRead{
    {"read", "Reads a module's configuration into a project file.", ExitStyle::Plain,
     Declared(
         [](CLI::App& app, LinkCommandOptions& o) {
           AddPortOption(app, o);
           AddSlotWhatCpu(app, o);
           // Has no default: an empty link is what makes RunRead adopt the module's layout instead
           // of refusing another one.
           AddChoice(app, "--link", o.link, {"KORA", "KORAX"},
                     "Refuses a module of the other link type (default: take the module's).");
           AddChoice(app, "--area", o.area, {"primary", "alternate"},
                     "The module's frame area to read (default primary).");
           AddValue(app, "-o,--output", o.output, "FILE",
                    "The project to write: .kor, or project JSON (.json); - writes stdout "
                    "(required without --json).");
           AddTraceQuiet(app, o);
           AddFlag(app, "--json", o.json, "Prints what was read as one JSON object (see kora(1)).");
         },
         RunRead)}};

}  // namespace

}  // namespace kora::cli
