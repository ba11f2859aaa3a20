// kora deploy: writes the modules a plan lists, one worker per port, all
// ports at once.
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/line_session.h"
#include "cli/project_io.h"
#include "image/file_io.h"
#include "image/module_image.h"
#include "image/project_json.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/transfer.h"
#include "link/transfer_session.h"
#include "port/network_port.h"
#include "port/port_lock.h"
#include "port/port_name.h"

namespace kora::cli {
namespace {

using SteadyTime = std::chrono::steady_clock;

// Writes several modules in one run. LoadPlan turns the JSON plan into checked targets, and
// Deployment then writes them with one thread per line. The workers report through the Status
// entries under one mutex, while the main thread redraws the progress from them and prints the
// results once all workers have ended. A signal sets a flag that is read before each target and
// between blocks. The exit code is 0 only when every target was written.
constexpr size_t kBlockBytes = 60;

// Ctrl+C: every transfer sends the abort request at its next block.
std::atomic<bool> interrupted{false};

// A second Ctrl+C ends kora at once, as it would without the handler.
void OnInterrupt(int signal) {
  // Set before the waits are cancelled, so that a worker released from one finds the flag when it
  // comes to its next target.
  interrupted = true;
  CancelPortLockWaits();
  // Only the signal that came gets its default back: a first SIGTERM after a Ctrl+C is still
  // caught.
  std::signal(signal, SIG_DFL);
}

// Filled by LoadPlan before any worker starts. After that the display reads name and blocks while
// a worker uses the target, so neither may change during the run.
struct Target {
  std::string name;  // "PORT slot N", or the plan's own name
  std::string port;  // as the plan gives it
  std::string device;
  CpuMode cpu = CpuMode::Single;
  TransferTarget transfer;
  FrameArea area = FrameArea::Primary;
  std::string projectPath;
  Project project;
  int blocks = 0;  // blocks to send, all steps together
};

// What a worker reports of its target.
struct Status {
  // Goes from Waiting to Running to one of the last three, or straight from Waiting to Cancelled
  // when the interrupt came first. Only Written counts as success.
  enum class Phase { Waiting, Running, Written, Failed, Cancelled } phase = Phase::Waiting;
  int blocksDone = 0;
  SteadyTime::time_point started;
  // Stays 0 until the target ends; the time of a running one is reckoned from started.
  double seconds = 0;
  std::string message;  // the system's message when it failed
};

// The fallback stands for a missing key only: null or a number is refused, and an empty text is
// returned as it is. A required key is therefore tested for emptiness by the caller, which covers
// both missing and empty.
std::string Text(const QJsonObject& object, const char* key, const std::string& fallback = "") {
  const QJsonValue value = object.value(key);
  if (value.isUndefined()) return fallback;
  if (!value.isString()) throw UsageError(std::string("\"") + key + "\" takes a text");
  return value.toString().toStdString();
}

// Rounds up, as a part block is sent too: 60 bytes give 1 block, 61 give 2, and 0 give 0.
int Blocks(size_t bytes) {
  return static_cast<int>((bytes + kBlockBytes - 1) / kBlockBytes);
}

// Reads the plan and checks every target before any port is opened.
std::vector<Target> LoadPlan(const std::string& path) {
  const QByteArray json = ReadJsonFile(path);
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (document.isNull())
    throw UsageError(path + ": " + parseError.errorString().toStdString() + " at offset " +
                     std::to_string(parseError.offset));
  // A key named twice would be taken as its last value: a slot or port the
  // plan did not mean.
  if (const std::string twice = DuplicateKeyProblem(json); !twice.empty())
    throw UsageError(path + ": " + twice);
  // For a document that is an array, object() is empty, so this lookup does no harm before the
  // test below refuses it.
  const QJsonValue list = document.object().value("targets");
  if (!document.isObject() || !list.isArray() || list.toArray().isEmpty())
    throw UsageError(path + ": a plan is an object with a non-empty \"targets\" array");
  // Projects are found from the plan's own folder, wherever kora is started; an absolute path
  // stands as it is.
  const QDir base = QFileInfo(PathText(path)).absoluteDir();
  const std::set<QString> known = {"name", "port", "cpu",     "slot",
                                   "what", "area", "project", "verify"};

  std::vector<Target> targets;
  std::map<std::string, std::string> projectNames;  // a project named once is loaded once
  // Line, CPU and slot: the target that names them first, and how.
  std::map<std::string, std::pair<int, std::string>> seen;
  int index = 0;
  for (const QJsonValue& entry : list.toArray()) {
    ++index;
    const std::string where = path + ": target " + std::to_string(index);
    // What is thrown inside names the problem only; the catch at the end adds the plan's path and
    // the target's number, counted from 1.
    try {
      if (!entry.isObject()) throw UsageError("is not an object");
      const QJsonObject object = entry.toObject();
      // A misspelt key is refused, as "verfy" would otherwise silently leave its target without
      // the read back.
      for (const QString& key : object.keys())
        if (!known.count(key)) throw UsageError("unknown key \"" + ShownKey(key) + "\"");
      Target target;
      target.port = Text(object, "port");
      if (target.port.empty()) throw UsageError("\"port\" is required");
      target.device = ResolvePortDevice(target.port);
      const std::string cpu = Text(object, "cpu", "single");
      if (cpu == "single")
        target.cpu = CpuMode::Single;
      else if (cpu == "A" || cpu == "a")
        target.cpu = CpuMode::RedundancyA;
      else if (cpu == "B" || cpu == "b")
        target.cpu = CpuMode::RedundancyB;
      else
        throw UsageError("\"cpu\" takes single, A or B, not '" + cpu + "'");
      const QJsonValue slot = object.value("slot");
      // The type test comes first because a missing slot reads as 0 both ways and would pass as
      // slot 0. 2.5 is refused as toInt() gives 0 for a number that is not whole.
      if (!slot.isDouble() || slot.toDouble() != slot.toInt() || slot.toInt() < 0 ||
          slot.toInt() >= kSlotCount)
        throw UsageError("\"slot\" takes a number from 0 to 7");
      target.transfer.slot = slot.toInt();
      const std::string what = Text(object, "what", "all");
      if (what == "basic")
        target.transfer.option = TransferOption::Basic;
      else if (what == "frames")
        target.transfer.option = TransferOption::Frames;
      else if (what == "all")
        target.transfer.option = TransferOption::All;
      else
        throw UsageError("\"what\" takes basic, frames or all, not '" + what + "'");
      const std::string area = Text(object, "area", "primary");
      if (area != "primary" && area != "alternate")
        throw UsageError("\"area\" takes primary or alternate, not '" + area + "'");
      target.area = area == "alternate" ? FrameArea::Alternate : FrameArea::Primary;
      const QJsonValue verify = object.value("verify");
      if (!verify.isUndefined() && !verify.isBool())
        throw UsageError("\"verify\" takes true or false");
      target.transfer.verify = verify.toBool(false);
      const std::string project = Text(object, "project");
      if (project.empty()) throw UsageError("\"project\" is required");
      target.projectPath = PathBytes(base.absoluteFilePath(PathText(project)));
      target.name =
          Text(object, "name", target.port + " slot " + std::to_string(target.transfer.slot));

      // Built from the resolved device, not the plan's text, so COM1 and the device it stands for
      // meet as one line. The CPU is part of the key: slot 3 for A and slot 3 for B do not clash.
      const std::string key = LineKey(target.device) + " " +
                              std::to_string(static_cast<int>(target.cpu)) + " " +
                              std::to_string(target.transfer.slot);
      // try_emplace leaves an entry that is there alone, so on a clash first still holds the
      // earlier target's number and port for the message.
      if (const auto [first, added] = seen.try_emplace(key, index, target.port); !added)
        throw UsageError("slot " + std::to_string(target.transfer.slot) + " behind " + target.port +
                         " is written twice (also by target " +
                         std::to_string(first->second.first) + ", as " + first->second.second +
                         ")");

      // The project loads, and its images fit the module.
      RecordingPrompter prompter;
      // A FailedError would pass the outer catch, which takes only UsageError. It is turned into
      // one here, with the first recorded message as its reason.
      try {
        target.project = LoadProjectPath(target.projectPath, std::nullopt, prompter);
      } catch (const FailedError&) {
        throw UsageError(project + ": " +
                         (prompter.shown.empty() ? "cannot be loaded" : prompter.shown[0].text));
      }
      HeldImages images;
      // Loading may have left messages in the same prompter, so the newest is taken as the reason
      // here.
      if (!Report(prompter, BuildImages(target.project, ImageTarget::Module, target.area, images)))
        throw UsageError(
            project + ": " +
            (prompter.shown.empty() ? "does not fit the module" : prompter.shown.back().text));
      // Both tests exclude one option, so that All counts both images: lengths of 130 and 600
      // bytes give 3 + 10 = 13 blocks, Basic alone 3 and Frames alone 10.
      if (target.transfer.option != TransferOption::Frames)
        target.blocks += Blocks(BlockLength(*images.paraImage, target.project.linkType));
      if (target.transfer.option != TransferOption::Basic)
        target.blocks += Blocks(BlockLength(*images.frameImage, target.project.linkType));
      targets.push_back(std::move(target));
    } catch (const UsageError& error) {
      throw UsageError(where + ": " + error.what());
    }
  }
  return targets;
}

// Follows one target's transfer for the progress display, and passes a Ctrl+C on.
class Follower : public LineObserver {
 public:
  Follower(TransferSession& line, Status& status, std::mutex& lock, std::function<void()> changed)
      : line_(line), status_(status), lock_(lock), changed_(std::move(changed)) {}
  // Each call counts as one block, whatever its argument. The lock is given back before changed_
  // wakes the drawing thread, which needs the same lock to go on.
  void BlocksProgress(int) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      ++status_.blocksDone;
    }
    changed_();
  }
  // The request is made here, between two blocks, so the signal handler needs no access to any
  // session.
  void BetweenBlocks() override {
    if (interrupted) line_.RequestCancel();
  }

