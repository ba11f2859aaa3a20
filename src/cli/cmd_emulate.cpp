// kora emulate: the module on the plant network before the PLC exists. It
// answers the partner device as the project's Receive frames and their
// immediate responses say, in Qt's event loop until a signal or "quit".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <sstream>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/match_output.h"
#include "cli/project_io.h"
#include "image/file_io.h"
#include "model/number_text.h"
#include "model/segment_codec.h"
#include "workbench/emulator_server.h"
#include "workbench/message_text.h"

namespace kora::cli {

namespace {

// Turns the command line into a running emulator: RunEmulate checks the options, loads the
// project, builds a ModuleEmulator and gives it to an EmulatorServer that runs in Qt's event loop.
// Events come back through a sink that prints them, while typed commands arrive through
// CommandInput and act on the same server and the same emulator memory. Signals, quit and a broken
// standard output all end in QCoreApplication::exit, whose code becomes the command's status. The
// signal pipe must exist before the handlers are installed, and both precede the start of the
// server. The memory is written out last, after the server has stopped.
constexpr size_t kMemoryFileLimit = 16 * 1024 * 1024;
// show prints at most this many bytes.
constexpr unsigned kShowLimit = 65536;

// The option parser writes into these fields through references, so the object must outlive
// parsing; the registration below keeps it in a shared_ptr. An empty string or vector means the
// option was not given.
struct EmulateOptions {
  std::string project;
  std::vector<std::string> udp, tcp;
  std::string connect;
  std::string group;
  std::string memory;
  std::string saveMemory;
  std::vector<std::string> faults;
  std::string pause;
  bool json = false;
  bool quiet = false;
  TrafficOptions traffic;
};

// At namespace scope because a signal handler can reach no locals. OnSignal writes to [1] and the
// event loop watches [0]; the handlers are installed only after pipe2 has replaced the -1 values.
int signalPipe[2] = {-1, -1};

// Does nothing but write(), which is async-signal-safe; calling Qt or stdio from here could
// deadlock or corrupt their state. The event loop sees the pipe become readable and does the
// actual exit.
void OnSignal(int signal) {
  const char byte = static_cast<char>(signal);
  (void)!::write(signalPipe[1], &byte, 1);
}

// A line on standard output. Once it cannot be written (a pipe's reader
// gone), the emulator ends with 1, its memory saved when asked.
void PrintLine(const std::string& line) {
  // A latch: after the first failure later lines are dropped, so the error is reported once and
  // one exit is queued.
  static bool failed = false;
  if (failed) return;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Flushing after each line lets a reader on a pipe see an event at once and makes a lost reader
  // show up here. ferror also catches an fwrite that failed before the flush.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    failed = true;
    std::fprintf(stderr, "kora emulate: the standard output cannot be written\n");
    // Queued: before the event loop runs (the listening events), exit() alone
    // would be lost and the emulator would go on without its output.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(kExitFailed); },
        Qt::QueuedConnection);
  }
}

// Reads the command lines of standard input as they come.
class CommandInput {
 public:
  explicit CommandInput(std::function<void(const std::string&)> onLine)
      : onLine_(std::move(onLine)) {
    // When descriptor 0 is refused here no notifier is made, and the emulator simply runs without
    // commands.
    struct stat status {};
    // A terminal or a pipe only: /dev/null and files are not a user typing.
    if (::fstat(0, &status) != 0 || !(::isatty(0) || S_ISFIFO(status.st_mode))) return;
    notifier_ = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
    // The notifier is its own context object, so the connection ends with it. The lambda holds
    // this, so the CommandInput must stay where it was constructed.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { Read(); });
  }

