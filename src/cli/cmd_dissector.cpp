// kora dissector: a Wireshark dissector for the project's frames.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/match_output.h"
#include "cli/project_io.h"
#include "image/file_io.h"
#include "workbench/dissector_lua.h"
#include "workbench/group_ports.h"

namespace kora::cli {

namespace {

// Turns a project into a Lua dissector and writes it to a file, to stdout or into Wireshark's
// plugin folder. RunDissector reads the ports, loads the project and generates the text once, so
// an installed file and an extra output are the same. Installing comes first, and a failure there
// leaves the extra output unwritten.
struct DissectorOptions {
  std::string project;
  std::string output;
  std::vector<std::string> port;
  TrafficOptions traffic;
  bool install = false;
};

// Wireshark's personal plugin folder: Lua files there load at every start.
std::string PluginFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME is refused as well, since the path would then begin at the root folder.
  if (!home || !*home) throw UsageError("--install: HOME is not set");
  return std::string(home) + "/.local/lib/wireshark/plugins";
}

// Makes each folder on the way down: /home/u/.local takes /home, /home/u and then the whole path.
// The search starts at 1 so that the leading slash gives no empty name.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    // EEXIST is the usual answer for the upper folders, which are left as they are.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      throw WriteError(folder, std::strerror(errno));
    }
    // With no slash left, substr took the whole path, so the last folder has been made by now.
    if (slash == std::string::npos) return;
  }
}

int RunDissector(const DissectorOptions& options) {
  std::vector<DissectorPort> ports;
  // Read before the project is loaded, so a mistyped port is told first.
  for (const std::string& text : options.port) {
    DissectorPort port;
    if (!ParseDissectorPort(text, port)) {
      throw UsageError("--port must be udp:N or tcp:N with N in 1..65535, not '" + text + "'");
    }
    ports.push_back(port);
  }
  StderrPrompter prompter;
  const Project project = LoadProjectPath(options.project, std::nullopt, prompter);
  const std::string lua = DissectorLua(project, FileNameOf(options.project), ports,
                                       GroupPortsFor(options.traffic, options.project, project));
  if (options.install) {
    const std::string folder = PluginFolder();
    MakeFolders(folder);
    const std::string path = folder + "/kora.lua";
    if (FileOutcome written = ReplaceFile(path, lua); !written)
      throw WriteError(path, written.error);
    // Goes to stderr, as stdout may be taking the Lua text when -o - is given too.
    std::fprintf(stderr, "kora dissector: installed %s\n", path.c_str());
    // The test matters: an empty path would make WriteOutput print the Lua text to stdout on every
    // install.
    if (!options.output.empty()) WriteOutput(options.output, lua);
    return kExitOk;
  }
  WriteOutput(options.output, lua);
  return kExitOk;
}

const CommandRegistration kDissector{
    {"dissector",
     "Writes a Wireshark Lua dissector for the project's frames (protocol kora: kora.group, "
     "kora.frame, kora.direction).",
     ExitStyle::Plain, [](CLI::App& app) {
       auto o = std::make_shared<DissectorOptions>();
       AddInput(app, o->project, "FILE", "The project (.kor or .json).");
       AddValue(app, "-o,--output", o->output, "F.lua",
                "The file to write (default, or -: stdout).");
       AddRepeated(app, "--port", o->port, "udp:N|tcp:N",
                   "Also decodes this port as kora, without Decode As; may be repeated.");
       AddGroupPorts(app, o->traffic);
       AddFlag(app, "--install", o->install,
               "Puts it in the personal Wireshark plugin folder as kora.lua.");
       return [o] { return RunDissector(*o); };
     }}};

}  // namespace

}  // namespace kora::cli
