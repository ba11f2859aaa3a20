// Report lines on a paged device, one line at a time: shared by the print job,
// the preview and kora report.
#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "print/project_report.h"

class QPainter;
class QPagedPaintDevice;
class QPaintDevice;

namespace kora {

// The print job's state, reset by each job.
struct PrintJobState {
  bool userAborted = false;
  int lineHeight = 0;    // font height and external leading, in device units
  int linesPerPage = 0;  // printable height / lineHeight, whole lines
  int lineOnPage = 0;
  int pagesStarted = 0;  // new pages begun after the first
};

QFont ReportFont();
// lineHeight and linesPerPage from the font's metrics on the device.
void MeasureLines(const QPaintDevice& device, const QFont& font, PrintJobState& state);

// How printing lines ended: every line printed, the user aborted (seen at a
// page break or after a line), or a new page could not be started.
enum class PrintOutcome { Printed, Aborted, PageFailed };

// The line output of the job.
class LinePrinter {
 public:
  LinePrinter(QPainter& painter, QPagedPaintDevice& device, PrintJobState& state);
  // Aborted only when seen at a page break.
  [[nodiscard]] PrintOutcome PrintLine(const QString& text);

 private:
  QPainter& painter_;
  QPagedPaintDevice& device_;
  PrintJobState& state_;
};

// A tab moves on to the next column of eight, counted after the indent.
QString ExpandTabs(const QString& line);
// The pieces of a line that fit the width, broken after a blank where there is
// one; later pieces keep the indent.
std::vector<QString> WrapLine(const QString& line, const QFontMetrics& metrics, int width);

// A report block as printed: its lines wrapped to the page.
struct LaidBlock {
  std::vector<QString> lines;
  QString heading;
  int caption = -1;  // the first piece of the frame's caption
};

// The blocks laid out in pages of perPage lines. A block that does not fit
// the rest of a page starts the next one; a page that starts within a group
// begins with its heading again ("Group FULL (continued)"), and a block
// longer than a page goes on under its first line again. A blank line never
// opens a page.
std::vector<std::vector<QString>> LayOutPages(const std::vector<LaidBlock>& blocks, size_t perPage);

// The page body: every block of the report, wrapped to the page. betweenLines
// runs after each line (the job lets events through there).
PrintOutcome PrintReportBody(QPainter& painter, LinePrinter& printer,
                             const std::vector<ReportBlock>& blocks, const PrintJobState& state,
                             const std::function<void()>& betweenLines = {});

// The whole report as an A4 PDF.
[[nodiscard]] bool RenderReportPdf(const Project& project, QByteArray& pdf, std::string& error,
                                   const std::vector<std::string>& findings = {});
// The same into a file, which appears only when written whole.
[[nodiscard]] bool WriteReportPdf(const Project& project, const QString& path, std::string& error,
                                  const std::vector<std::string>& findings = {});

}  // namespace kora
