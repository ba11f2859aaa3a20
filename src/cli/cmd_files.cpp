// kora export, import, image, info and diff: the project file and its JSON,
// the module image, a readable summary and the differences of two projects.
#include <sys/stat.h>

#include <QCommandLineParser>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/project_io.h"
#include "image/file_io.h"
#include "image/module_image.h"
#include "image/project_diff.h"
#include "image/project_file.h"
#include "image/project_json.h"
#include "model/frame_info.h"
#include "model/project_texts.h"

namespace kora::cli {

namespace {

// Arguments as the bytes they came as: paths keep names that are not UTF-8.
std::string Std(const QString& text) {
  return ArgumentBytes(text);
}

// Where a name leads: the file itself when it exists, else the file of that
// name in its folder, so that "x", "./x" and "d/../x" meet before either
// file is written.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::realpath(folder.c_str(), resolved) == nullptr) return path;
  return std::string(resolved) + "/" + FileNameOf(path);
}

// Two names for one file: the same text, the same existing file, or the same
// name in the same folder.
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat x {};
  struct stat y {};
  if (::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0) {
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
  }
  return Resolved(a) == Resolved(b);
}

// Parses the options and returns the positional arguments, of which there
// must be exactly `count`, named by `what` in the message.
QStringList Parse(QCommandLineParser& parser, const QStringList& arguments, int count,
                  const char* what) {
  if (!parser.parse(QStringList{"kora"} + arguments)) throw UsageError(Std(parser.errorText()));
  const QStringList positional = parser.positionalArguments();
  if (positional.size() < count) throw UsageError(std::string("missing ") + what);
  if (positional.size() > count) {
    throw UsageError("unexpected argument '" + Std(positional[count]) + "'");
  }
  return positional;
}

std::string OptionName(const QCommandLineOption& option) {
  const QString name = option.names().constLast();
  return (name.size() == 1 ? "-" : "--") + Std(name);
}

std::string Required(const QCommandLineParser& parser, const QCommandLineOption& option) {
  const QString value = parser.value(option);
  if (value.isEmpty()) {
    throw UsageError("missing " + OptionName(option) + " " + Std(option.valueName()));
  }
  return Std(value);
}

// The value of an option that takes one of a few words, in any case.
template <typename T>
std::optional<T> Choice(const QCommandLineParser& parser, const QCommandLineOption& option,
                        std::initializer_list<std::pair<const char*, T>> words) {
  if (!parser.isSet(option)) return std::nullopt;
  const QString value = parser.value(option);
  std::string expected;
  for (const auto& [word, result] : words) {
    if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return result;
    expected += std::string(expected.empty() ? "" : "|") + word;
  }
  throw UsageError(OptionName(option) + " must be " + expected + ", not '" + Std(value) + "'");
}

const QCommandLineOption kLinkOption{"link", "Layout to read.", "KORA|KORAX"};

std::optional<LinkType> LinkChoice(const QCommandLineParser& parser) {
  return Choice<LinkType>(parser, kLinkOption,
                          {{"KORA", LinkType::Kora}, {"KORAX", LinkType::Korax}});
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// --- info

std::string InfoText(const Project& project) {
  std::string out;
  const auto line = [&](const std::string& text) { out += text + "\n"; };
  const auto value = [&](const char* label, const std::string& text) {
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
      if (!frame) continue;
      ++frames;
      const FrameInfoText info = DescribeFrame(*frame, j);
      line("  " + info.caption);
      line("    " + info.summary);
      std::string segments = info.segments;
      for (size_t at = 0; (at = segments.find("\r\n")) != std::string::npos;) {
        line("    " + segments.substr(0, at));
        segments.erase(0, at + 2);
      }
    }
    if (frames == 0) line("  (no frames)");
  }
  return out;
}

}  // namespace

int RunExport(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption output{"o", "JSON file to write.", "OUT.json"};
  parser.addOptions({kLinkOption, output});
  const QStringList files = Parse(parser, arguments, 1, "project file FILE.kor");
  StderrPrompter prompter;
  const Project project = LoadProjectPath(Std(files[0]), LinkChoice(parser), prompter);
  WriteOutput(Std(parser.value(output)), ProjectToJson(project).toStdString());
  return kExitOk;
}

