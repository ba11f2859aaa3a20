// What kora write, read and verify share.
#include "cli/line_session.h"

#include <QJsonDocument>
#include <cstdio>

#include "cli/project_io.h"
#include "link/exchange.h"
#include "port/locking_port.h"

namespace kora::cli {

namespace {

CpuMode Cpu(const std::string& text) {
  if (text == "A") return CpuMode::RedundancyA;
  if (text == "B") return CpuMode::RedundancyB;
  return CpuMode::Single;
}

}  // namespace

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

void PrintJson(QJsonObject object) {
  object["version"] = 1;
  WriteOutput("", QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n");
}

void SetUpCpu(CpuConnection& cpu, const std::string& device, CpuMode mode, LinkTrace* trace) {
  cpu.devices[0] = device;
  cpu.portIndex = 0;
  cpu.mode = mode;
  cpu.makePort = [] { return MakeLockingPort(WaitMode::Blocking); };
  cpu.trace = trace;
}

LinkFault ConnectAtMode(CpuConnection& cpu, LinkEvents& events) {
  const CpuMode chosen = cpu.mode;
  return ConnectCpu(cpu, events, [chosen](CpuMode& mode) {
    mode = chosen;
    return true;
  });
}

std::string FaultAccount(const LinkFault& fault, const std::string& otherwise) {
  const std::optional<Message> message = LinkFaultMessage(fault);
  return message ? message->title + ": " + message->text : otherwise;
}

void InterruptFollower::BetweenBlocks() {
  if (Interrupted()) line_.RequestCancel();
}

Session::Session(const LinkCommandOptions& o)
    : json(o.json), events(prompter, !(o.quiet || o.json)), trace(o.trace) {
  SetUpCpu(cpu, ResolvePortDevice(o.port), Cpu(o.cpu), trace.Get());
  line.AddObserver(&follower);
  CatchInterrupts();
}

Session::~Session() {
  line.RemoveObserver(&follower);
}

bool Session::Connect() {
  step = "connect";
  fault = ConnectAtMode(cpu, events);
  // A device that did not open fails the step before the connect's exchanges.
  if (fault.kind == FaultKind::PortUnavailable) step = "open";
  return !fault.Failed();
}

bool Session::Disconnect() {
  // One that goes as it should tells nothing.
  const Disconnection disconnection = DisconnectCpu(cpu, events);
  const bool disconnected = !disconnection.fault.Failed();
  if (!fault.Failed()) fault = disconnection.fault;
  DropCpuPort(cpu);
  trace.Check();
  if (!disconnected && failedStep.empty()) failedStep = "disconnect";
  return disconnected;
}

bool Session::Ended(TransferOutcome outcome, const char* name) {
  step = name;
  if (outcome == TransferOutcome::Done) return true;
  if (!fault.Failed()) fault = line.LastFault();
  if (failedStep.empty()) failedStep = line.LastFault().Unloadable() ? "load" : name;
  return false;
}

int Session::Failed(int status) {
  if (failedStep.empty()) failedStep = step;
  if (Interrupted()) {
    std::fprintf(stderr, "cancelled\n");
    status = InterruptedExit();
  }
  if (json) {
    const std::string error =
        Interrupted() ? std::string("cancelled") : FaultAccount(fault, failedStep + " failed");
    QJsonObject object{{"error", QString::fromStdString(error)},
                       {"step", QString::fromStdString(failedStep)}};
    if (writes) object["written"] = false;
    PrintJson(object);
  }
  return status;
}

void LoadInto(Session& session, const std::string& path) {
  session.step = "project";
  try {
    session.project = LoadProjectPath(path, std::nullopt, session.prompter);
  } catch (const std::runtime_error& error) {
    if (session.json) {
      const std::string text = session.prompter.failure ? session.prompter.failure->title + ": " +
                                                              session.prompter.failure->text
                                                        : error.what();
      QJsonObject object{{"error", QString::fromStdString(text)}, {"step", "project"}};
      if (session.writes) object["written"] = false;
      PrintJson(object);
    }
    throw;
  }
}

void PrintDifferences(const std::vector<std::string>& differences) {
  std::string out;
  for (const std::string& line : differences) out += line + "\n";
  WriteOutput("", out);
}

void AddProjectTarget(CLI::App& app, LinkCommandOptions& o) {
  AddInput(app, o.file, "FILE", "The project (.kor or .json; - reads stdin).");
  AddPortOption(app, o);
  AddSlotWhatCpu(app, o);
  AddChoice(app, "--area", o.area, {"primary", "alternate"},
            "The module's frame area (default primary).");
}

}  // namespace kora::cli
