#include "app/print_menu_commands.h"

#include <QFileInfo>

#include "app/main_window.h"
#include "model/i18n.h"
#include "print/report_painter.h"
#include "workbench/project_check.h"

namespace kora {

void PrintMenuCommands::AddTo(CommandTable& table) {
  using namespace command;
  table[kPrint] = {[this](Notify) { window_.commands_.print(&window_, window_.workspace_); }};
  table[kPreview] = {[this](Notify) { window_.commands_.preview(&window_, window_.workspace_); }};
  table[kPrintPreview] = {[this](Notify) {
    window_.commands_.printPreview(&window_, window_.workspace_, [this] { ExportReport(); });
  }};
  table[kExportPdf] = {[this](Notify) { ExportReport(); }};
}

void PrintMenuCommands::ExportReport() {
  const Project& project = window_.workspace_.project;
  std::string start;
  if (!project.filePath.empty()) {
    const QFileInfo file(QString::fromStdString(project.filePath));
    start = (file.absolutePath() + '/' + file.completeBaseName() + ".pdf").toStdString();
  }
  Prompter& prompter = window_.prompter_;
  const std::optional<std::string> path = prompter.ChooseFile({start, true, true});
  if (!path) return;
  std::string error;
  if (!WriteReportPdf(project, QString::fromStdString(*path), error, FindingTexts(project))) {
    prompter.Show({MessageIcon::Error, Translate("MainWindow", "Export PDF"),
                   Fill(Translate("MainWindow", "[%1] %2"), {*path, error})});
  }
}

}  // namespace kora