 private:
  TransferSession& line_;
  Status& status_;
  std::mutex& lock_;
  std::function<void()> changed_;
};

// Holds the targets and one Status for each, matched by index. While workers run, lock_ guards
// status_ and running_, and wake_ tells the drawing loop that either has changed.
class Deployment {
 public:
  explicit Deployment(std::vector<Target> targets, bool json)
      : targets_(std::move(targets)), status_(targets_.size()), json_(json) {
    // Progress is redrawn on a terminal that can take it; elsewhere a line
    // per event. Both go to stderr, the table of results to stdout.
    const char* term = std::getenv("TERM");
    // With --json both kinds of progress stay off: terminal_ is false, and Event returns early.
    terminal_ = !json_ && ::isatty(2) && !(term != nullptr && std::string(term) == "dumb");
  }

  int Run() {
    // One worker per line; the targets behind one line go one after another.
    std::map<std::string, std::vector<size_t>> lines;
    // Indexes are added in rising order, so a line's targets keep the plan's order. With targets 0
    // and 2 behind one line and 1 behind another, two workers get {0, 2} and {1}.
    for (size_t i = 0; i < targets_.size(); ++i) lines[LineKey(targets_[i].device)].push_back(i);
    // Qt threads: the ports' socket notifiers need them.
    std::vector<std::unique_ptr<QThread>> workers;
    // Set before the first worker starts, as each takes one off when it ends.
    running_ = lines.size();
    // The first drawing puts down the lines that each later one moves back over.
    if (terminal_) Draw(false);
    for (auto& [key, indexes] : lines) {
      // The worker has its own copy of the indexes but uses this object directly, so Run must not
      // return before every worker has ended.
      workers.emplace_back(QThread::create([this, indexes = indexes] {
        for (const size_t i : indexes) WriteTarget(i);
        std::lock_guard<std::mutex> guard(lock_);
        // Counted down under the lock, so the drawing loop cannot test the count and go to sleep
        // between the change and its wake-up.
        --running_;
        wake_.notify_all();
      }));
      workers.back()->start();
    }
    if (terminal_) {
      std::unique_lock<std::mutex> guard(lock_);
      while (running_ > 0) {
        // The wait gives the lock back to the workers. Its limit of 250 ms keeps the elapsed times
        // moving while no block is finished.
        wake_.wait_for(guard, std::chrono::milliseconds(250));
        DrawLocked(true);
      }
    }
    // Off a terminal this is the only wait. After it no worker touches the statuses, so the table
    // and the exit code read them without the lock.
    for (auto& worker : workers) worker->wait();
    // Needed when all workers end before the loop above is entered, as it then draws nothing.
    if (terminal_) Draw(true);
    PrintTable();
    for (const Status& status : status_)
      if (status.phase != Status::Phase::Written) return kExitFailed;
    return kExitOk;
  }

