// kora diff: how one project differs from another.
#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/project_io.h"
#include "image/project_diff.h"

namespace kora::cli {

namespace {

// Loads two projects, compares them and prints the differences, as lines or as JSON. A is loaded
// before B, and both formats come from the same list. Equal projects give 0 and different ones 1.
int RunDiff(const FileOptions& o) {
  // The standard input can be read through only once, so a second project from it would find
  // nothing left.
  if (IsStandardStream(o.input) && IsStandardStream(o.other))
    throw UsageError("only one side can be read from the standard input");
  StderrPrompter prompter;
  const Project a = LoadProjectPath(o.input, std::nullopt, prompter);
  const Project b = LoadProjectPath(o.other, std::nullopt, prompter);
  const std::vector<Difference> found =
      ProjectDifferences(a, b, o.input, o.other, {.bySlot = o.bySlot});
  // Made under --json too, as "same" and the exit code both rest on the lines.
  const std::vector<std::string> lines = DifferenceLines(found);
  if (o.json) {
    WriteOutput("", JsonLine({{"same", lines.empty()},
                              {"differences", DifferenceLinesJson(found)},
                              {"changes", DifferenceObjectsJson(found)}}));
  } else {
    std::string out;
    // Without a difference out stays empty, and the exit code alone gives the verdict.
    for (const std::string& line : lines) out += line + "\n";
    WriteOutput("", out);
  }
  return lines.empty() ? kExitOk : kExitFailed;
}

const CommandRegistration kDiff{
    {"diff", "Prints how project B differs from project A, one difference a line.",
     ExitStyle::Compare,
     WithOptions(
         [](CLI::App& app, FileOptions& o) {
           AddInput(app, o.input, "A", kProjectHelp);
           AddInput(app, o.other, "B", "The other project (- reads stdin).");
           AddFlag(app, "--json", o.json, "Prints the verdict and the differences as JSON.");
           AddFlag(app, "--by-slot", o.bySlot, kBySlotHelp);
         },
         RunDiff)}};

}  // namespace

}  // namespace kora::cli
