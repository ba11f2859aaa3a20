// kora export, import, image, info and diff: the project file and its JSON,
// the module image, a readable summary and the differences of two projects.
#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/project_io.h"
#include "image/byte_order.h"
#include "image/file_io.h"
#include "image/module_image.h"
#include "image/project_diff.h"
#include "image/project_file.h"
#include "image/project_json.h"
#include "model/frame_info.h"
#include "model/project_texts.h"
#include "model/segment_codec.h"

namespace kora::cli {

namespace {

// Where a name leads: the file itself when it exists, else the file of that
// name in its folder, so that "x", "./x" and "d/../x" meet before either
// file is written.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  // The path itself could not be resolved, so only its folder is. With the working directory /w,
  // both "a.bin" and "./a.bin" give "/w/a.bin" before the file exists.
  const size_t slash = path.find_last_of('/');
  // Keeps the slash, so that "/x" yields the folder "/" and not an empty string.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // Without a resolvable folder the text is returned unchanged, and the comparison falls back to
  // spelling.
  if (::realpath(folder.c_str(), resolved) == nullptr) return path;
  return std::string(resolved) + "/" + FileNameOf(path);
}

// Two names for one file: the same text, the same existing file, or the same
// name in the same folder.
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat x {};
  struct stat y {};
  // Device and inode settle it when both files exist, which also catches hard links that no
  // comparison of paths would find. If either is missing, the resolved names decide.
  if (::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0) {
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
  }
  return Resolved(a) == Resolved(b);
}

// nullopt forces no layout on the loader. The option accepts only KORA and KORAX, so whatever is
// not KORAX here is KORA.
std::optional<LinkType> LinkChoice(const std::string& link) {
  if (link.empty()) return std::nullopt;
  return link == "KORAX" ? LinkType::Korax : LinkType::Kora;
}

// Adds the quotes only; special characters inside are handled when the finished line goes through
// EscapedText.
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// --- info

std::string InfoText(const Project& project) {
  std::string out;
  // The newline is appended after escaping, so it remains a real line end whatever the text
  // contains.
  const auto line = [&](const std::string& text) { out += EscapedText(text) + "\n"; };
  const auto value = [&](const char* label, const std::string& text) {
    // Pads labels to 31 characters so that the values line up in one column. The prefix takes 35
    // characters then; a label of up to 35 still fits the buffer, and snprintf cuts a longer one
    // short.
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
    // The slots may have gaps. DescribeFrame gets the slot index and not the running count, so
    // frames in slots 0 and 4 are described as 0 and 4, while frames ends at 2.
    for (int j = 0; j < kFrameSlots; ++j) {
      const auto& frame = group.frames[static_cast<size_t>(j)];
      if (!frame) continue;
      ++frames;
      const FrameInfoText info = DescribeFrame(*frame, j);
      line("  " + info.caption);
      line("    " + info.summary);
      std::string segments = info.segments;
      // Takes one line off the front per turn and erases it with its two-byte ending, so find can
      // start from the beginning again: "a\r\nb\r\n" prints a, then b, and leaves an empty string.
      // The loop ends when no line ending is left.
      for (size_t at = 0; (at = segments.find("\r\n")) != std::string::npos;) {
        line("    " + segments.substr(0, at));
        segments.erase(0, at + 2);
      }
    }
    if (frames == 0) line("  (no frames)");
  }
  return out;
}

// One struct for all the commands here, so that WithOptions can take a single function type. A
// command binds only the fields it needs; the rest keep their defaults, and target and area
// already hold the values the help names as default.
struct FileOptions {
  std::string input;
  std::string other;  // diff's second project
  std::string output;
  std::string link;
  std::string para;
  std::string frame;
  std::string target = "module";
  std::string area = "primary";
  bool json = false;
  bool bySlot = false;
};

