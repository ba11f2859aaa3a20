/*
 * Hooks the report commands into the command table and writes the PDF export itself. The combined
 * preview gets ExportReport as a callback, so an export started there takes the same path as the
 * menu's. The handlers hold this object, which must live as long as the table can run them.
 */
#include "app/print_menu_commands.h"

#include <QFileInfo>
#include <QMainWindow>

#include "model/i18n.h"
#include "print/report_painter.h"
#include "workbench/project_check.h"

namespace kora {

void PrintMenuCommands::AddTo(CommandTable& table) {
  using namespace command;
  // The handlers keep a reference, so they print the project as it stands when the command runs.
  const Workspace& w = c_.document.workspace();
  table[kPrint] = {[this, &w](Notify) { c_.commands.print(&c_.window, w); }};
  table[kPreview] = {[this, &w](Notify) { c_.commands.preview(&c_.window, w); }};
  table[kPrintPreview] = {
      [this, &w](Notify) { c_.commands.printPreview(&c_.window, w, [this] { ExportReport(); }); }};
  table[kExportPdf] = {[this](Notify) { ExportReport(); }};
}

void PrintMenuCommands::ExportReport() {
  const Project& project = c_.document.project();
  std::string start;
  if (!project.filePath.empty()) {
    // completeBaseName drops the last suffix alone: /a/line.v2.x suggests /a/line.v2.pdf. A
    // project without a file suggests no name.
    const QFileInfo file(QString::fromStdString(project.filePath));
    start = (file.absolutePath() + '/' + file.completeBaseName() + ".pdf").toStdString();
  }
  Prompter& prompter = c_.document.prompter();
  const std::optional<std::string> path = prompter.ChooseFile({start, true, true});
  if (!path) return;
  std::string error;
  if (!WriteReportPdf(project, QString::fromStdString(*path), error, FindingTexts(project))) {
    prompter.Show({MessageIcon::Error, Translate("MainWindow", "Export PDF"),
                   Fill(Translate("MainWindow", "[%1] %2"), {*path, error})});
  }
}

}  // namespace kora
