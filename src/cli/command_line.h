// The kora commands' one parser: each command declares its name, its line in
// the command list, its options with their help and what it runs, in one
// place (its own file), and registers itself:
//
//   const CommandRegistration kInfo{{
//       "info", "Prints a readable summary of a project.", ExitStyle::Plain,
//       [](CLI::App& app) {
//         auto o = std::make_shared<InfoOptions>();
//         AddInput(app, o->file, "FILE", "The project (.kor or .json; - reads stdin).");
//         return [o] { return RunInfo(*o); };
//       }}};
//
// main parses, prints the usage errors ("kora SUB: ..."), the help of
// `kora SUB --help` and `kora help SUB`, and maps the errors thrown from the
// run function to exit codes.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kora::cli {

// How a command's exit status reads.
enum class ExitStyle {
  Plain,    // 0 success, 1 the operation failed, 2 usage or input error
  Compare,  // as diff(1): 0 the same, 1 different, 2 trouble
};

struct CommandDeclaration {
  std::string name;
  std::string summary;  // one line, for the command list
  ExitStyle exitStyle = ExitStyle::Plain;
  // Declares the options and positionals on app; returns what runs with their
  // values once parsed (its result is the exit status).
  std::function<std::function<int()>(CLI::App&)> declare{};
  bool needsGui = false;      // draws text (a QGuiApplication, offscreen)
  std::string exitDetails{};  // more lines under the exit status in --help
};

// Adds a command to the list at start-up.
class CommandRegistration {
 public:
  explicit CommandRegistration(CommandDeclaration declaration);
};

// A command's declare function for options gathered in one struct: declare
// puts them on the app, run takes their values once parsed.
template <typename Options, typename Declare>
std::function<std::function<int()>(CLI::App&)> WithOptions(Declare declare,
                                                           int (*run)(const Options&)) {
  return [declare, run](CLI::App& app) {
    auto options = std::make_shared<Options>();
    declare(app, *options);
    return [options, run] { return run(*options); };
  };
}

// Every registered command, by name.
std::vector<const CommandDeclaration*> Commands();
const CommandDeclaration* FindCommand(const std::string& name);

// A command whose options make it compare (write --verify) says so as it
// starts: its trouble then exits with 2, as diff(1)'s does.
void RunsAsCompare();
// Whether the command compares, by its style or as it said.
bool Compares(const CommandDeclaration& command);

// The exit status lines of a command's --help.
std::string ExitStatusText(const CommandDeclaration& command);

// A fresh CLI11 app for the command with its options declared, and the run
// function they feed.
struct DeclaredCommand {
  std::unique_ptr<CLI::App> app;
  std::function<int()> run;
};
DeclaredCommand Declare(const CommandDeclaration& command);

// Parses the arguments after the command's name. Returns the exit status
// when the parse ended the command (help: 0; a usage error, its message on
// stderr: 2), or -1 when run may go on.
int ParseCommand(const CommandDeclaration& command, CLI::App& app,
                 const std::vector<std::string>& arguments);

// The option declarations every command shares.

// An option taking one of a few words, matched in any letter case; the value
// becomes the word as listed. The value name shows the words ("A|B").
CLI::Option* AddChoice(CLI::App& app, const std::string& names, std::string& into,
                       std::initializer_list<const char*> words, const std::string& help);
// An option with a value; a repeated one is refused.
CLI::Option* AddValue(CLI::App& app, const std::string& names, std::string& into,
                      const std::string& valueName, const std::string& help);
// A positional argument (a file, a plan): named in the usage, required.
CLI::Option* AddInput(CLI::App& app, std::string& into, const std::string& name,
                      const std::string& help);
CLI::Option* AddFlag(CLI::App& app, const std::string& names, bool& into, const std::string& help);

// The options of every line command: --port, --slot, --what, --cpu, --trace,
// --quiet; their values, as typed (choices as listed).
struct LineOptions {
  std::string port;
  std::string slot;
  std::string what;
  std::string cpu = "single";
  std::string trace;
  bool quiet = false;
  bool json = false;
};
// --port, and --lock-timeout with it.
void AddPortOption(CLI::App& app, LineOptions& into);
// --lock-timeout SECONDS: how long an open waits for a line another user holds.
void AddLockTimeout(CLI::App& app);
void AddSlotWhatCpu(CLI::App& app, LineOptions& into);
void AddTraceQuiet(CLI::App& app, LineOptions& into);

}  // namespace kora::cli