 private:
  // Runs on a worker's thread, from connecting to dropping the port. The lock is taken for the
  // status at both ends but not held over the transfer, so the other lines and the display go on
  // meanwhile.
  void WriteTarget(size_t i) {
    Target& target = targets_[i];
    Status& status = status_[i];
    {
      std::lock_guard<std::mutex> guard(lock_);
      status.started = SteadyTime::now();
      // After an interrupt, the targets still left to this worker end here, without opening the
      // port.
      if (interrupted) {
        status.phase = Status::Phase::Cancelled;
        status.message = "not started: cancelled";
        Event(i, status.message);
        return;
      }
      status.phase = Status::Phase::Running;
      Event(i, "started");
    }
    // The target answers every question with its first button, as kora does.
    RecordingPrompter prompter;
    PromptedLine events(prompter);
    CpuConnection cpu;
    SetUpCpu(cpu, target.device, target.cpu, nullptr);
    TransferSession line;
    Follower follower(line, status, lock_, [this] { wake_.notify_all(); });
    line.AddObserver(&follower);
    Selection selection;
    HeldImages images;
    ImageTarget imageTarget = ImageTarget::File;
    // Two copies, so a change to either leaves target.transfer as planned; its verify flag is read
    // again for the result.
    TransferTarget chosen = target.transfer;
    TransferTarget readTarget = target.transfer;
    // Failed from the start, so that a connection that fails ends in the default case below, told
    // by the fault of ConnectAtMode.
    TransferOutcome outcome = TransferOutcome::Failed;
    std::vector<Difference> differences;  // what a verify found
    // What the target failed with: the first fault of its session.
    LinkFault fault = ConnectAtMode(cpu, events);
    if (!fault.Failed()) {
      const LineOutcome written = line.Write(
          {target.project, selection, images, cpu, target.area, imageTarget, chosen, readTarget},
          target.transfer, events);
      outcome = written.outcome;
      differences = written.differences;
      // Taken before DisconnectCpu runs, so that the first fault is the one kept.
      if (!written.Done()) fault = line.LastFault();
      const Disconnection disconnected = DisconnectCpu(cpu, events);
      // A failed disconnection turns a finished write into a failure, but does not replace an
      // earlier fault or a cancellation.
      if (disconnected.fault.Failed() && outcome == TransferOutcome::Done) {
        outcome = TransferOutcome::Failed;
        fault = disconnected.fault;
      }
    }
    // Done after a failure too, before the worker goes on to the next target behind the same line.
    DropCpuPort(cpu);
    // The follower is destroyed before the session, being declared after it, so the session must
    // let go of it first.
    line.RemoveObserver(&follower);
    std::lock_guard<std::mutex> guard(lock_);
    status.seconds = std::chrono::duration<double>(SteadyTime::now() - status.started).count();
    switch (outcome) {
      case TransferOutcome::Done:
        if (!differences.empty()) {
          // The module holds something else than was written.
          status.phase = Status::Phase::Failed;
          status.message = "written, but the module differs: " + differences.front().text;
          // The first difference is shown and the rest counted: three give "(and 2 more)".
          if (differences.size() > 1)
            status.message += " (and " + std::to_string(differences.size() - 1) + " more)";
          break;
        }
        status.phase = Status::Phase::Written;
        status.message = target.transfer.verify ? "verified" : "written";
        break;
      case TransferOutcome::Cancelled:
        status.phase = Status::Phase::Cancelled;
        status.message = "cancelled";
        break;
      default:
        status.phase = Status::Phase::Failed;
        status.message = FaultAccount(fault);
        break;
    }
    Event(i, status.message);
    wake_.notify_all();
  }