// Takes the object by value so that the version can be added without touching the caller's.
// Compact output has no line breaks, so the result is exactly one line; QJsonObject sorts its
// keys, so the order in which callers list them does not show.
std::string JsonLine(QJsonObject object) {
  object["version"] = 1;
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

constexpr const char* kProjectHelp =
    "The project: a .kor file, or project JSON (.json); - reads stdin.";

// --link matters only here: the other commands pass nullopt for the layout.
int RunExport(const FileOptions& o) {
  StderrPrompter prompter;
  const Project project = LoadProjectPath(o.input, LinkChoice(o.link), prompter);
  WriteOutput(o.output, ProjectToJson(project).toStdString());
  return kExitOk;
}

// Reads either form, and the output path decides what is written, so it also turns one project
// file into another.
int RunImport(const FileOptions& o) {
  StderrPrompter prompter;
  Project project = LoadProjectPath(o.input, std::nullopt, prompter);
  SaveProjectPath(o.output, project, prompter);
  return kExitOk;
}

// A block as --json shows it: its bytes in HEX, its size, and the checksum
// and length its header carries.
QJsonObject BlockJson(const Block& block, LinkType layout) {
  // The header's byte order follows the link type; reading a KORAX block as little-endian would
  // swap the bytes of both numbers.
  const bool bigEndian = layout == LinkType::Korax;
  // The cast picks one QJsonValue constructor; a size_t would be ambiguous between the numeric
  // ones.
  QJsonObject object{{"size", static_cast<qint64>(block.size())},
                     {"hex", QString::fromStdString(
                                 BytesToHexText(block.data(), static_cast<int>(block.size())))}};
  // A block shorter than its header gets neither field, which avoids reading past its end.
  if (block.size() >= kBlockHeaderSize) {
    object["checksum"] = Get16(block.data() + kChecksumOffset, bigEndian);
    object["length"] = Get16(block.data() + kLengthOffset, bigEndian);
  }
  return object;
}

// All checks on the options come before the project is loaded, so a usage error costs no prompts
// and touches no file. The image is then built in memory, printed if --json asks for it, and
// written to the two files if they are named.
int RunImage(const FileOptions& o) {
  if (!o.json && o.para.empty()) throw UsageError("--para is required");
  if (!o.json && o.frame.empty()) throw UsageError("--frame is required");
  // One file cannot hold both blocks: the second would silently replace the first.
  // The two blocks are written side by side and renamed into place.
  if (!o.para.empty() && !o.frame.empty() && SameFile(o.para, o.frame)) {
    throw UsageError("--para and --frame name the same file '" + o.para + "'");
  }
  // Reached with one name missing only under --json, which allows both files or none.
  if (o.para.empty() != o.frame.empty()) {
    throw UsageError("--para and --frame write the two blocks together");
  }
  if (IsStandardStream(o.para) || IsStandardStream(o.frame)) {
    throw UsageError("--para and --frame write two files, not the standard output");
  }
  const ImageTarget imageTarget = o.target == "file" ? ImageTarget::File : ImageTarget::Module;
  const FrameArea frameArea = o.area == "alternate" ? FrameArea::Alternate : FrameArea::Primary;
  StderrPrompter prompter;
  Project project = LoadProjectPath(o.input, std::nullopt, prompter);
  HeldImages images;
  // Report passes on what the build had to say and tells whether it succeeded; the image pointers
  // are dereferenced only after that test.
  if (!Report(prompter, BuildImages(project, imageTarget, frameArea, images))) {
    throw FailedError("no image was written");
  }
  if (o.json) {
    // The empty path stands for standard output. The JSON goes out before the files are written,
    // so an error from a file can still follow it.
    WriteOutput("",
                JsonLine({{"linkType", project.linkType == LinkType::Korax ? "KORAX" : "KORA"},
                          {"target", QString::fromStdString(o.target)},
                          {"area", QString::fromStdString(o.area)},
                          {"para", BlockJson(*images.paraImage, project.linkType)},
                          {"frame", BlockJson(*images.frameImage, project.linkType)},
                          {"project", QJsonDocument::fromJson(ProjectToJson(project)).object()}}));
  }
  // Only --json gets here without file names, and its output is already done.
  if (o.para.empty()) return kExitOk;
  // The two blocks make one image: either file alone would be taken for it,
  // so neither replaces anything until both are written.
  StagedFile paraFile;
  // Each block has its own staged file. If writing the second one throws, the first has not been
  // committed, so the old pair stays in place.
  StagedFile frameFile;
  if (FileOutcome written = paraFile.Write(o.para, *images.paraImage); !written) {
    throw WriteError(o.para, written.error);
  }
  if (FileOutcome written = frameFile.Write(o.frame, *images.frameImage); !written) {
    throw WriteError(o.frame, written.error);
  }
  // Commits start only after both writes have succeeded, which leaves just the two renames to do.
  if (FileOutcome committed = paraFile.Commit(); !committed) {
    throw WriteError(o.para, committed.error);
  }
  if (FileOutcome committed = frameFile.Commit(); !committed) {
    throw WriteError(o.frame, committed.error);
  }
  return kExitOk;
}

int RunInfo(const FileOptions& o) {
  StderrPrompter prompter;
  // Filled in by the loader and stays 0 when nothing follows the FRAME block.
  size_t trailing = 0;
  const Project project = LoadProjectPath(o.input, std::nullopt, prompter, &trailing);
  if (o.json) {
    int frames = 0;
    // Counts the filled slots, since the slot array itself has a fixed size.
    for (const Group& group : project.groups)
      for (const auto& frame : group.frames) frames += frame ? 1 : 0;
    WriteOutput("",
                JsonLine({{"linkType", project.linkType == LinkType::Korax ? "KORAX" : "KORA"},
                          {"groups", project.groupCount()},
                          {"frames", frames},
                          {"trailingBytes", static_cast<qint64>(trailing)},
                          {"project", QJsonDocument::fromJson(ProjectToJson(project)).object()}}));
    return kExitOk;
  }
  // Empty when nothing trails, so the line vanishes from the summary: 1 gives "1 byte after the
  // FRAME block, ignored", 3 gives "3 bytes".
  const std::string after = trailing
                                ? std::to_string(trailing) + (trailing == 1 ? " byte" : " bytes") +
                                      " after the FRAME block, ignored\n"
                                : "";
  WriteOutput("", "File: " + o.input + "\n" + after + InfoText(project));
  return kExitOk;
}

int RunDiff(const FileOptions& o) {
  // Standard input can be read to its end only once, so the second project would find nothing.
  if (IsStandardStream(o.input) && IsStandardStream(o.other))
    throw UsageError("only one side can be read from the standard input");
  StderrPrompter prompter;
  const Project a = LoadProjectPath(o.input, std::nullopt, prompter);
  const Project b = LoadProjectPath(o.other, std::nullopt, prompter);
  const std::vector<Difference> found =
      ProjectDifferences(a, b, o.input, o.other, {.bySlot = o.bySlot});
  // These lines are the verdict in both output forms: an empty list means the projects are the
  // same, which decides "same" in the JSON and the exit status.
  const std::vector<std::string> lines = DifferenceLines(found);
  if (o.json) {
    WriteOutput("", JsonLine({{"same", lines.empty()},
                              {"differences", DifferenceLinesJson(found)},
                              {"changes", DifferenceObjectsJson(found)}}));
  } else {
    // Equal projects leave this empty, so the text form then has no lines at all.
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    WriteOutput("", out);
  }
  // As with diff(1), a difference gives a failure status without being an error, so scripts can
  // test it.
  return lines.empty() ? kExitOk : kExitFailed;
}

// Declares the command's options and runs it with them.
template <typename Declare>
std::function<std::function<int()>(CLI::App&)> WithOptions(Declare declare,
                                                           int (*run)(const FileOptions&)) {
  // Works in two stages: the outer function declares the options when the command is set up, and
  // the one it returns runs the command once they have been parsed.
  return [declare, run](CLI::App& app) {
    // On the heap because the parser keeps references to its fields after this function returns.
    // The returned closure shares ownership, so the values are still there when run is called.
    auto options = std::make_shared<FileOptions>();
    declare(app, *options);
    return [options, run] { return run(*options); };
  };
}

// Constructed during static initialisation, before main, so it must not rely on objects with
// dynamic initialisation in other source files.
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

// The output is required, so import never falls back silently to standard output.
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

// The parser cannot express that --para and --frame depend on --json, so they are declared
// optional and RunImage enforces the rule.
const CommandRegistration kImage{
    {"image", "Builds the module image: the PARA and FRAME blocks as written to a module.",
     ExitStyle::Plain,
     WithOptions(
         [](CLI::App& app, FileOptions& o) {
           AddInput(app, o.input, "IN.json", kProjectHelp);
           AddValue(app, "--para", o.para, "PARA.bin",
                    "The PARA block to write (required without --json).");
           AddValue(app, "--frame", o.frame, "FRAME.bin",
                    "The FRAME block to write (required without --json).");
           AddChoice(app, "--target", o.target, {"file", "module"},
                     "What the offsets are for: the project file or the module (default).");
           AddChoice(app, "--area", o.area, {"primary", "alternate"},
                     "The module's frame area (default primary).");
           AddFlag(app, "--json", o.json,
                   "Prints both blocks in HEX with their sizes and checksums, and the project, "
                   "as one JSON object.");
         },
         RunImage)}};

const CommandRegistration kInfo{
    {"info", "Prints a readable summary of a project.", ExitStyle::Plain,
     WithOptions(
         [](CLI::App& app, FileOptions& o) {
           AddInput(app, o.input, "FILE", kProjectHelp);
           AddFlag(app, "--json", o.json,
                   "Prints the link type, the counts and the project as one JSON object.");
         },
         RunInfo)}};

// Has its own exit style, since a nonzero status here can mean a difference and not only a
// failure.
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
