// kora image: the PARA and FRAME blocks as written to a module.
#include <sys/stat.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <climits>
#include <cstdlib>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/project_io.h"
#include "image/byte_order.h"
#include "image/file_io.h"
#include "image/module_image.h"
#include "image/project_json.h"
#include "model/segment_codec.h"

namespace kora::cli {

namespace {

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

// A block as --json shows it: its bytes in HEX, its size, and the checksum
// and length its header carries.
QJsonObject BlockJson(const Block& block, LinkType layout) {
  const bool bigEndian = layout == LinkType::Korax;
  QJsonObject object{{"size", static_cast<qint64>(block.size())},
                     {"hex", QString::fromStdString(
                                 BytesToHexText(block.data(), static_cast<int>(block.size())))}};
  if (block.size() >= kBlockHeaderSize) {
    object["checksum"] = Get16(block.data() + kChecksumOffset, bigEndian);
    object["length"] = Get16(block.data() + kLengthOffset, bigEndian);
  }
  return object;
}

int RunImage(const FileOptions& o) {
  if (!o.json && o.para.empty()) throw UsageError("--para is required");
  if (!o.json && o.frame.empty()) throw UsageError("--frame is required");
  // One file cannot hold both blocks: the second would silently replace the first.
  // The two blocks are written side by side and renamed into place.
  if (!o.para.empty() && !o.frame.empty() && SameFile(o.para, o.frame)) {
    throw UsageError("--para and --frame name the same file '" + o.para + "'");
  }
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
  if (!Report(prompter, BuildImages(project, imageTarget, frameArea, images))) {
    throw FailedError("no image was written");
  }
  if (o.json) {
    WriteOutput("",
                JsonLine({{"linkType", LinkTypeName(project.linkType)},
                          {"target", QString::fromStdString(o.target)},
                          {"area", QString::fromStdString(o.area)},
                          {"para", BlockJson(*images.paraImage, project.linkType)},
                          {"frame", BlockJson(*images.frameImage, project.linkType)},
                          {"project", QJsonDocument::fromJson(ProjectToJson(project)).object()}}));
  }
  if (o.para.empty()) return kExitOk;
  // The two blocks make one image: either file alone would be taken for it,
  // so neither replaces anything until both are written.
  StagedFile paraFile;
  StagedFile frameFile;
  if (FileOutcome written = paraFile.Write(o.para, *images.paraImage); !written) {
    throw WriteError(o.para, written.error);
  }
  if (FileOutcome written = frameFile.Write(o.frame, *images.frameImage); !written) {
    throw WriteError(o.frame, written.error);
  }
  if (FileOutcome committed = paraFile.Commit(); !committed) {
    throw WriteError(o.para, committed.error);
  }
  if (FileOutcome committed = frameFile.Commit(); !committed) {
    throw WriteError(o.frame, committed.error);
  }
  return kExitOk;
}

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

}  // namespace

}  // namespace kora::cli
