#pragma once

#include <QDialog>
#include <QPointer>
#include <QPrinter>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/prompter.h"
#include "print/report_painter.h"

class QWidget;
class QPrintPreviewWidget;

namespace Ui {
class PreviewDialog;
}

namespace kora {

struct Project;

// What stopped a print job; a cancel stops none.
enum class PrintFailure {
  None,
  NotStarted,  // the printer refused the job, or the PDF could not be opened
  PageFailed,  // a new page could not be started
};
struct PrintResult {
  PrintFailure failure = PrintFailure::None;
  std::string target;  // the printer's name, or the PDF's path
  bool pdf = false;
  explicit operator bool() const { return failure == PrintFailure::None; }
};
// The message for a failed job; nothing for one that ended.
std::optional<Message> PrintFailureMessage(const PrintResult& result);

// Command 406: false without a message when there is no default printer, false
// when the job failed (the message shown over the main window), else true once
// the job ends (printed or cancelled).
// The report ends with the findings of the project check, when given.
[[nodiscard]] bool PrintJob(QWidget* mainWindow, const Project& project,
                            const std::vector<std::string>& findings = {});
// The job on a given printer (a PDF printer in the tests).
[[nodiscard]] PrintResult RunPrintJob(QWidget* mainWindow, const Project& project,
                                      QPrinter& printer,
                                      const std::vector<std::string>& findings = {});
// The state of the last job, kept until the next one starts.
const PrintJobState& LastPrintJob();

// Command 450, the bare window with its size line.
void ShowPreview(QWidget* owner, const Project& project,
                 const std::vector<std::string>& findings = {});
// File / Print Preview...: the report's pages with their controls (pages, zoom,
// fit width and page, one or two pages, Print) and Export PDF..., which runs
// exportPdf.
void ShowPrintPreview(QWidget* owner, const Project& project,
                      const std::function<void()>& exportPdf,
                      const std::vector<std::string>& findings = {});

// The Preview dialog: its client size at 10, 10, and the report's pages as they print.
class PreviewDialog : public QDialog {
  Q_OBJECT

 public:
  PreviewDialog(QWidget* owner, const Project& project,
                const std::vector<std::string>& findings = {});
  ~PreviewDialog() override;
  const QString& SizeText() const { return sizeText_; }
  QPrintPreviewWidget* Pages() const { return pages_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<Ui::PreviewDialog> ui_;
  std::vector<ReportBlock> blocks_;
  QPrinter printer_;
  QPrintPreviewWidget* pages_ = nullptr;
  QString sizeText_;
};

}  // namespace kora