  // Off a terminal, a plain line per event (the lock is held).
  void Event(size_t i, const std::string& what) {
    if (terminal_ || json_) return;
    std::string text = what;
    // A system message may span lines; blanks keep the event on one.
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "%s: %s\n", targets_[i].name.c_str(), text.c_str());
  }

  // Takes the lock itself, so a caller that holds it, as the loop in Run does, must use
  // DrawLocked: locking a std::mutex twice in one thread is undefined.
  void Draw(bool again) {
    std::lock_guard<std::mutex> guard(lock_);
    DrawLocked(again);
  }

  // One line per target, drawn over the last drawing.
  void DrawLocked(bool again) {
    // Moves the cursor up one line per target, so each drawing has to print exactly that many
    // lines.
    if (again) std::fprintf(stderr, "\x1b[%zuA", targets_.size());
    const auto now = SteadyTime::now();
    for (size_t i = 0; i < targets_.size(); ++i) {
      const Status& s = status_[i];
      const Target& t = targets_[i];
      // A target without blocks shows 100 instead of dividing by 0; 30 of 40 blocks show 75. The
      // figure is capped at 100 when printed, the block count is not.
      const int percent = t.blocks == 0 ? 100 : s.blocksDone * 100 / t.blocks;
      double elapsed = s.seconds;
      if (s.phase == Status::Phase::Running)
        elapsed = std::chrono::duration<double>(now - s.started).count();
      std::string state = s.phase == Status::Phase::Waiting   ? "waiting"
                          : s.phase == Status::Phase::Running ? "writing"
                                                              : s.message;
      // A line break inside a message would make the next drawing start too low.
      for (char& c : state)
        if (c == '\n') c = ' ';
      std::fprintf(stderr, "\r\x1b[2K%-28s %3d%% %5d/%-5d blocks %6.1f s  %s\n", t.name.c_str(),
                   std::min(percent, 100), s.blocksDone, t.blocks, elapsed, state.c_str());
    }
  }

  void PrintTable() {
    if (json_) {
      QJsonArray rows;
      for (size_t i = 0; i < targets_.size(); ++i) {
        QJsonObject row;
        row["target"] = QString::fromStdString(targets_[i].name);
        row["port"] = QString::fromStdString(targets_[i].port);
        row["slot"] = targets_[i].transfer.slot;
        row["ok"] = status_[i].phase == Status::Phase::Written;
        row["result"] = QString::fromStdString(status_[i].message);
        // Rounded to the millisecond: 12.34567 becomes 12.346.
        row["seconds"] = std::round(status_[i].seconds * 1000) / 1000;
        rows.append(row);
      }
      std::printf("%s", QJsonDocument(QJsonObject{{"targets", rows}}).toJson().constData());
      return;
    }
    // The width of the heading TARGET, which the column keeps when every name is shorter.
    size_t width = 6;
    for (const Target& t : targets_) width = std::max(width, t.name.size());
    std::printf("\n%-*s  %8s  %s\n", static_cast<int>(width), "TARGET", "TIME", "RESULT");
    for (size_t i = 0; i < targets_.size(); ++i) {
      std::string result = status_[i].message;
      for (char& c : result)
        if (c == '\n') c = ' ';
      // Seven places and the "s" fill the eight columns of the TIME heading.
      std::printf("%-*s  %7.1fs  %s\n", static_cast<int>(width), targets_[i].name.c_str(),
                  status_[i].seconds, result.c_str());
    }
  }

  std::vector<Target> targets_;
  std::vector<Status> status_;
  bool json_;
  bool terminal_ = false;
  std::mutex lock_;
  std::condition_variable wake_;
  size_t running_ = 0;
};

