// kora report: the project report as a PDF, the same pages the editor prints.
#include <QGuiApplication>
#include <cstdio>

#include "cli/cli_support.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/project_io.h"
#include "model/i18n.h"
#include "print/report_painter.h"
#include "workbench/project_check.h"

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

namespace {

struct ReportOptions {
  std::string file;
  std::string output;
  std::string language = "en";
};

int RunReport(const ReportOptions& o) {
  StderrPrompter prompter;
  Project project = LoadProjectPath(o.file, std::nullopt, prompter);
  // The command's own messages stay English; only the report's pages change.
  if (o.language != "en") InstallTranslators(*LanguageFromName(o.language));
  QByteArray pdf;
  std::string error;
  if (!RenderReportPdf(project, pdf, error, FindingTexts(project)))
    throw FailedError("no report: " + error);
  WriteOutput(o.output, pdf.toStdString());
  return kExitOk;
}

const CommandRegistration kReport{
    {"report", "Writes the project report as a PDF: the pages the editor prints.", ExitStyle::Plain,
     [](CLI::App& app) {
       auto o = std::make_shared<ReportOptions>();
       AddInput(app, o->file, "FILE",
                "The project: a .kor file, or project JSON (.json); - reads stdin.");
       AddValue(app, "-o,--output", o->output, "OUT.pdf", "The PDF to write; - writes stdout.")
           ->required();
       AddChoice(app, "--lang", o->language, {"en", "ko", "system"},
                 "The report's language: en (the default), ko, or system (LANGUAGE, LANG).");
       return [o] { return RunReport(*o); };
     },
     true}};

}  // namespace

}  // namespace kora::cli
