#include "cli/command_line.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>

#include "port/port_lock.h"

namespace kora::cli {

namespace {

// A static inside a function is made at first use. The registrations are static objects in several
// source files, whose order of construction is not fixed, so a plain global might not exist yet
// when the first one runs.
std::map<std::string, CommandDeclaration>& Registry() {
  static std::map<std::string, CommandDeclaration> registry;
  return registry;
}

// CLI11's words for the few errors it finds itself, in the one wording of
// every kora usage error.
std::string Reworded(const CLI::App& app, const CLI::ParseError& error) {
  const std::string what = error.what();
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
      what.starts_with("A subcommand")) {
    // The filter that accepts everything makes CLI11 return the declared subcommands; without one
    // it returns only those already parsed.
    std::string names;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
      names += (names.empty() ? "" : " or ") + sub->get_name();
    return "say " + names;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    const std::string name = what.substr(0, what.find(':'));
    if (what.find("At Most") != std::string::npos) return name + ": given more than once";
    if (what.find("missing") != std::string::npos) return name + ": needs a value";
    if (what.find("flag override") != std::string::npos) {
      const std::string flag = what.substr(0, what.find(' '));
      return (flag.starts_with("-") ? flag : "--" + flag) + ": takes no value";
    }
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr &&
      what.find("too many inputs for a flag") != std::string::npos) {
    return what.substr(0, what.find(':')) + ": takes no value";
  }
  return what;
}

// The first argument CLI11 could not place, as a usage error. CLI11 keeps
// the "--" that ended the options among them; what follows it is no option.
std::string ExtraProblem(const CLI::App& app) {
  // An unknown option wins over a stray word before it: for x --foo=3 the result is unknown option
  // '--foo', not a remark about x. A lone - is no option. An empty result means nothing was left
  // over.
  const std::vector<std::string> extras = app.remaining(true);
  bool optionsEnded = false;
  std::string stray;
  for (const std::string& extra : extras) {
    if (extra == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && extra.size() > 1 && extra[0] == '-')
      return "unknown option '" + extra.substr(0, extra.find('=')) + "'";
    if (stray.empty()) stray = "unexpected argument '" + extra + "'";
  }
  return stray;
}

bool runsAsCompare = false;

}  // namespace

void RunsAsCompare() {
  runsAsCompare = true;
}

bool Compares(const CommandDeclaration& command) {
  return runsAsCompare || command.exitStyle == ExitStyle::Compare;
}

CommandRegistration::CommandRegistration(CommandDeclaration declaration) {
  // The name is copied before the declaration is moved from. emplace keeps the entry already
  // there, so a second command of the same name would be ignored.
  const std::string name = declaration.name;
  Registry().emplace(name, std::move(declaration));
}

std::vector<const CommandDeclaration*> Commands() {
  // The map gives the commands sorted by name, and its nodes do not move, so the pointers stay
  // good as long as the registry.
  std::vector<const CommandDeclaration*> commands;
  for (const auto& [name, command] : Registry()) commands.push_back(&command);
  return commands;
}

const CommandDeclaration* FindCommand(const std::string& name) {
  const auto found = Registry().find(name);
  return found == Registry().end() ? nullptr : &found->second;
}

std::string ExitStatusText(const CommandDeclaration& command) {
  std::string text =
      command.exitStyle == ExitStyle::Compare
          ? "Exit status: 0 the same, 1 different, 2 trouble (a usage error, a file that "
            "cannot be read, a port that cannot be opened, a time-out)."
          : "Exit status: 0 success, 1 the operation failed, 2 usage or input error.";
  if (!command.exitDetails.empty()) text += "\n" + command.exitDetails;
  return text;
}

DeclaredCommand Declare(const CommandDeclaration& command) {
  // The app lives on the heap because the run function may refer to it, as that of match does;
  // moving the DeclaredCommand then leaves its address unchanged.
  DeclaredCommand declared;
  declared.app = std::make_unique<CLI::App>(command.summary, "kora " + command.name);
  CLI::App& app = *declared.app;
  // Lets the parse go on past arguments it cannot place, so that ExtraProblem can report them in
  // kora's own words.
  app.allow_extras(true);
  app.footer(ExitStatusText(command));
  app.get_formatter()->column_width(26);
  app.set_help_flag("-h,--help", "Prints this help and exits.");
  declared.run = command.declare(app);
  return declared;
}

int ParseCommand(const CommandDeclaration& command, CLI::App& app,
                 const std::vector<std::string>& arguments) {
  // CLI11 takes them last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  // The result tells the caller what to do: -1 to go on and run the command, else the exit status,
  // 0 after help and 2 after a usage error.
  std::string problem;
  try {
    app.parse(reversed);
    problem = ExtraProblem(app);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help() << std::flush;
    return 0;
  } catch (const CLI::ParseError& error) {
    // An unknown option tells more than what it left missing.
    problem = ExtraProblem(app);
    if (problem.empty() || problem.starts_with("unexpected")) problem = Reworded(app, error);
  }
  if (problem.empty()) return -1;
  std::fprintf(stderr, "kora %s: %s\n", command.name.c_str(), problem.c_str());
  return 2;
}

