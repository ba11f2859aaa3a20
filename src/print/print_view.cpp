/*
 * Sends the project's report through Qt printing, either as a real job with a cancel dialog or as
 * pages in one of two preview windows. RunPrintJob and its dialog share job and abortDialog:
 * events handled between lines let a click on Cancel set userAborted, which the print loop reads
 * after each line. The previews build their blocks once and repaint them through PaintReport,
 * which counts in a state of its own, so LastPrintJob goes on describing the last real job.
 */
#include "print/print_view.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QResizeEvent>
#include <QToolBar>

#include "model/i18n.h"
#include "model/model.h"
#include "print/project_report.h"
#include "ui_preview.h"
#include "ui_printing.h"
#include "widgets/prompter_view.h"
#include "widgets/screen_fit_view.h"

namespace kora {

namespace {

// One job at a time for the whole application.
PrintJobState job;
// The dialog is a child of the main window; if that is destroyed first, the QPointer turns null
// and the later delete does nothing.
QPointer<QDialog> abortDialog;

// The Printing dialog, modeless while the job runs. Its Cancel ends the job and gives
// the main window back at once.
QDialog* OpenAbortDialog(QWidget* mainWindow) {
  auto* dialog = new QDialog(mainWindow);
  Ui::PrintingDialog ui;
  ui.setupUi(dialog);
  // Both signals below can come from one cancel, so the flag lets the first one through and turns
  // the second away.
  const auto cancel = [dialog, mainWindow] {
    if (job.userAborted) return;
    job.userAborted = true;
    if (mainWindow) mainWindow->setEnabled(true);
    abortDialog = nullptr;
    dialog->hide();
    // This runs inside a signal of the dialog or of its button, so the deletion waits for the
    // event loop instead of destroying the sender under the call.
    dialog->deleteLater();
  };
  QObject::connect(ui.cancelButton, &QPushButton::clicked, dialog, cancel);
  // Escape and the window's Close are the dialog's Cancel too.
  QObject::connect(dialog, &QDialog::rejected, dialog, cancel);
  dialog->show();
  return dialog;
}

// Repaints the whole report for a preview. The local state starts afresh on each call, so neither
// an earlier cancel nor the line count of a real job reaches it.
void PaintReport(QPrinter& printer, const std::vector<ReportBlock>& blocks) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const QFont font = ReportFont();
  painter.setFont(font);
  PrintJobState state;
  MeasureLines(printer, font, state);
  LinePrinter output(painter, printer, state);
  PrintReportBody(painter, output, blocks, state);
}

}  // namespace

// The reference is to the live state: it changes while a job runs, and RunPrintJob overwrites it
// at the start of the next.
const PrintJobState& LastPrintJob() {
  return job;
}

// A cancelled job carries PrintFailure::None and so gives no message. Untranslated, a page failure
// on a printer called Office reads "[Office] cannot start a new page".
std::optional<Message> PrintFailureMessage(const PrintResult& result) {
  std::string why;
  switch (result.failure) {
    case PrintFailure::None:
      return std::nullopt;
    case PrintFailure::NotStarted:
      why = result.pdf ? Translate("Report", "cannot start the PDF")
                       : Translate("Report", "cannot start the print job");
      break;
    case PrintFailure::PageFailed:
      why = Translate("Report", "cannot start a new page");
      break;
  }
  return ProgramError(Fill(Translate("MainWindow", "[%1] %2"), {result.target, why}));
}

bool PrintJob(QWidget* mainWindow, const Project& project,
              const std::vector<std::string>& findings) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  QPrinter printer(info, QPrinter::HighResolution);
  const PrintResult result = RunPrintJob(mainWindow, project, printer, findings);
  // RunPrintJob has enabled the main window again by now, so the message appears over a window
  // that can be used.
  if (const std::optional<Message> message = PrintFailureMessage(result)) {
    QtPrompter(mainWindow).Show(*message);
  }
  return static_cast<bool>(result);
}

