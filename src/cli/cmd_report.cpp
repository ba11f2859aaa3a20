// kora report: the project report as a PDF, the same pages the editor prints.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/project_io.h"
#include "print/report_painter.h"

namespace kora::cli {

namespace {

QtMessageHandler qtHandler = nullptr;

// Without a desktop session Qt warns about its runtime folder, which a PDF
// does not need; that line would only muddle the command's own messages.
void QuietRuntimeWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  if (qtHandler != nullptr) qtHandler(type, context, text);
}

}  // namespace

std::unique_ptr<QCoreApplication> MakeGuiApplication(int& argc, char** argv) {
  // A PDF needs fonts, not a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qtHandler = qInstallMessageHandler(QuietRuntimeWarning);
  return std::make_unique<QGuiApplication>(argc, argv);
}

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
  const std::string output = ArgumentBytes(parser.value("output"));
  Project project = LoadProjectPath(ArgumentBytes(files[0]), std::nullopt, prompter);
  QByteArray pdf;
  std::string error;
  if (!RenderReportPdf(project, pdf, error)) throw FailedError("no report: " + error);
  WriteOutput(output, pdf.toStdString());
  return kExitOk;
}

}  // namespace kora::cli