struct DeployOptions {
  std::string plan;
  bool json = false;
  bool verify = false;
};

int RunDeploy(const DeployOptions& o) {
  const std::string& plan = o.plan;
  const bool json = o.json;
  const bool verify = o.verify;
  std::vector<Target> targets = LoadPlan(plan);
  // --verify compares every target after writing, as the plan's "verify" does for one.
  if (verify)
    for (Target& target : targets) target.transfer.verify = true;
  // Installed only once the plan is read, so an interrupt during loading does not wait for a
  // transfer to notice the flag.
  struct sigaction action {};
  // The other fields are zero, so SA_RESTART is not set and a blocking system call can return
  // early with EINTR.
  action.sa_handler = OnInterrupt;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  return Deployment(std::move(targets), json).Run();
}

const CommandRegistration kDeploy{
    {"deploy", "Writes the modules a plan lists, one worker per port, all ports at once.",
     ExitStyle::Plain,
     [](CLI::App& app) {
       auto o = std::make_shared<DeployOptions>();
       AddInput(app, o->plan, "PLAN.json", "The plan: the targets to write (see kora(1)).");
       AddFlag(app, "--verify", o->verify, "Reads back every target after writing it.");
       AddFlag(app, "--json", o->json, "Prints the result table as JSON.");
       AddLockTimeout(app);
       return [o] { return RunDeploy(*o); };
     },
     false, "1 also when any target failed; the table says which."}};

}  // namespace

}  // namespace kora::cli
