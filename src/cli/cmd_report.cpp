// kora report: the project report as a PDF, the same pages the editor prints.
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "image/project_file.h"
#include "print/report_painter.h"

namespace kora::cli {

std::unique_ptr<QCoreApplication> MakeGuiApplication(int& argc, char** argv) {
  // A PDF needs fonts, not a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QGuiApplication>(argc, argv);
}

namespace {

// The project of a .kor file; a refused file's message is on stderr.
std::optional<Project> LoadReportProject(const std::string& path, Prompter& prompter) {
  Block bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, error)) throw UsageError("cannot read " + path + ": " + error);
  Project project;
  Selection selection;
  if (LoadProjectBytes(bytes, project, selection, prompter) != 0) return std::nullopt;
  project.filePath = path;
  project.fileName = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
  return project;
}

}  // namespace

int RunReport(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.addPositionalArgument("file", "The project file.");
  parser.addOption({{"o", "output"}, "The PDF to write.", "OUT.pdf"});
  if (!parser.parse(QStringList{"report"} + arguments)) {
    throw UsageError(parser.errorText().toStdString());
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() != 1) throw UsageError("name one project file");
  if (!parser.isSet("output") || parser.value("output").isEmpty()) {
    throw UsageError("-o OUT.pdf is required");
  }
  StderrPrompter prompter;
  const auto project = LoadReportProject(files[0].toStdString(), prompter);
  if (!project) return kExitFailed;
  std::string error;
  if (!WriteReportPdf(*project, parser.value("output"), error)) {
    throw UsageError("cannot write " + parser.value("output").toStdString() + ": " + error);
  }
  return kExitOk;
}

}  // namespace kora::cli
