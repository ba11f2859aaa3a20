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

std::string FrameLabel(const Frame& frame, int slot) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", slot);
  return std::string("frame ") + number + " " + TextOf(frame.name);
}

std::string DataHex(const Segment& segment) {
  const std::string hex = SegmentDataHex(segment);
  return hex.empty() ? "(none)" : hex;
}

std::string TypeName(SegmentType type) {
  const char* name = NameOfCode(kSegmentTypeNames, static_cast<uint16_t>(type));
  return name != nullptr ? name : std::to_string(static_cast<unsigned>(type));
}

// A report names only the two stored formats; 0 is shown as its number.
std::string FormatName(uint16_t format) {
  const char* name = NameOfCode(std::span(kDataFormatNames).subspan(1), format);
  return name != nullptr ? name : std::to_string(format);
}

std::string DirectionName(FrameDirection direction) {
  const std::string word = DirectionWord(static_cast<uint16_t>(direction));
  return word.empty() ? std::to_string(static_cast<unsigned>(direction)) : word;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A name, area or immediate-response field as the diff shows it: its text, and
// its 18 bytes too when they hold more than the text (bytes behind the
// terminator), so that two fields differing there do not pass for the same.
std::string FieldText(const FixedText& field) {
  const std::string text = TextOf(field);
  FixedText plain{};
  std::copy(text.begin(), text.end(), plain.begin());
  if (field == plain) return Quoted(text);
  return Quoted(text) + " (bytes " + FieldHex(field) + ")";
}

// --- diff

class Differences {
 public:
  Differences(std::string nameA, std::string nameB)
      : nameA_(std::move(nameA)), nameB_(std::move(nameB)) {}

  void Value(const std::string& where, const std::string& a, const std::string& b) {
    if (a != b) lines_.push_back(where + ": " + a + " -> " + b);
  }
  void OnlyIn(const std::string& where, bool inA) {
    lines_.push_back(where + ": only in " + (inA ? nameA_ : nameB_));
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::string nameA_;
  std::string nameB_;
  std::vector<std::string> lines_;
};

void DiffParameters(const Project& a, const Project& b, Differences& diff) {
  const BasicParameters& p = a.parameters;
  const BasicParameters& q = b.parameters;
  const auto number = [&](const char* name, uint16_t x, uint16_t y) {
    diff.Value(std::string("parameters.") + name, std::to_string(x), std::to_string(y));
  };
  diff.Value("parameters.ipAddress", DottedQuadText(p.ipAddress), DottedQuadText(q.ipAddress));
  number("hsStationNo", p.hsStationNo, q.hsStationNo);
  diff.Value("parameters.subnetMask", DottedQuadText(p.subnetMask), DottedQuadText(q.subnetMask));
  number("ttl", p.ttl, q.ttl);
  number("retryLimit", p.retryLimit, q.retryLimit);
  number("connectionWaitTimeout", p.connectionWaitTimeout, q.connectionWaitTimeout);
  number("disconnectionWaitTimeout", p.disconnectionWaitTimeout, q.disconnectionWaitTimeout);
  number("rxWaitTimeout", p.rxWaitTimeout, q.rxWaitTimeout);
  number("connectionNo", p.connectionNo, q.connectionNo);
  diff.Value("parameters.media", MediaText(a.linkType, p.media), MediaText(b.linkType, q.media));
  diff.Value("parameters.gateway", DottedQuadText(p.gateway), DottedQuadText(q.gateway));
}

void DiffSegment(const std::string& where, const Segment& s, const Segment& t, Differences& diff) {
  diff.Value(where + ": type", TypeName(s.type), TypeName(t.type));
  diff.Value(where + ": format", FormatName(s.format), FormatName(t.format));
  const auto size = [](const Segment& segment) {
    return segment.size == kVariableSize ? std::string("FFFF") : std::to_string(segment.size);
  };
  diff.Value(where + ": size", size(s), size(t));
  if (s.data != t.data) diff.Value(where + ": data", DataHex(s), DataHex(t));
}

void DiffFrame(const std::string& where, const Frame& f, const Frame& g, Differences& diff) {
  diff.Value(where + ": name", FieldText(f.name), FieldText(g.name));
  diff.Value(where + ": direction", DirectionName(f.direction), DirectionName(g.direction));
  diff.Value(where + ": immediateResponseSending", std::to_string(f.immediateResponseSending),
             std::to_string(g.immediateResponseSending));
  diff.Value(where + ": area", FieldText(f.area), FieldText(g.area));
  diff.Value(where + ": immediateResponse", FieldText(f.immediateResponse),
             FieldText(g.immediateResponse));
  for (int k = 0; k < kSegmentsPerFrame; ++k) {
    const Segment& s = f.segments[static_cast<size_t>(k)];
    const Segment& t = g.segments[static_cast<size_t>(k)];
    const std::string at = where + ", segment " + std::to_string(k + 1);
    const bool inA = s.type != SegmentType::None;
    const bool inB = t.type != SegmentType::None;
    if (inA != inB) {
      diff.OnlyIn(at, inA);
    } else if (inA) {
      DiffSegment(at, s, t, diff);
    }
  }
}

void DiffGroup(const std::string& where, const Group& a, const Group& b, LinkType linkType,
               Differences& diff) {
  const auto conversion = [](uint16_t value) {
    return value == kAsciiConversionSet ? std::string("set")
                                        : "none (" + std::to_string(value) + ")";
  };
  diff.Value(where + ": name", FieldText(a.name), FieldText(b.name));
  if (a.asciiConversion != b.asciiConversion) {
    diff.Value(where + ": asciiConversion", conversion(a.asciiConversion),
               conversion(b.asciiConversion));
  }
  // Only the KORAX layout carries the reserved word.
  if (linkType == LinkType::Korax) {
    diff.Value(where + ": reserved", std::to_string(a.reserved), std::to_string(b.reserved));
  }
  for (int j = 0; j < kFrameSlots; ++j) {
    const auto& f = a.frames[static_cast<size_t>(j)];
    const auto& g = b.frames[static_cast<size_t>(j)];
    if (!f && !g) continue;
    const std::string at = where + ", " + FrameLabel(f ? *f : *g, j);
    if (!f || !g) {
      diff.OnlyIn(at, f.has_value());
    } else {
      DiffFrame(at, *f, *g, diff);
    }
  }
}

// Groups meet by the text of their names, in table order; a name that stands
// twice meets its second namesake. The order of the group table is part of
// the project (and of its file), so groups that meet in another order are a
// difference too.
void DiffGroups(const Project& a, const Project& b, Differences& diff) {
  std::vector<bool> matched(b.groups.size(), false);
  std::vector<size_t> meeting;  // b's index of each group of a that met one
  const LinkType linkType = a.linkType == LinkType::Korax || b.linkType == LinkType::Korax
                                ? LinkType::Korax
                                : LinkType::Kora;
  for (const Group& group : a.groups) {
    const std::string where = "group " + Quoted(TextOf(group.name));
    size_t found = b.groups.size();
    for (size_t i = 0; i < b.groups.size() && found == b.groups.size(); ++i) {
      if (!matched[i] && TextOf(b.groups[i].name) == TextOf(group.name)) found = i;
    }
    if (found == b.groups.size()) {
      diff.OnlyIn(where, true);
      continue;
    }
    matched[found] = true;
    meeting.push_back(found);
    DiffGroup(where, group, b.groups[found], linkType, diff);
  }
  if (!std::is_sorted(meeting.begin(), meeting.end())) {
    const auto order = [](const Project& project) {
      std::string names;
      for (const Group& group : project.groups) {
        names += (names.empty() ? "" : ", ") + Quoted(TextOf(group.name));
      }
      return names;
    };
    diff.Value("group order", order(a), order(b));
  }
  for (size_t i = 0; i < b.groups.size(); ++i) {
    if (!matched[i]) diff.OnlyIn("group " + Quoted(TextOf(b.groups[i].name)), false);
  }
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
  const Project project = LoadProjectPath(Std(files[0]), std::nullopt, prompter);
  WriteOutput("", "File: " + Std(files[0]) + "\n" + InfoText(project));
  return kExitOk;
}

int RunDiff(const QStringList& arguments) {
  QCommandLineParser parser;
  const QStringList files = Parse(parser, arguments, 2, "project files A.kor B.kor");
  StderrPrompter prompter;
  const Project a = LoadProjectPath(Std(files[0]), std::nullopt, prompter);
  const Project b = LoadProjectPath(Std(files[1]), std::nullopt, prompter);
  Differences diff(Std(files[0]), Std(files[1]));
  diff.Value("linkType", a.linkType == LinkType::Korax ? "KORAX" : "KORA",
             b.linkType == LinkType::Korax ? "KORAX" : "KORA");
  DiffParameters(a, b, diff);
  DiffGroups(a, b, diff);
  std::string out;
  for (const std::string& line : diff.lines()) out += line + "\n";
  WriteOutput("", out);
  return diff.lines().empty() ? kExitOk : kExitFailed;
}

}  // namespace kora::cli
