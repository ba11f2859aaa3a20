// kora: the editor's core without a window.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "image/file_io.h"
#include "model/project_texts.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const QStringList&);
  const char* usage;
};

const Command kCommands[] = {
    {"export", kora::cli::RunExport, "export FILE.kor [--link KORA|KORAX] [-o OUT.json]"},
    {"import", kora::cli::RunImport, "import IN.json -o FILE.kor"},
    {"image", kora::cli::RunImage,
     "image IN.json --para PARA.bin --frame FRAME.bin [--target file|module] "
     "[--area primary|alternate]"},
    {"info", kora::cli::RunInfo, "info FILE.kor"},
    {"diff", kora::cli::RunDiff, "diff A.kor B.kor"},
    {"write", kora::cli::RunWrite,
     "write --port DEV --slot N --what basic|frames|all [--area primary|alternate] "
     "[--cpu single|A|B] [--verify] [--trace FILE] FILE"},
    {"read", kora::cli::RunRead,
     "read --port DEV --slot N --what basic|frames|all [--cpu single|A|B] [--link KORA|KORAX] "
     "[--trace FILE] -o FILE"},
    {"verify", kora::cli::RunVerify,
     "verify --port DEV --slot N --what basic|frames|all [--cpu single|A|B] [--trace FILE] FILE"},
    {"deploy", kora::cli::RunDeploy, "deploy PLAN.json [--verify] [--json]"},
    {"remote", kora::cli::RunRemote,
     "remote read --port DEV [--trace FILE] | remote write --port DEV --self N --mother N "
     "--interval N --emergency latch|user|clear --media 0..6 [--trace FILE]"},
    {"report", kora::cli::RunReport, "report FILE.kor -o OUT.pdf"},
};

void PrintUsage(FILE* to) {
  std::fprintf(to,
               "Usage: kora COMMAND [ARGUMENTS]\n       kora --help | --version\n\nCommands:\n");
  for (const auto& command : kCommands) std::fprintf(to, "  kora %s\n", command.usage);
  std::fprintf(to, "\nExit status: 0 success, 1 the operation failed, 2 usage or input error.\n");
}

}  // namespace

int main(int argc, char** argv) {
  kora::IgnoreFileSizeSignal();
  // Drawing the report's text takes a GUI application; the others need none.
  const bool gui = argc > 1 && std::strcmp(argv[1], "report") == 0;
  const std::unique_ptr<QCoreApplication> app =
      gui ? kora::cli::MakeGuiApplication(argc, argv)
          : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName("kora");
  // Taken from argv itself: the application's list has decoded every name
  // through the locale, which loses the bytes of a name that is not UTF-8.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(kora::cli::ArgumentText(argv[i]));
  if (arguments.isEmpty() || arguments.first() == "-h" || arguments.first() == "--help" ||
      arguments.first() == "help") {
    PrintUsage(arguments.isEmpty() ? stderr : stdout);
    return arguments.isEmpty() ? kora::cli::kExitUsage : kora::cli::kExitOk;
  }
  if (arguments.first() == "--version") {
    std::printf("kora %s\n", kora::VersionText().c_str());
    return kora::cli::kExitOk;
  }
  const QString name = arguments.takeFirst();
  for (const auto& command : kCommands) {
    if (name != command.name) continue;
    try {
      return command.run(arguments);
    } catch (const kora::cli::UsageError& error) {
      std::fprintf(stderr, "kora %s: %s\nUsage: kora %s\n", command.name, error.what(),
                   command.usage);
      return kora::cli::kExitUsage;
    } catch (const kora::cli::WriteError& error) {
      std::fprintf(stderr, "kora: %s\n", error.what());
      return kora::cli::kExitFailed;
    } catch (const kora::cli::FailedError& error) {
      if (*error.what() != '\0') std::fprintf(stderr, "kora %s: %s\n", command.name, error.what());
      return kora::cli::kExitFailed;
    }
  }
  std::fprintf(stderr, "kora: unknown command '%s'\n", kora::cli::ArgumentBytes(name).c_str());
  PrintUsage(stderr);
  return kora::cli::kExitUsage;
}
