// kora export and import: a project as project JSON and back.
#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/project_io.h"
#include "image/project_json.h"

namespace kora::cli {

namespace {

// Converts between a project file and project JSON: each command loads a project into memory and
// writes it back in the other form. The registrations bind the command line to a FileOptions and
// pass it to RunExport or RunImport. An empty --link gives nullopt here, which forces no layout on
// the loader; a given name is looked up with LinkTypeNamed.
std::optional<LinkType> LinkChoice(const std::string& link) {
  if (link.empty()) return std::nullopt;
  return LinkTypeNamed(link);
}

// The project is loaded completely before any output is written, so a load that throws leaves the
// target untouched.
int RunExport(const FileOptions& o) {
  StderrPrompter prompter;
  const Project project = LoadProjectPath(o.input, LinkChoice(o.link), prompter);
  WriteOutput(o.output, ProjectToJson(project).toStdString());
  return kExitOk;
}

int RunImport(const FileOptions& o) {
  StderrPrompter prompter;
  Project project = LoadProjectPath(o.input, std::nullopt, prompter);
  SaveProjectPath(o.output, project, prompter);
  return kExitOk;
}

const CommandRegistration kExport{
    {"export", "Writes a project as project JSON.", ExitStyle::Plain,
     WithOptions(
         [](CLI::App& app, FileOptions& o) {
           AddInput(app, o.input, "FILE", kProjectHelp);
           AddValue(app, "-o,--output", o.output, "OUT.json",
                    "The JSON file to write (default, or -: stdout).");
           AddChoice(app, "--link", o.link, {"KORA", "KORAX"},
                     "Reads a project file in this layout, whatever it names.");
         },
         RunExport)}};

// Here -o is required, while export falls back to standard output.
const CommandRegistration kImport{
    {"import", "Writes project JSON (or a project) as a project file.", ExitStyle::Plain,
     WithOptions(
         [](CLI::App& app, FileOptions& o) {
           AddInput(app, o.input, "IN.json", kProjectHelp);
           AddValue(app, "-o,--output", o.output, "FILE.kor",
                    "The project file to write (.json: project JSON; -: stdout).")
               ->required();
         },
         RunImport)}};

}  // namespace

}  // namespace kora::cli
