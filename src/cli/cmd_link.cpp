// kora write and kora read: a whole session with the PLC CPU, from connect to
// disconnect.
#include <map>
#include <memory>
#include <set>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/project_io.h"
#include "link/connection.h"
#include "link/serial_port.h"
#include "link/trace.h"
#include "link/transfer.h"
#include "link/transfer_session.h"

namespace kora::cli {
namespace {

struct LinkCommandOptions : LineOptions {
  std::string file;
  std::string output;
  std::string area = "primary";
  std::string link;
  bool verify = false;
  bool quick = false;
};

TransferTarget TargetOf(const LinkCommandOptions& o) {
  TransferTarget target;
  target.slot = o.slot[0] - '0';
  target.option = o.what == "basic"    ? TransferOption::Basic
                  : o.what == "frames" ? TransferOption::Frames
                                       : TransferOption::All;
  target.verify = o.verify;
  target.quick = o.quick;
  return target;
}

CpuMode Cpu(const std::string& text) {
  if (text == "A") return CpuMode::RedundancyA;
  if (text == "B") return CpuMode::RedundancyB;
  return CpuMode::Single;
}

// The session's line: port, CPU mode, trace; connects first and always
// disconnects at the end.
struct Session {
  explicit Session(const LinkCommandOptions& o)
      : prompter({kConnectedText, kCompletedText, kVerifiedText}, o.quiet || o.json),
        trace(o.trace) {
    cpu.devices[0] = ResolvePortDevice(o.port);
    cpu.portIndex = 0;
    cpu.mode = Cpu(o.cpu);
    cpu.makePort = [] { return MakeSerialPort(WaitMode::Blocking); };
    cpu.trace = trace.Get();
  }
  // A trace cut short is reported, however the transfer went.
  void CheckWritten() const { trace.Check(); }
  bool Connect() {
    const CpuMode chosen = cpu.mode;
    return ConnectCpu(cpu, prompter, [chosen](CpuMode& mode) {
      mode = chosen;
      return true;
    });
  }
  bool Disconnect() {
    const int shownBefore = prompter.shownCount;
    DisconnectCpu(cpu, prompter);
    // A disconnect that drew a message did not go as it should.
    return prompter.shownCount == shownBefore;
  }

  // What the transfer works on.
  TransferJob Job() {
    return {project, selection, images, cpu, frameArea, imageTarget, target, target};
  }

  Project project;
  Selection selection;
  HeldImages images;
  CpuConnection cpu;
  FrameArea frameArea = FrameArea::Primary;
  ImageTarget imageTarget = ImageTarget::File;
  TransferTarget target;
  StatusPrompter prompter;
  TransferSession line;
  CommandTrace trace;
};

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
  if (o.area == "alternate") session.frameArea = FrameArea::Alternate;
  session.project = LoadProjectPath(o.file, std::nullopt, session.prompter);

  // With --verify it compares, and trouble is told apart from a difference.
  const int trouble = o.verify ? kExitTrouble : kExitFailed;
  if (!session.Connect()) return trouble;
  const LineOutcome written = session.line.Write(session.Job(), target, session.prompter);
  const bool disconnected = session.Disconnect();
  session.CheckWritten();
  PrintDifferences(written.differences);
  if (!written.Done() || !disconnected) return trouble;
  return written.differences.empty() ? kExitOk : kExitFailed;
}

int RunVerify(const LinkCommandOptions& o) {
  const TransferTarget target = TargetOf(o);
  Session session(o);
  session.project = LoadProjectPath(o.file, std::nullopt, session.prompter);

  if (!session.Connect()) return kExitTrouble;
  const LineOutcome compared = session.line.Compare(session.Job(), target, session.prompter);
  const bool disconnected = session.Disconnect();
  session.CheckWritten();
  if (!compared.Done()) return kExitTrouble;
  PrintDifferences(compared.differences);
  if (compared.differences.empty()) WriteOutput("", std::string(kSameConfigurationText) + "\n");
  if (!disconnected) return kExitTrouble;
  return compared.differences.empty() ? kExitOk : kExitFailed;
}

int RunRead(const LinkCommandOptions& o) {
  const TransferTarget target = TargetOf(o);
  // Without --link the block's name gives the layout.
  const OtherLayout other = o.link.empty() ? OtherLayout::Adopt : OtherLayout::Refuse;
  Session session(o);
  if (o.link == "KORAX") session.project.linkType = LinkType::Korax;

  if (!session.Connect()) return kExitFailed;
  const bool read =
      session.line.Read(session.Job(), target, session.prompter, other) == TransferOutcome::Done;
  const bool disconnected = session.Disconnect();
  session.CheckWritten();
  if (!read) return kExitFailed;
  SaveProjectPath(o.output, session.project, session.prompter);
  return disconnected ? kExitOk : kExitFailed;
}

std::function<std::function<int()>(CLI::App&)> Declared(void (*declare)(CLI::App&,
                                                                        LinkCommandOptions&),
                                                        int (*run)(const LinkCommandOptions&)) {
  return [declare, run](CLI::App& app) {
    auto options = std::make_shared<LinkCommandOptions>();
    declare(app, *options);
    return [options, run] { return run(*options); };
  };
}

void AddAreaOption(CLI::App& app, LinkCommandOptions& o) {
  AddChoice(app, "--area", o.area, {"primary", "alternate"},
            "The module's frame area (default primary).");
}

const CommandRegistration kWrite{
    {"write", "Writes a project to a module through the PLC CPU.", ExitStyle::Plain,
     Declared(
         [](CLI::App& app, LinkCommandOptions& o) {
           AddInput(app, o.file, "FILE", "The project (.kor or .json; - reads stdin).");
           AddPortOption(app, o);
           AddSlotWhatCpu(app, o);
           AddAreaOption(app, o);
           AddFlag(app, "--verify", o.verify,
                   "Reads back what was written and lists what the module holds differently.");
           AddTraceQuiet(app, o);
         },
         RunWrite),
     false,
     "With --verify, as diff(1): 0 written and the same, 1 written but different, 2 trouble."}};

const CommandRegistration kVerify{
    {"verify", "Compares a module with a project, one difference a line.", ExitStyle::Compare,
     Declared(
         [](CLI::App& app, LinkCommandOptions& o) {
           AddInput(app, o.file, "FILE", "The project (.kor or .json; - reads stdin).");
           AddPortOption(app, o);
           AddSlotWhatCpu(app, o);
           AddTraceQuiet(app, o);
           AddFlag(app, "--quick", o.quick,
                   "Stops at the first answer of frame data whose header (length, checksum, "
                   "frame area) already differs, and names those fields instead of the frames.");
         },
         RunVerify)}};

const CommandRegistration kRead{
    {"read", "Reads a module's configuration into a project file.", ExitStyle::Plain,
     Declared(
         [](CLI::App& app, LinkCommandOptions& o) {
           AddPortOption(app, o);
           AddSlotWhatCpu(app, o);
           AddChoice(app, "--link", o.link, {"KORA", "KORAX"},
                     "Refuses a module of the other link type (default: take the module's).");
           AddValue(app, "-o,--output", o.output, "FILE",
                    "The project to write: .kor, or project JSON (.json); - writes stdout.")
               ->required();
           AddTraceQuiet(app, o);
         },
         RunRead)}};

}  // namespace

}  // namespace kora::cli
