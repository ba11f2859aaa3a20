/*
 * Reads a project from a path or stdin into memory and writes it back, choosing between project
 * JSON and the binary project file. A path is judged by its extension, stdin by its first
 * character that is not blank. Loading checks the size before it parses, shows the loader's
 * messages before it throws, and sets the project's path and unmodified state last. Saving builds
 * all the bytes first and hands them to WriteOutput in one piece.
 */
#include "cli/project_io.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli_support.h"
#include "image/file_io.h"
#include "image/project_file.h"
#include "image/project_json.h"

namespace kora::cli {

// Project JSON spells each byte out several times over, so it may be far
// longer than the project file it stands for; beyond this it is refused, not
// cut short.
constexpr size_t kMaxJsonFileSize = 16 * 1024 * 1024;

namespace {

// All of stdin, up to max bytes (one more tells it was longer).
std::vector<uint8_t> ReadStandardInput(size_t max) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  // The last chunk may carry the buffer past max; the resize below cuts it to max + 1 bytes, which
  // is still enough for the caller to see that the input was too long.
  while (bytes.size() <= max) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
    bytes.insert(bytes.end(), chunk, chunk + got);
    // A short read means either the end of the input or an error; ferror after the loop tells them
    // apart.
    if (got < sizeof chunk) break;
  }
  if (std::ferror(stdin)) throw UsageError("cannot read the standard input");
  if (bytes.size() > max) bytes.resize(max + 1);
  return bytes;
}

// Project JSON starts with its object; a project file with its name block.
bool LooksLikeJson(const std::vector<uint8_t>& bytes) {
  for (const uint8_t byte : bytes) {
    if (byte == '{') return true;
    if (!std::isspace(byte)) return false;
  }
  // Empty or all-blank input ends here and is then treated as a project file.
  return false;
}

}  // namespace

bool IsStandardStream(const std::string& path) {
  return path == "-";
}

QByteArray ReadJsonFile(const std::string& path) {
  std::vector<uint8_t> json;
  if (IsStandardStream(path)) {
    json = ReadStandardInput(kMaxJsonFileSize);
  } else if (FileOutcome read = ReadRegularFile(path, kMaxJsonFileSize + 1, json); !read) {
    throw UsageError("cannot read " + path + ": " + read.error);
  }
  if (json.size() > kMaxJsonFileSize) throw UsageError(path + ": larger than 16 MiB");
  return QByteArray(reinterpret_cast<const char*>(json.data()),
                    static_cast<qsizetype>(json.size()));
}

bool IsJsonPath(const std::string& path) {
  const std::string_view suffix = ".json";
  // The length test comes first because path.end() - suffix.size() would otherwise point before
  // the string. Only the path's character is lowered, so "A.JSON" matches.
  return path.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), path.end() - suffix.size(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

Project LoadProjectPath(const std::string& path, std::optional<LinkType> forcedLink,
                        Prompter& prompter, size_t* trailingBytes) {
  // Set before anything can throw, and left at 0 by the JSON branch.
  if (trailingBytes) *trailingBytes = 0;
  Project project;
  std::string error;
  std::vector<uint8_t> input;
  // A project file is far smaller than the largest JSON.
  if (IsStandardStream(path)) input = ReadStandardInput(kMaxJsonFileSize);
  if (IsStandardStream(path) ? LooksLikeJson(input) : IsJsonPath(path)) {
    const QByteArray json =
        IsStandardStream(path)
            ? QByteArray(reinterpret_cast<const char*>(input.data()),
                         static_cast<qsizetype>(std::min(input.size(), kMaxJsonFileSize)))
            : ReadJsonFile(path);
    // The copy above was clipped to the maximum, so this test must precede the parse, or a cut
    // project would be read. For a named file input is empty and ReadJsonFile has made the test.
    if (input.size() > kMaxJsonFileSize) throw UsageError(path + ": larger than 16 MiB");
    std::vector<std::string> warnings;
    if (!ProjectFromJson(json, project, error, &warnings)) throw UsageError(path + ": " + error);
    for (const std::string& warning : warnings)
      std::fprintf(stderr, "kora: warning: %s: %s\n", path.c_str(), warning.c_str());
    // JSON is parsed first and the link type replaced afterwards; a project file instead gets
    // forcedLink passed to its loader.
    if (forcedLink) project.linkType = *forcedLink;
  } else {
    Block bytes;
    if (IsStandardStream(path)) {
      bytes.assign(input.begin(), input.end());
    } else if (!ReadFileBytes(path, bytes, error)) {
      throw UsageError("cannot read " + path + ": " + error);
    }
    Selection selection;
    const ProjectLoadResult result = LoadProjectBytes(bytes, project, selection, forcedLink);
    // Shown before the throw below, whose own text says only that the file was not loaded.
    ShowAll(prompter, result.messages);
    if (trailingBytes) *trailingBytes = result.trailingBytes;
    if (!result.read || !result.paraLoaded || !result.frameLoaded) {
      throw FailedError(path + " was not loaded");
    }
  }
  // For stdin the stored path is "-".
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
    // No bytes means the project could not be represented; the throw comes before WriteOutput, so
    // an existing file is not touched.
    std::optional<Block> file = ProjectFileBytes(project, prompter);
    if (!file) throw FailedError(path + " was not written");
    bytes = std::move(*file);
  }
  WriteOutput(path, std::string(bytes.begin(), bytes.end()));
}

QJsonArray DifferenceLinesJson(const std::vector<Difference>& differences) {
  QJsonArray array;
  for (const Difference& difference : differences)
    array.append(QString::fromStdString(difference.text));
  return array;
}

QJsonArray DifferenceObjectsJson(const std::vector<Difference>& differences) {
  const auto side = [](const std::optional<std::string>& value) {
    // A missing side becomes JSON null, while a side that is present but empty stays "".
    return value ? QJsonValue(QString::fromStdString(*value)) : QJsonValue();
  };
  QJsonArray array;
  for (const Difference& difference : differences) {
    array.append(QJsonObject{{"where", QString::fromStdString(difference.where)},
                             {"what", QString::fromStdString(difference.what)},
                             {"a", side(difference.a)},
                             {"b", side(difference.b)},
                             {"text", QString::fromStdString(difference.text)}});
  }
  return array;
}

std::string JsonLine(QJsonObject object) {
  // The object was passed by value, so the caller's copy keeps its keys; a "version" already in it
  // is overwritten.
  object["version"] = 1;
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

}  // namespace kora::cli
