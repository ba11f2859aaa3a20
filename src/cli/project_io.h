// Loading and saving the project a kora command works on: a project file
// (.kor) or project JSON (.json, by extension in any case).
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <optional>
#include <string>
#include <vector>

#include "image/project_diff.h"
#include "model/model.h"
#include "model/prompter.h"

namespace kora::cli {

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

// The help of a file command's project argument.
constexpr const char* kProjectHelp =
    "The project: a .kor file, or project JSON (.json); - reads stdin.";

// A --json result: the object with "version": 1, on one line.
std::string JsonLine(QJsonObject object);

// "-" reads stdin, project JSON or a project file by what it starts with.
// Throws UsageError for a file that cannot be read or bad JSON, FailedError
// when a loader refused the file (its message has gone to the prompter).
// forcedLink, when given, is the layout to read instead of the one the file
// names. A name JSON gives twice is taken, with a warning line on stderr.
// trailingBytes, when given, receives the number of bytes after a project
// file's FRAME block (0 for JSON).
Project LoadProjectPath(const std::string& path, std::optional<LinkType> forcedLink,
                        Prompter& prompter, size_t* trailingBytes = nullptr);

// "-" writes stdout. Replaces the file only when it was written whole; throws WriteError when it
// cannot be written and FailedError when the project cannot be represented (after the message).
void SaveProjectPath(const std::string& path, Project& project, Prompter& prompter);

// The bytes of a JSON file (a regular file of at most 16 MiB); throws
// UsageError naming the path when it cannot be read.
QByteArray ReadJsonFile(const std::string& path);

// The lines of the differences, as the text output prints them, and the
// differences as objects ({"where", "what", "a", "b", "text"}, a side that
// lacks the part null), for the --json results that carry both.
QJsonArray DifferenceLinesJson(const std::vector<Difference>& differences);
QJsonArray DifferenceObjectsJson(const std::vector<Difference>& differences);

// "-": stdin as an input, stdout as an output.
bool IsStandardStream(const std::string& path);

// True for a path ending in ".json", in any case.
bool IsJsonPath(const std::string& path);

}  // namespace kora::cli