PrintResult RunPrintJob(QWidget* mainWindow, const Project& project, QPrinter& printer,
                        const std::vector<std::string>& findings) {
  PrintResult result;
  result.pdf = printer.outputFormat() == QPrinter::PdfFormat;
  result.target = (result.pdf ? printer.outputFileName() : printer.printerName()).toStdString();
  // Cleared before MeasureLines fills in the page's measures, and before the dialog opens: a
  // userAborted left from the last job would make its Cancel do nothing.
  job = PrintJobState{};
  const QFont font = ReportFont();
  MeasureLines(printer, font, job);
  // The events handled between lines would otherwise let the user work in the main window, even
  // start another job, in the middle of this one.
  if (mainWindow) mainWindow->setEnabled(false);
  abortDialog = OpenAbortDialog(mainWindow);

  // The name has to be set before the painter begins, since the print job takes it at its start.
  printer.setDocName(QString::fromStdString(project.fileName));
  QPainter painter;
  if (painter.begin(&printer)) {
    painter.setFont(font);
    LinePrinter output(painter, printer, job);
    // Events go on between lines, so that Cancel is seen.
    const PrintOutcome outcome =
        PrintReportBody(painter, output, ReportBlocks(project, {ReportDate(), findings}), job,
                        [] { QCoreApplication::processEvents(); });
    painter.end();
    // An Aborted outcome leaves failure at None, so a cancelled job counts as true for PrintJob.
    if (outcome == PrintOutcome::PageFailed) result.failure = PrintFailure::PageFailed;
  } else {
    result.failure = PrintFailure::NotStarted;
  }

  // After a cancel the dialog has already given the window back and gone.
  if (!job.userAborted) {
    if (mainWindow) mainWindow->setEnabled(true);
    delete abortDialog.data();
    abortDialog = nullptr;
  }
  return result;
}

PreviewDialog::PreviewDialog(QWidget* owner, const Project& project,
                             const std::vector<std::string>& findings)
    : QDialog(owner),
      ui_(std::make_unique<Ui::PreviewDialog>()),
      blocks_(ReportBlocks(project, {ReportDate(), findings})),
      printer_(QPrinter::HighResolution) {
  ui_->setupUi(this);
  // PDF output lets the preview lay out pages on a machine without a printer; A4 holds unless a
  // default printer supplies its own page size.
  printer_.setOutputFormat(QPrinter::PdfFormat);
  printer_.setPageSize(QPageSize(QPageSize::A4));
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull()) printer_.setPageSize(info.defaultPageSize());
  pages_ = new QPrintPreviewWidget(&printer_, this);
  pages_->setObjectName("pages");
  // QPrintPreviewWidget does not offer its scroll area, so it is looked up among the children.
  for (auto* area : pages_->findChildren<QAbstractScrollArea*>()) {
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  // The signal comes again whenever the preview rebuilds its pages, so blocks_ has to live as long
  // as the dialog.
  connect(pages_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { PaintReport(*printer, blocks_); });
  ui_->pagesLayout->addWidget(pages_);
  pages_->fitToWidth();
  FitOpeningSize(*this);
}

// Defined here because the header only declares Ui::PreviewDialog, and unique_ptr needs the whole
// type to delete it.
PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  sizeText_ = QString::asprintf("X : %u, Y : %u", static_cast<unsigned>(event->size().width()),
                                static_cast<unsigned>(event->size().height()));
  // Making a window smaller need not cause a repaint, which would leave the old size on show.
  update();
}

void PreviewDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  // drawText places the baseline, so the ascent is added to put the top of the text at 10.
  painter.drawText(10, 10 + painter.fontMetrics().ascent(), sizeText_);
}

void ShowPreview(QWidget* owner, const Project& project, const std::vector<std::string>& findings) {
  PreviewDialog dialog(owner, project, findings);
  dialog.exec();
}

void ShowPrintPreview(QWidget* owner, const Project& project,
                      const std::function<void()>& exportPdf,
                      const std::vector<std::string>& findings) {
  QPrinter printer(QPrinter::HighResolution);
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
  } else {
    printer.setPrinterName(info.printerName());
  }
  printer.setDocName(QString::fromStdString(project.fileName));
  const std::vector<ReportBlock> blocks = ReportBlocks(project, {ReportDate(), findings});
  QPrintPreviewDialog dialog(&printer, owner);
  dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
  dialog.setWindowTitle(QCoreApplication::translate("PrintPreview", "Print Preview"));
  // Capturing blocks and exportPdf by reference holds because exec returns only after the dialog
  // has closed.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&blocks](QPrinter* target) { PaintReport(*target, blocks); });
  // Without a toolbar, or with an empty exportPdf, the dialog opens without the export action.
  if (auto* bar = dialog.findChild<QToolBar*>(); bar != nullptr && exportPdf) {
    bar->addSeparator();
    QAction* action = bar->addAction(QCoreApplication::translate("PrintPreview", "&Export PDF..."));
    action->setObjectName(QStringLiteral("exportPdfAction"));
    action->setToolTip(QCoreApplication::translate("PrintPreview", "Export the report as PDF"));
    QObject::connect(action, &QAction::triggered, &dialog, [&exportPdf] { exportPdf(); });
  }
  dialog.exec();
}

}  // namespace kora
