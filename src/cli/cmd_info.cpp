// kora info: a readable summary of a project.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/project_io.h"
#include "image/project_json.h"
#include "model/frame_info.h"
#include "model/project_texts.h"

namespace kora::cli {

namespace {

// Turns a loaded project into a plain-text listing or, with --json, one JSON object on standard
// output. RunInfo loads the project and learns how many bytes followed it, then either counts the
// frames for the JSON form or hands the project to InfoText. Output is written in one call after
// loading has returned.
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string InfoText(const Project& project) {
  std::string out;
  // The newline is added after the escaping, so it stays a real line break whatever the text
  // holds.
  const auto line = [&](const std::string& text) { out += EscapedText(text) + "\n"; };
  const auto value = [&](const char* label, const std::string& text) {
    // Two blanks, a label padded to 31 and ": " make 35 characters. A label of up to 35 still
    // keeps its colon within the 40 bytes; snprintf cuts a longer one.
    char padded[40];
    std::snprintf(padded, sizeof padded, "  %-31s: ", label);
    line(padded + text);
  };
  line(LinkLabelText(project.linkType));
  line("Basic parameters");
  for (const auto& [label, text] : ParameterTexts(project)) value(label.c_str(), text);
  line("Groups: " + std::to_string(project.groupCount()));
  for (int g = 0; g < project.groupCount(); ++g) {
    const Group& group = project.groups[static_cast<size_t>(g)];
    Selection selection;
    selection.selectedGroup = g;
    line("");
    line("Group " + Quoted(TextOf(group.name)));
    line("  " + AsciiLabelText(project, selection));
    int frames = 0;
    for (int j = 0; j < kFrameSlots; ++j) {
      const auto& frame = group.frames[static_cast<size_t>(j)];
      // An empty slot is skipped but j still counts it, so DescribeFrame gets the slot index, not
      // the rank among the filled ones.
      if (!frame) continue;
      ++frames;
      const FrameInfoText info = DescribeFrame(*frame, j);
      line("  " + info.caption);
      line("    " + info.summary);
      std::string segments = info.segments;
      // Each pass prints the text before the first CR LF and erases it with the break:
      // "a\r\nb\r\n" gives two lines.
      for (size_t at = 0; (at = segments.find("\r\n")) != std::string::npos;) {
        line("    " + segments.substr(0, at));
        segments.erase(0, at + 2);
      }
    }
    if (frames == 0) line("  (no frames)");
  }
  return out;
}

int RunInfo(const FileOptions& o) {
  StderrPrompter prompter;
  size_t trailing = 0;
  const Project project = LoadProjectPath(o.input, std::nullopt, prompter, &trailing);
  if (o.json) {
    int frames = 0;
    for (const Group& group : project.groups)
      for (const auto& frame : group.frames) frames += frame ? 1 : 0;
    WriteOutput("",
                JsonLine({{"linkType", LinkTypeName(project.linkType)},
                          {"groups", project.groupCount()},
                          {"frames", frames},
                          {"trailingBytes", static_cast<qint64>(trailing)},
                          {"project", QJsonDocument::fromJson(ProjectToJson(project)).object()}}));
    return kExitOk;
  }
  // Empty when nothing trails, so the line disappears; 1 gives "1 byte after the FRAME block,
  // ignored".
  const std::string after = trailing
                                ? std::to_string(trailing) + (trailing == 1 ? " byte" : " bytes") +
                                      " after the FRAME block, ignored\n"
                                : "";
  WriteOutput("", "File: " + o.input + "\n" + after + InfoText(project));
  return kExitOk;
}

const CommandRegistration kInfo{
    {"info", "Prints a readable summary of a project.", ExitStyle::Plain,
     WithOptions(
         [](CLI::App& app, FileOptions& o) {
           AddInput(app, o.input, "FILE", kProjectHelp);
           AddFlag(app, "--json", o.json,
                   "Prints the link type, the counts and the project as one JSON object.");
         },
         RunInfo)}};

}  // namespace

}  // namespace kora::cli