int RunImport(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption output{"o", "Project file to write.", "FILE.kor"};
  parser.addOption(output);
  const QStringList files = Parse(parser, arguments, 1, "JSON file IN.json");
  const std::string target = Required(parser, output);
  StderrPrompter prompter;
  Project project = LoadProjectPath(Std(files[0]), std::nullopt, prompter);
  SaveProjectPath(target, project, prompter);
  return kExitOk;
}

int RunImage(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption para{"para", "PARA block to write.", "PARA.bin"};
  const QCommandLineOption frame{"frame", "FRAME block to write.", "FRAME.bin"};
  const QCommandLineOption target{"target", "What the offsets are for.", "file|module"};
  const QCommandLineOption area{"area", "Frame area of the module.", "primary|alternate"};
  parser.addOptions({para, frame, target, area});
  const QStringList files = Parse(parser, arguments, 1, "project IN.json");
  const std::string paraPath = Required(parser, para);
  const std::string framePath = Required(parser, frame);
  // One file cannot hold both blocks: the second would silently replace the first.
  if (SameFile(paraPath, framePath)) {
    throw UsageError("--para and --frame name the same file '" + paraPath + "'");
  }
  const ImageTarget imageTarget =
      Choice<ImageTarget>(parser, target,
                          {{"file", ImageTarget::File}, {"module", ImageTarget::Module}})
          .value_or(ImageTarget::Module);
  const FrameArea frameArea =
      Choice<FrameArea>(parser, area,
                        {{"primary", FrameArea::Primary}, {"alternate", FrameArea::Alternate}})
          .value_or(FrameArea::Primary);
  StderrPrompter prompter;
  Project project = LoadProjectPath(Std(files[0]), std::nullopt, prompter);
  HeldImages images;
  if (!Report(prompter, BuildImages(project, imageTarget, frameArea, images))) {
    throw FailedError("no image was written");
  }
  // The two blocks make one image: either file alone would be taken for it,
  // so neither replaces anything until both are written.
  StagedFile paraFile;
  StagedFile frameFile;
  if (FileOutcome written = paraFile.Write(paraPath, *images.paraImage); !written) {
    throw WriteError(paraPath, written.error);
  }
  if (FileOutcome written = frameFile.Write(framePath, *images.frameImage); !written) {
    throw WriteError(framePath, written.error);
  }
  if (FileOutcome committed = paraFile.Commit(); !committed) {
    throw WriteError(paraPath, committed.error);
  }
  if (FileOutcome committed = frameFile.Commit(); !committed) {
    throw WriteError(framePath, committed.error);
  }
  return kExitOk;
}

int RunInfo(const QStringList& arguments) {
  QCommandLineParser parser;
  const QStringList files = Parse(parser, arguments, 1, "project file FILE.kor");
  StderrPrompter prompter;
  size_t trailing = 0;
  const Project project = LoadProjectPath(Std(files[0]), std::nullopt, prompter, &trailing);
  const std::string after = trailing
                                ? std::to_string(trailing) + (trailing == 1 ? " byte" : " bytes") +
                                      " after the FRAME block, ignored\n"
                                : "";
  WriteOutput("", "File: " + Std(files[0]) + "\n" + after + InfoText(project));
  return kExitOk;
}

int RunDiff(const QStringList& arguments) {
  QCommandLineParser parser;
  const QStringList files = Parse(parser, arguments, 2, "project files A.kor B.kor");
  StderrPrompter prompter;
  const Project a = LoadProjectPath(Std(files[0]), std::nullopt, prompter);
  const Project b = LoadProjectPath(Std(files[1]), std::nullopt, prompter);
  const std::vector<std::string> lines = ProjectDifferences(a, b, Std(files[0]), Std(files[1]));
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  WriteOutput("", out);
  return lines.empty() ? kExitOk : kExitFailed;
}

}  // namespace kora::cli