 private:
  // Runs once per activation and reads once, so it does not wait for more input than is there. A
  // line may be split over several reads; line_ carries the unfinished part from one call to the
  // next.
  void Read() {
    char chunk[4096];
    const ssize_t got = ::read(0, chunk, sizeof chunk);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) return;
      // At the end of input the descriptor stays readable, so a notifier left enabled would fire
      // without pause.
      notifier_->setEnabled(false);  // the end of the input; the emulator goes on
      // A last line without a newline still counts as a command.
      if (!line_.empty()) onLine_(std::exchange(line_, {}));
      return;
    }
    for (ssize_t i = 0; i < got; ++i) {
      if (chunk[i] == '\n') {
        // exchange empties line_ before the callback runs, so the next line starts clean. A quit
        // only asks the loop to end: further lines in the same chunk are still handled.
        onLine_(std::exchange(line_, {}));
      } else if (line_.size() < 65536) {
        line_ += chunk[i];
      }
    }
  }

  std::function<void(const std::string&)> onLine_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::string line_;
};

// Splits at any run of white space, so a carriage return before the newline disappears too. A
// blank line gives an empty vector, which the caller must test before looking at words[0].
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Wrong options throw UsageError before the project is loaded or a port is opened. What depends on
// the project, such as the group name, is checked after loading but still before the server
// starts.
int RunEmulate(const EmulateOptions& o) {
  std::vector<EmulatorEndpoint> listen;
  std::string error;
  // One loop serves both lists; the flag in the pair picks the protocol for the parser and the
  // option name for the error. UDP endpoints therefore come before TCP ones in listen, whatever
  // their order on the command line.
  for (const auto& [values, tcp] : {std::pair{&o.udp, false}, std::pair{&o.tcp, true}}) {
    for (const std::string& text : *values) {
      EmulatorEndpoint endpoint;
      if (!ParseListenEndpoint(text, tcp, endpoint, error)) {
        throw UsageError(std::string(tcp ? "--tcp " : "--udp ") + error);
      }
      listen.push_back(endpoint);
    }
  }
  std::optional<EmulatorEndpoint> connect;
  if (!o.connect.empty()) {
    connect.emplace();
    if (!ParseConnectEndpoint(o.connect, *connect, error)) throw UsageError("--connect " + error);
  }
  // --connect alone is enough: a module that is only a client needs no listening port.
  if (listen.empty() && !connect) {
    throw UsageError("nowhere to listen: give --udp, --tcp or --connect");
  }
  EmulatorFaults faults;
  EmulatorTimes times;
  // Different faults add up, while a repeated one replaces its earlier value: "delay:200",
  // "drop:3", "delay:50" leaves a delay of 50 ms and every third answer dropped.
  for (const std::string& fault : o.faults) {
    if (fault.starts_with("delay:")) {
      // substr(6) skips "delay:", so "delay:250" hands "250" to NumberOption, with 1 to 600000 ms
      // allowed. The upper bounds here also keep the casts to int from overflowing.
      times.delayMs = static_cast<int>(NumberOption(fault.substr(6), "--fault delay", 1, 600000));
    } else if (fault.starts_with("drop:")) {
      faults.dropEvery =
          static_cast<int>(NumberOption(fault.substr(5), "--fault drop", 1, 1000000000));
    } else if (fault == "corrupt") {
      faults.corrupt = true;
    } else {
      throw UsageError("--fault must be delay:MS, drop:N or corrupt, not '" + fault + "'");
    }
  }
  if (!o.pause.empty())
    times.pauseMs = static_cast<int>(NumberOption(o.pause, "--pause", 1, 600000));

  StderrPrompter prompter;
  const Project project = LoadProjectPath(o.project, std::nullopt, prompter);
  std::optional<std::string> group;
  if (!o.group.empty()) {
    bool found = false;
    // Compares the decoded text of the name, since that is what a user can type. Without --group
    // the optional stays empty and no group is singled out.
    for (const Group& g : project.groups) found = found || TextOf(g.name) == o.group;
    if (!found) throw UsageError("--group: the project has no group '" + o.group + "'");
    group = o.group;
  }
  // The module drops a frame left unfinished for its Rx waiting time-out.
  times.unfinishedMs = std::max<int>(project.parameters.rxWaitTimeout, 1) * 1000;
  // Its memory is the state the whole session shares: --memory fills it, set and show work on it,
  // and --save-memory writes it out.
  ModuleEmulator emulator(project, group, GroupPortsFor(o.traffic, o.project, project));
  emulator.SetFaults(faults);
  if (!o.memory.empty()) {
    std::vector<uint8_t> bytes;
    if (FileOutcome read = ReadRegularFile(o.memory, kMemoryFileLimit, bytes); !read) {
      throw UsageError("--memory " + o.memory + ": " + read.error);
    }
    // Loads straight into the emulator's memory, so it has to come before the server can handle a
    // message.
    if (!LoadMemoryJson(std::string(bytes.begin(), bytes.end()), emulator.memory(), error)) {
      throw UsageError("--memory " + o.memory + ": " + error);
    }
  }

  // A memory file that cannot be written is said before the session, not
  // after it: what the session stored would be lost. The trial is written
  // beside the file and removed; the file itself is left as it is.
  if (!o.saveMemory.empty()) {
    // Never committed, so it serves only to find out whether the write would succeed.
    StagedFile trial;
    const std::string json = MemoryJson(emulator.memory());
    if (FileOutcome written =
            trial.Write(o.saveMemory, {reinterpret_cast<const uint8_t*>(json.data()), json.size()});
        !written)
      throw UsageError("--save-memory " + o.saveMemory + ": " + written.error);
  }

  // Where the emulator listens goes to standard error even with --quiet, so standard output holds
  // only events. With --json the listening event is printed there as well, and --quiet does not
  // suppress it.
  const auto sink = [&o](const EmulatorEvent& event) {
    if (event.kind == EmulatorEventKind::Listening) {
      std::fprintf(stderr, "kora emulate: listening on %s %s:%u\n", event.transport.c_str(),
                   event.peer.c_str(), static_cast<unsigned>(event.port));
      std::fflush(stderr);
      if (o.json) PrintLine(EventJson(event));
      return;
    }
    if (o.quiet) return;
    PrintLine(o.json ? EventJson(event) : EventText(event));
  };
  EmulatorServer server(emulator, sink, times);

  // Close-on-exec keeps both ends out of any program this process might start.
  if (::pipe2(signalPipe, O_CLOEXEC) != 0) throw FailedError("cannot make a pipe");
  struct sigaction action {};
  action.sa_handler = OnSignal;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  // A closed standard output is an error to report, not a signal to die of.
  std::signal(SIGPIPE, SIG_IGN);
  // The byte is not read, because the first one already ends the loop. A signal that comes before
  // exec() is not lost either: its byte waits in the pipe until the loop runs.
  QSocketNotifier interrupts(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&interrupts, &QSocketNotifier::activated, &interrupts,
                   [] { QCoreApplication::exit(0); });

  // On failure the event loop is never entered and no memory is saved.
  if (!server.Start(listen, connect, error)) {
    std::fprintf(stderr, "kora emulate: %s\n", error.c_str());
    return kExitFailed;
  }

  const auto reply = [](const std::string& text) { PrintLine(text); };
  const auto complain = [](const std::string& text) {
    std::fprintf(stderr, "kora emulate: %s\n", text.c_str());
    std::fflush(stderr);
  };
  // Built after Start, so a command cannot reach a server that is not yet running. The handler
  // captures locals by reference, which holds because input is destroyed before them. It runs
  // inside the event loop, so it needs no locking against the notifiers there.
  CommandInput input([&](const std::string& line) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return;
    // The word counts are part of the match: "quit now" is not quit and gets the list of commands
    // instead.
    if (words[0] == "quit" && words.size() == 1) {
      QCoreApplication::exit(0);
    } else if (words[0] == "send" && words.size() == 3) {
      std::string why;
      // A refused frame is only reported; the session goes on.
      if (!server.Send(words[1], words[2], why)) complain("send: " + why);
    } else if (words[0] == "set" && words.size() >= 3) {
      const std::optional<uint64_t> start = AreaStart(words[1]);
      std::string hex;
      // Joins the remaining words, so the bytes may be typed with spaces: "set %MB100 01 02"
      // parses "0102" and writes two bytes.
      for (size_t i = 2; i < words.size(); ++i) hex += words[i];
      std::string why;
      const std::optional<std::vector<uint8_t>> bytes =
          ParseMessageText(hex, MessageNotation::Hex, why);
      // Both arguments are parsed before either is tested, and nothing is written unless both are
      // good. When both are wrong, only the area is reported.
      if (!start) {
        complain("set: '" + words[1] + "' is not an area such as %MB100");
      } else if (!bytes) {
        complain("set: " + why);
      } else {
        emulator.memory().Write(*start, *bytes);
      }
    } else if (words[0] == "show" && words.size() == 3) {
      const std::optional<uint64_t> start = AreaStart(words[1]);
      // Limiting the count to 1..65536 keeps the reply bounded and makes the later cast to int
      // lossless.
      const std::optional<unsigned> count = ParseDigits(words[2], 1, kShowLimit);
      if (!start) {
        complain("show: '" + words[1] + "' is not an area such as %MB100");
      } else if (!count) {
        complain("show: '" + words[2] + "' is not a count 1.." + std::to_string(kShowLimit));
      } else {
        const std::vector<uint8_t> bytes = emulator.memory().Read(*start, *count);
        reply(AreaText(*start) + " " + BytesToHexText(bytes.data(), static_cast<int>(*count)));
      }
    } else {
      complain("commands: send GROUP FRAME, set %MBn HEX, show %MBn N, quit");
    }
  });

  // Returns the code given to QCoreApplication::exit: 0 after a signal or quit, kExitFailed when
  // PrintLine lost its output.
  const int status = QCoreApplication::exec();
  server.Stop();
  // Saved whatever the status is, so a lost standard output does not cost the stored data. A
  // failed write throws and so takes precedence over the status.
  if (!o.saveMemory.empty()) {
    if (FileOutcome written = ReplaceFile(o.saveMemory, MemoryJson(emulator.memory())); !written) {
      throw WriteError(o.saveMemory, written.error);
    }
  }
  return status;
}

