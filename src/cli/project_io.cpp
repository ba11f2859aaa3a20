#include "cli/project_io.h"

#include <QFile>
#include <QFileInfo>

#include "cli/cli_support.h"
#include "image/project_file.h"
#include "image/project_json.h"

namespace kora::cli {

namespace {

// Project JSON spells each byte out several times over, so it may be far
// longer than the project file it stands for; beyond this it is refused, not
// cut short.
constexpr qint64 kMaxJsonFileSize = 16 * 1024 * 1024;

QByteArray ReadJsonFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw UsageError("cannot read " + path + ": " + file.errorString().toStdString());
  }
  const QByteArray json = file.read(kMaxJsonFileSize + 1);
  if (file.error() != QFileDevice::NoError) {
    throw UsageError("cannot read " + path + ": " + file.errorString().toStdString());
  }
  if (json.size() > kMaxJsonFileSize) throw UsageError(path + ": larger than 16 MiB");
  return json;
}

}  // namespace

bool IsJsonPath(const std::string& path) {
  return QString::fromStdString(path).endsWith(".json", Qt::CaseInsensitive);
}

Project LoadProjectPath(const std::string& path, std::optional<LinkType> forcedLink,
                        Prompter& prompter) {
  Project project;
  std::string error;
  if (IsJsonPath(path)) {
    if (!ProjectFromJson(ReadJsonFile(path), project, error)) throw UsageError(path + ": " + error);
    if (forcedLink) project.linkType = *forcedLink;
  } else {
    Block bytes;
    if (!ReadFileBytes(path, bytes, error)) throw UsageError("cannot read " + path + ": " + error);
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
