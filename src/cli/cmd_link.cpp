// kora write and kora read: a whole session with the PLC CPU, from connect to
// disconnect.
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/project_io.h"
#include "link/connection.h"
#include "link/serial_port.h"
#include "link/trace.h"
#include "link/transfer.h"
#include "link/transfer_session.h"

namespace kora::cli {
namespace {

// Options of the form --name VALUE or --name=VALUE, and the plain arguments.
struct Arguments {
  std::map<std::string, std::string> options;
  std::vector<std::string> plain;

  std::string Value(const std::string& name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::string() : found->second;
  }
  bool Has(const std::string& name) const { return options.count(name) > 0; }
  std::string Required(const std::string& name) const {
    if (!Has(name) || Value(name).empty()) throw UsageError(name + " is required");
    return Value(name);
  }
};

// flags: the known options that take no value.
Arguments Parse(const QStringList& list, const std::set<std::string>& known,
                const std::set<std::string>& flags = {}) {
  Arguments arguments;
  for (qsizetype i = 0; i < list.size(); ++i) {
    std::string word = ArgumentBytes(list[i]);
    if (word.size() < 2 || word[0] != '-') {
      arguments.plain.push_back(word);
      continue;
    }
    std::string value;
    bool hasValue = false;
    if (const size_t equals = word.find('='); equals != std::string::npos) {
      value = word.substr(equals + 1);
      word = word.substr(0, equals);
      hasValue = true;
    }
    if (flags.count(word)) {
      if (hasValue) throw UsageError(word + " takes no value");
      arguments.options[word] = "";
      continue;
    }
    if (!known.count(word)) throw UsageError("unknown option " + word);
    if (!hasValue) {
      if (i + 1 >= list.size()) throw UsageError(word + " needs a value");
      value = ArgumentBytes(list[++i]);
    }
    arguments.options[word] = value;
  }
  return arguments;
}

int Slot(const std::string& text) {
  if (text.size() != 1 || text[0] < '0' || text[0] >= '0' + kSlotCount)
    throw UsageError("--slot takes 0 to 7, not '" + text + "'");
  return text[0] - '0';
}

TransferOption What(const std::string& text) {
  if (text == "basic") return TransferOption::Basic;
  if (text == "frames") return TransferOption::Frames;
  if (text == "all") return TransferOption::All;
  throw UsageError("--what takes basic, frames or all, not '" + text + "'");
}

CpuMode Cpu(const std::string& text) {
  if (text.empty() || text == "single") return CpuMode::Single;
  if (text == "A" || text == "a") return CpuMode::RedundancyA;
  if (text == "B" || text == "b") return CpuMode::RedundancyB;
  throw UsageError("--cpu takes single, A or B, not '" + text + "'");
}

// The session's line: port, CPU mode, trace; connects first and always
// disconnects at the end.
struct Session {
  explicit Session(const Arguments& arguments) : trace(TracePath(arguments)) {
    cpu.devices[0] = ResolvePortDevice(arguments.Required("--port"));
    cpu.portIndex = 0;
    cpu.mode = Cpu(arguments.Value("--cpu"));
    cpu.makePort = [] { return MakeSerialPort(WaitMode::Blocking); };
    cpu.trace = trace.Get();
  }
  // A trace or a note cut short is reported, however the transfer went.
  void CheckWritten() const {
    trace.Check();
    prompter.CheckWritten();
  }
  static std::string TracePath(const Arguments& arguments) {
    if (arguments.Has("--trace") && arguments.Value("--trace").empty())
      throw UsageError("--trace needs a file");
    return arguments.Value("--trace");
  }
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
  NotePrompter prompter{{kConnectedText, kCompletedText, kVerifiedText}};
  TransferSession line;
  CommandTrace trace;
};

}  // namespace

// The differences a compare found, one a line on stdout.
void PrintDifferences(const std::vector<std::string>& differences) {
  std::string out;
  for (const std::string& line : differences) out += line + "\n";
  WriteOutput("", out);
}

int RunWrite(const QStringList& list) {
  const Arguments arguments =
      Parse(list, {"--port", "--slot", "--what", "--area", "--cpu", "--trace"}, {"--verify"});
  if (arguments.plain.size() != 1) throw UsageError("one project file is required");
  TransferTarget target;
  target.slot = Slot(arguments.Required("--slot"));
  target.option = What(arguments.Required("--what"));
  target.verify = arguments.Has("--verify");
  const std::string area = arguments.Value("--area");
  if (!area.empty() && area != "primary" && area != "alternate")
    throw UsageError("--area takes primary or alternate, not '" + area + "'");
  Session session(arguments);
  if (area == "alternate") session.frameArea = FrameArea::Alternate;
  session.project = LoadProjectPath(arguments.plain[0], std::nullopt, session.prompter);

  if (!session.Connect()) return kExitFailed;
  const LineOutcome written = session.line.Write(session.Job(), target, session.prompter);
  if (!written.leftBehind.empty()) std::fprintf(stderr, "%s\n", written.leftBehind.c_str());
  const bool disconnected = session.Disconnect();
  session.CheckWritten();
  PrintDifferences(written.differences);
  return written.Same() && disconnected ? kExitOk : kExitFailed;
}

int RunVerify(const QStringList& list) {
  const Arguments arguments = Parse(list, {"--port", "--slot", "--what", "--cpu", "--trace"});
  if (arguments.plain.size() != 1) throw UsageError("one project file is required");
  TransferTarget target;
  target.slot = Slot(arguments.Required("--slot"));
  target.option = What(arguments.Required("--what"));
  Session session(arguments);
  session.project = LoadProjectPath(arguments.plain[0], std::nullopt, session.prompter);

  if (!session.Connect()) return kExitFailed;
  const LineOutcome compared = session.line.Compare(session.Job(), target, session.prompter);
  const bool disconnected = session.Disconnect();
  session.CheckWritten();
  if (!compared.Done()) return kExitFailed;
  PrintDifferences(compared.differences);
  if (compared.differences.empty()) WriteOutput("", std::string(kSameConfigurationText) + "\n");
  return compared.differences.empty() && disconnected ? kExitOk : kExitFailed;
}

int RunRead(const QStringList& list) {
  const Arguments arguments =
      Parse(list, {"--port", "--slot", "--what", "--cpu", "--link", "--trace", "-o"});
  if (!arguments.plain.empty()) throw UsageError("unexpected argument " + arguments.plain[0]);
  TransferTarget target;
  target.slot = Slot(arguments.Required("--slot"));
  target.option = What(arguments.Required("--what"));
  const std::string output = arguments.Required("-o");
  const std::string link = arguments.Value("--link");
  // Without --link the block's name gives the layout.
  const OtherLayout other = link.empty() ? OtherLayout::Adopt : OtherLayout::Refuse;
  if (!link.empty() && link != "KORAX" && link != "korax" && link != "KORA" && link != "kora")
    throw UsageError("--link takes KORA or KORAX, not '" + link + "'");
  Session session(arguments);
  if (link == "KORAX" || link == "korax") session.project.linkType = LinkType::Korax;

  if (!session.Connect()) return kExitFailed;
  const bool read =
      session.line.Read(session.Job(), target, session.prompter, other) == TransferOutcome::Done;
  const bool disconnected = session.Disconnect();
  session.CheckWritten();
  if (!read) return kExitFailed;
  SaveProjectPath(output, session.project, session.prompter);
  return disconnected ? kExitOk : kExitFailed;
}

}  // namespace kora::cli
