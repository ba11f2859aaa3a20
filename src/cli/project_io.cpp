#include "cli/project_io.h"

#include <algorithm>
#include <cctype>

#include "cli/cli_support.h"
#include "image/file_io.h"
#include "image/project_file.h"
#include "image/project_json.h"

namespace kora::cli {

// Project JSON spells each byte out several times over, so it may be far
// longer than the project file it stands for; beyond this it is refused, not
// cut short.
constexpr size_t kMaxJsonFileSize = 16 * 1024 * 1024;

QByteArray ReadJsonFile(const std::string& path) {
  std::vector<uint8_t> json;
  if (FileOutcome read = ReadRegularFile(path, kMaxJsonFileSize + 1, json); !read) {
    throw UsageError("cannot read " + path + ": " + read.error);
  }
  if (json.size() > kMaxJsonFileSize) throw UsageError(path + ": larger than 16 MiB");
  return QByteArray(reinterpret_cast<const char*>(json.data()),
                    static_cast<qsizetype>(json.size()));
}

bool IsJsonPath(const std::string& path) {
  const std::string_view suffix = ".json";
  return path.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), path.end() - suffix.size(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

Project LoadProjectPath(const std::string& path, std::optional<LinkType> forcedLink,
                        Prompter& prompter, size_t* trailingBytes) {
  if (trailingBytes) *trailingBytes = 0;
  Project project;
  std::string error;
  if (IsJsonPath(path)) {
    if (!ProjectFromJson(ReadJsonFile(path), project, error)) throw UsageError(path + ": " + error);
    if (forcedLink) project.linkType = *forcedLink;
  } else {
    Block bytes;
    if (!ReadFileBytes(path, bytes, error)) throw UsageError("cannot read " + path + ": " + error);
    Selection selection;
    const ProjectLoadResult result = LoadProjectBytes(bytes, project, selection, forcedLink);
    ShowAll(prompter, result.messages);
    if (trailingBytes) *trailingBytes = result.trailingBytes;
    if (!result.read || !result.paraLoaded || !result.frameLoaded) {
      throw FailedError(path + " was not loaded");
    }
  }
  project.filePath = path;
  project.fileName = FileNameOf(path);
  project.modified = false;
  return project;
}

void SaveProjectPath(const std::string& path, Project& project, Prompter& prompter) {
  Block bytes;
  if (IsJsonPath(path)) {
    const QByteArray json = ProjectToJson(project);
    bytes.assign(json.begin(), json.end());
  } else {
    std::optional<Block> file = ProjectFileBytes(project, prompter);
    if (!file) throw FailedError(path + " was not written");
    bytes = std::move(*file);
  }
  if (FileOutcome written = ReplaceFile(path, bytes); !written) {
    throw WriteError(path, written.error);
  }
}

}  // namespace kora::cli
