#include "cli/project_io.h"

#include <QFileInfo>

#include "cli/cli_support.h"
#include "image/project_file.h"
#include "image/project_json.h"

namespace kora::cli {

bool IsJsonPath(const std::string& path) {
  return QString::fromStdString(path).endsWith(".json", Qt::CaseInsensitive);
}

Project LoadProjectPath(const std::string& path, std::optional<LinkType> forcedLink,
                        Prompter& prompter) {
  Block bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, error)) throw UsageError("cannot read " + path + ": " + error);
  Project project;
  if (IsJsonPath(path)) {
    const QByteArray json(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    if (!ProjectFromJson(json, project, error)) throw UsageError(path + ": " + error);
    if (forcedLink) project.linkType = *forcedLink;
  } else {
    Selection selection;
    ProjectLoadResult result;
    if (LoadProjectBytes(bytes, project, selection, prompter, forcedLink, result) != 0 ||
        !result.paraLoaded || !result.frameLoaded) {
      throw FailedError(path + " was not loaded");
    }
  }
  project.filePath = path;
  project.fileName = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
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
  std::string error;
  if (!WriteFileAtomically(path, bytes, error)) {
    throw UsageError("cannot write " + path + ": " + error);
  }
}

}  // namespace kora::cli
