// kora check: a lint of the project, one finding a line.
#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/project_io.h"
#include "image/project_json.h"
#include "model/segment_codec.h"
#include "workbench/match_json.h"
#include "workbench/message_text.h"
#include "workbench/project_check.h"

namespace kora::cli {

namespace {

// Loads a project, gathers its findings and prints them, as one JSON object or as a line of text
// each. The registration at the end ties the options to RunCheck, which loads, checks and picks
// the format; FindingsJson builds the JSON piece by piece. The exit code rests on the findings
// alone, whatever the format.
struct CheckOptions {
  std::string project;
  bool json = false;
};

// Appends the two members without braces, so that they fit both straight into a finding and into
// its "other" object.
void JsonFrameName(std::string& out, const FrameName& name) {
  out += "\"group\": ";
  AppendJsonString(out, name.groupName);
  out += ", \"frame\": ";
  AppendJsonString(out, name.frameName);
}

std::string FindingsJson(const std::vector<Finding>& findings) {
  std::string out = "{\"findings\": [";
  bool first = true;
  for (const Finding& finding : findings) {
    out += first ? "\n  {" : ",\n  {";
    first = false;
    out += "\"kind\": \"";
    out += FindingKindName(finding.kind);
    out += "\", ";
    JsonFrameName(out, finding.frame);
    if (finding.other) {
      out += ", \"other\": {";
      JsonFrameName(out, *finding.other);
      out += "}";
    }
    if (finding.kind == FindingKind::Ambiguous) {
      out += ", \"message\": \"";
      out += BytesToHexText(finding.message.data(), static_cast<int>(finding.message.size()));
      out += "\"";
    }
    if (finding.kind == FindingKind::Overlap || finding.kind == FindingKind::MayOverlap) {
      out += ", \"firstByte\": ";
      JsonNumber(out, finding.firstByte);
      // A finding may have no last byte; the key is then left out rather than written as null.
      if (finding.lastByte) {
        out += ", \"lastByte\": ";
        JsonNumber(out, *finding.lastByte);
      }
    }
    if (finding.kind == FindingKind::NameTwice) {
      // A slot below 0 means the places are groups; otherwise they are slots, so places 1 and 4
      // give "slots": [1, 4].
      out += finding.frame.slot < 0 ? ", \"groups\": [" : ", \"slots\": [";
      for (size_t i = 0; i < finding.places.size(); ++i) {
        if (i) out += ", ";
        JsonNumber(out, static_cast<uint64_t>(finding.places[i]));
      }
      out += "]";
    }
    out += ", \"text\": ";
    AppendJsonString(out, finding.text);
    out += "}";
  }
  // Without a finding first is still true, and the array closes on the same line: {"findings":
  // []}.
  out += first ? "]}\n" : "\n]}\n";
  return out;
}

int RunCheck(const CheckOptions& options) {
  StderrPrompter prompter;
  const Project project = LoadProjectPath(options.project, std::nullopt, prompter);
  const std::vector<Finding> findings = CheckProject(project);
  if (options.json) {
    WriteOutput("", FindingsJson(findings));
  } else {
    std::string out;
    for (const Finding& finding : findings) out += EscapedText(finding.text) + "\n";
    // Only the text form says so in words; under --json an empty array tells it.
    if (findings.empty()) out = options.project + ": nothing found\n";
    WriteOutput("", out);
  }
  return findings.empty() ? kExitOk : kExitFailed;
}

const CommandRegistration kCheck{
    {"check",
     "Finds Receive frames of a group that take the same message, ARRAY destinations that "
     "overlap, and immediate responses not named or not there; one finding a line.",
     ExitStyle::Plain,
     [](CLI::App& app) {
       // The options are filled after this lambda has returned, so the returned action shares
       // their ownership and keeps them alive until it runs.
       auto o = std::make_shared<CheckOptions>();
       AddInput(app, o->project, "FILE", "The project (.kor or .json).");
       AddFlag(app, "--json", o->json, "Prints {\"findings\": [...]} instead of text.");
       return [o] { return RunCheck(*o); };
     },
     false, "For check: 0 nothing found, 1 findings."}};

}  // namespace

}  // namespace kora::cli
