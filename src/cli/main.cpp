// kora: the editor's core without a window.
#include <QCoreApplication>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "image/file_io.h"
#include "model/project_texts.h"

namespace {

using kora::cli::CommandDeclaration;

// The caller picks the stream: help that was asked for goes to stdout with status 0, while a bare
// `kora` gets the same text on stderr with the usage status. Names are padded to 8 columns, so a
// longer one shifts its own summary to the right.
void PrintUsage(FILE* to) {
  std::fprintf(to,
               "Usage: kora COMMAND [OPTIONS] [ARGUMENTS]\n"
               "       kora help COMMAND | kora COMMAND --help\n"
               "       kora --help | --version | -v\n\nCommands:\n");
  for (const CommandDeclaration* command : kora::cli::Commands())
    std::fprintf(to, "  %-8s %s\n", command->name.c_str(), command->summary.c_str());
  std::fprintf(to,
               "\nExit status: 0 success, 1 the operation failed, 2 usage or input error;\n"
               "diff, verify and write --verify: 0 the same, 1 different, 2 trouble.\n");
}

// Shared by `kora NAME` and `kora help NAME`, so both report a bad name alike; main passes the
// returned status straight on.
int UnknownCommand(const std::string& name) {
  std::fprintf(stderr, "kora: unknown command '%s'\nTry 'kora --help' for the commands.\n",
               name.c_str());
  return kora::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  kora::IgnoreFileSizeSignal();
  // The arguments stay the bytes they came as: a name that is not UTF-8 is
  // still the file it names.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    PrintUsage(stderr);
    return kora::cli::kExitUsage;
  }
  const std::string first = arguments.front();
  if (first == "-h" || first == "--help") {
    PrintUsage(stdout);
    return kora::cli::kExitOk;
  }
  if (first == "help") {
    if (arguments.size() == 1) {
      PrintUsage(stdout);
      return kora::cli::kExitOk;
    }
    if (arguments[1] == "-h" || arguments[1] == "--help") {
      std::printf(
          "Prints the help of a command, or the list of commands.\n"
          "Usage: kora help [COMMAND]\n");
      return kora::cli::kExitOk;
    }
    const CommandDeclaration* command = kora::cli::FindCommand(arguments[1]);
    if (command == nullptr) return UnknownCommand(arguments[1]);
    std::cout << kora::cli::Declare(*command).app->help() << std::flush;
    return kora::cli::kExitOk;
  }
  if (first == "--version" || first == "-v") {
    std::printf("kora %s\n", kora::VersionText().c_str());
    return kora::cli::kExitOk;
  }
  const CommandDeclaration* command = kora::cli::FindCommand(first);
  if (command == nullptr) return UnknownCommand(first);

  kora::cli::DeclaredCommand declared = kora::cli::Declare(*command);
  arguments.erase(arguments.begin());
  if (const int ended = kora::cli::ParseCommand(*command, *declared.app, arguments); ended >= 0)
    return ended;

  // Drawing the report's text takes a GUI application; the others need none.
  const std::unique_ptr<QCoreApplication> app =
      command->needsGui ? kora::cli::MakeGuiApplication(argc, argv)
                        : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName("kora");
  // Qt took the session's locale for every category; kora speaks English,
  // and the C library's error texts (strerror) follow LC_MESSAGES.
  std::setlocale(LC_MESSAGES, "C");
  // A comparing command's trouble is 2, as diff(1) has it: 1 means different.
  const auto trouble = [command] {
    return kora::cli::Compares(*command) ? kora::cli::kExitTrouble : kora::cli::kExitFailed;
  };
  const char* name = command->name.c_str();
  try {
    return declared.run();
  } catch (const kora::cli::UsageError& error) {
    std::fprintf(stderr, "kora %s: %s\n", name, error.what());
    return kora::cli::kExitUsage;
  } catch (const kora::cli::WriteError& error) {
    std::fprintf(stderr, "kora: %s\n", error.what());
    return trouble();
  } catch (const kora::cli::FailedError& error) {
    if (*error.what() != '\0') std::fprintf(stderr, "kora %s: %s\n", name, error.what());
    return trouble();
  }
}