const CommandRegistration kEmulate{
    {"emulate",
     "Plays the module on the network: takes the partner's messages by the Receive frames, "
     "stores their ARRAY data and answers with their immediate responses.",
     ExitStyle::Plain,
     [](CLI::App& app) {
       // Shared between the option bindings and the returned closure, because the fields are
       // filled after this lambda has returned.
       auto o = std::make_shared<EmulateOptions>();
       AddInput(app, o->project, "PROJECT", "The project (.kor or .json).");
       // expected(1) with TakeAll makes each --udp take exactly one value while repeats
       // accumulate. Without it a vector option could swallow the PROJECT argument that follows.
       app.add_option("--udp", o->udp, "Listens for UDP datagrams on [ADDR:]PORT (0: a free port).")
           ->type_name("[ADDR:]PORT")
           ->expected(1)
           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
       app.add_option("--tcp", o->tcp,
                      "Listens for TCP connections on [ADDR:]PORT (0: a free port).")
           ->type_name("[ADDR:]PORT")
           ->expected(1)
           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
       AddValue(app, "--connect", o->connect, "tcp:HOST:PORT",
                "Connects to the partner, as a module that is the client does.");
       AddValue(app, "--group", o->group, "NAME", "Only the Receive frames of this group.");
       AddGroupPorts(app, o->traffic);
       AddValue(
           app, "--memory", o->memory, "FILE",
           "Loads the memory first: a JSON object of areas and HEX bytes, {\"%MB100\": \"0102\"}.");
       AddValue(app, "--save-memory", o->saveMemory, "FILE",
                "Writes the memory, in the same shape, when the emulator ends.");
       app.add_option("--fault", o->faults,
                      "delay:MS (each answer late), drop:N (every Nth answer not sent) or corrupt "
                      "(one CONST byte of each answer changed); may be given again.")
           ->type_name("FAULT")
           ->expected(1)
           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
       AddValue(app, "--pause", o->pause, "MS",
                "The silence on a TCP stream that ends a variable length (default 50).");
       AddFlag(app, "--json", o->json, "Prints each event as one JSON object a line.");
       AddFlag(app, "-q,--quiet", o->quiet, "Prints no event but where it listens.");
       return [o] { return RunEmulate(*o); };
     },
     false,
     "For emulate: 0 ended by SIGINT, SIGTERM or quit; 1 a port could not be opened, or the "
     "standard output could not be written."}};

}  // namespace

}  // namespace kora::cli