CLI::Option* AddChoice(CLI::App& app, const std::string& names, std::string& into,
                       std::initializer_list<const char*> words, const std::string& help) {
  std::vector<std::string> list(words.begin(), words.end());
  std::string shown;
  for (const std::string& word : list) shown += (shown.empty() ? "" : "|") + word;
  // An empty result means the value is accepted. As a transform it also rewrites the value to the
  // listed spelling, so SEND is stored as send and commands can compare exactly.
  CLI::Validator oneOf(
      [list, shown](std::string& value) -> std::string {
        for (const std::string& word : list) {
          if (QString::fromStdString(value).compare(QString::fromStdString(word),
                                                    Qt::CaseInsensitive) == 0) {
            value = word;
            return {};
          }
        }
        return "must be " + shown + ", not '" + value + "'";
      },
      "");
  return AddValue(app, names, into, shown, help)->transform(oneOf);
}

CLI::Option* AddValue(CLI::App& app, const std::string& names, std::string& into,
                      const std::string& valueName, const std::string& help) {
  // Throw makes a second use an error, which Reworded turns into "given more than once".
  return app.add_option(names, into, help)
      ->type_name(valueName)
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

CLI::Option* AddInput(CLI::App& app, std::string& into, const std::string& name,
                      const std::string& help) {
  return app.add_option(name, into, help)->type_name("")->required();
}

CLI::Option* AddFlag(CLI::App& app, const std::string& names, bool& into, const std::string& help) {
  // Without the override --json=false would be accepted; now CLI11 refuses it and Reworded says
  // that the flag takes no value.
  return app.add_flag(names, into, help)->disable_flag_override();
}

void AddPortOption(CLI::App& app, LineOptions& into) {
  AddValue(app, "--port", into.port, "DEV",
           "The line: a device (/dev/ttyUSB0), COM1..COM4 as the editor binds them, "
           "rfc2217://HOST:PORT or tcp://HOST:PORT.")
      ->required();
  // A command that uses this must not call AddLockTimeout itself, as CLI11 throws when an option
  // name is added twice.
  AddLockTimeout(app);
}

void AddSlotWhatCpu(CLI::App& app, LineOptions& into) {
  AddChoice(app, "--slot", into.slot, {"0", "1", "2", "3", "4", "5", "6", "7"},
            "The module's slot on the PLC base, 0 to 7.")
      ->type_name("N")
      ->required();
  AddChoice(app, "--what", into.what, {"basic", "frames", "all"},
            "The basic parameters, the frames, or both.")
      ->required();
  AddChoice(app, "--cpu", into.cpu, {"single", "A", "B"},
            "A single PLC, or CPU A or B of a redundant one (default single).");
}

namespace {

// Seconds, 0 or more, with a fraction if need be; nothing else.
std::optional<std::chrono::milliseconds> LockSeconds(const std::string& text) {
  const QString value = QString::fromStdString(text);
  bool ok = false;
  const double seconds = value.toDouble(&ok);
  // The negated comparison also refuses NaN, and the upper limit refuses infinity. The letter e is
  // barred so that 1e3 is no number here. The 0.5 below rounds to the nearest millisecond: 1.5
  // gives 1500, 0.0004 gives 0.
  if (!ok || !(seconds >= 0) || seconds > 1e7 ||
      value.contains(QLatin1Char('e'), Qt::CaseInsensitive))
    return std::nullopt;
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
}

}  // namespace

void AddLockTimeout(CLI::App& app) {
  const std::string seconds = std::to_string(
      std::chrono::duration_cast<std::chrono::seconds>(kDefaultPortLockTimeout).count());
  app.add_option_function<std::string>(
         "--lock-timeout",
         [](const std::string& text) {
           // The check below refuses bad text with a message; the value goes straight to the
           // process-wide timeout, not into a command's options.
           if (const auto timeout = LockSeconds(text)) SetPortLockTimeout(*timeout);
         },
         "How long to wait for the line while another user holds it (default " + seconds +
             "); 0 gives up at once.")
      ->type_name("SECONDS")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            return LockSeconds(value) ? std::string()
                                      : "must be seconds, 0 or more, not '" + value + "'";
          },
          ""));
}

void AddTraceQuiet(CLI::App& app, LineOptions& into) {
  AddValue(app, "--trace", into.trace, "FILE",
           "Appends every request and answer on the line to FILE (- for stderr).");
  AddFlag(app, "-q,--quiet", into.quiet, "Prints no status lines, only results and errors.");
}

}  // namespace kora::cli
