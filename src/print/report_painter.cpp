/*
 * Puts report lines on a paged device and renders the report as a PDF. PrintReportBody expands
 * tabs, wraps the lines, repeats group headings, counts the pages and then sends each piece
 * through LinePrinter, which starts pages as they fill. MeasureLines must have filled the
 * PrintJobState beforehand. The body and the LinePrinter must share that one state object, because
 * the body reads the line position that the printer advances.
 */
#include "print/report_painter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "image/file_io.h"
#include "model/i18n.h"
#include "model/prompter.h"
#include "print/project_report.h"

namespace kora {

QFont ReportFont() {
  QFont font("DejaVu Sans Mono", 9);
  // If the named family is not installed, the hint asks for another typewriter font.
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

void MeasureLines(const QPaintDevice& device, const QFont& font, PrintJobState& state) {
  // Metrics taken for the device give heights in its own units, the same units as device.height().
  const QFontMetrics metrics(font, &device);
  // The lower bound of 1 also keeps the division below from dividing by zero.
  state.lineHeight = std::max(1, metrics.height() + metrics.leading());
  // At least one line, so that a page break always makes progress.
  state.linesPerPage = std::max(1, device.height() / state.lineHeight);
}

LinePrinter::LinePrinter(QPainter& painter, QPagedPaintDevice& device, PrintJobState& state)
    : painter_(painter), device_(device), state_(state) {}

PrintOutcome LinePrinter::PrintLine(const QString& text) {
  // The page break waits for the line that no longer fits, so a report that exactly fills its last
  // page leaves no blank page behind. With 60 lines per page, the 61st call starts page two.
  if (state_.lineOnPage >= state_.linesPerPage) {
    if (!device_.newPage()) return PrintOutcome::PageFailed;
    ++state_.pagesStarted;
    state_.lineOnPage = 0;
    // The new page has already begun here, but the line is not drawn on it.
    if (state_.userAborted) return PrintOutcome::Aborted;
  }
  const int top = state_.lineHeight * state_.lineOnPage;
  painter_.drawText(0, top + painter_.fontMetrics().ascent(), text);
  ++state_.lineOnPage;
  return PrintOutcome::Printed;
}

QString ExpandTabs(const QString& line) {
  qsizetype indent = 0;
  while (indent < line.size() && line[indent] == ' ') ++indent;
  QString out = line.left(indent);
  qsizetype column = 0;
  for (qsizetype i = indent; i < line.size(); ++i) {
    if (line[i] == '\t') {
      // A tab gives at least one space, even at a multiple of eight. In "  A\tB" the column after
      // "A" is 1, so seven spaces follow and "B" starts at column 8.
      do {
        out += ' ';
        ++column;
      } while (column % 8 != 0);
    } else {
      out += line[i];
      ++column;
    }
  }
  return out;
}

std::vector<QString> WrapLine(const QString& line, const QFontMetrics& metrics, int width) {
  std::vector<QString> pieces;
  qsizetype indent = 0;
  while (indent < line.size() && line[indent] == ' ') ++indent;
  // Later pieces are set two deeper than the line itself: an indent of 2 continues at 4.
  const QString carry = QString(indent + 2, ' ');
  QString rest = line;
  while (metrics.horizontalAdvance(rest) > width) {
    // From the second piece on, rest starts with the carried spaces, which must not count as text
    // that fits.
    const qsizetype lead = pieces.empty() ? 0 : carry.size();
    qsizetype fit = rest.size() - 1;
    while (fit > lead + 1 && metrics.horizontalAdvance(rest.left(fit)) > width) --fit;
    if (fit <= lead) break;  // not even one character fits: print it as it is
    pieces.push_back(rest.left(fit));
    rest = carry + rest.mid(fit);
  }
  pieces.push_back(rest);
  return pieces;
}

constexpr int kFooterLines = 2;

std::vector<QString> WithContinuedHeadings(const std::vector<QString>& lines, size_t perPage) {
  std::vector<QString> laid;
  QString heading;
  for (const QString& line : lines) {
    // A group's lines are indented under its heading; any other line ends it.
    if (!line.startsWith(' ')) {
      // The space after "Group" keeps the "Groups : 3" line from counting as a heading. A blank
      // line has no indent either, so it ends the group as well.
      heading = line.startsWith(QLatin1String("Group ")) ? line : QString();
    } else if (perPage > 1 && !heading.isEmpty() && !laid.empty() && laid.size() % perPage == 0) {
      laid.push_back(QCoreApplication::translate("Report", "%1 (continued)").arg(heading));
    }
    laid.push_back(line);
  }
  return laid;
}

PrintOutcome PrintReportBody(QPainter& painter, LinePrinter& printer,
                             const std::vector<std::string>& lines, const PrintJobState& state,
                             const std::function<void()>& betweenLines) {
  const QFontMetrics metrics = painter.fontMetrics();
  const int width = painter.device()->width();
  std::vector<QString> pieces;
  for (const std::string& line : lines) {
    for (QString& piece : WrapLine(ExpandTabs(QString::fromStdString(line)), metrics, width)) {
      pieces.push_back(std::move(piece));
    }
  }
  // The last two lines of each page hold a blank and the page's number; a page
  // too short for that gets none.
  const bool numbered = state.linesPerPage > kFooterLines;
  const size_t perPage = static_cast<size_t>(numbered ? state.linesPerPage - kFooterLines
                                                      : std::max(1, state.linesPerPage));
  pieces = WithContinuedHeadings(pieces, perPage);
  // Rounds up: with 58 lines per page, 116 pieces need 2 pages and 117 need 3. An empty report
  // still has one page.
  const int pages = static_cast<int>(std::max<size_t>(1, (pieces.size() + perPage - 1) / perPage));
  int page = 0;
  const auto print = [&](const QString& text) {
    // The state is const only through this reference: PrintLine moves lineOnPage, and an event
    // handler run by betweenLines may set userAborted.
    const PrintOutcome outcome = printer.PrintLine(text);
    if (outcome != PrintOutcome::Printed) return outcome;
    if (betweenLines) betweenLines();
    // A cancel ends the job at once: nothing more goes on the page.
    return state.userAborted ? PrintOutcome::Aborted : PrintOutcome::Printed;
  };
  const auto footer = [&] {
    if (!numbered) return PrintOutcome::Printed;
    // Fills the page with blank lines down to its last one. With 60 lines per page, a full page of
    // 58 gets one blank and a last page of 10 gets 49.
    while (state.lineOnPage < state.linesPerPage - 1) {
      if (const PrintOutcome outcome = print(QString()); outcome != PrintOutcome::Printed) {
        return outcome;
      }
    }
    return print(QString::fromStdString(PageFooter(++page, pages)));
  };
  for (size_t i = 0; i < pieces.size(); ++i) {
    // The footer fills the page completely, so the print that follows it makes LinePrinter start
    // the next one.
    if (i > 0 && i % perPage == 0) {
      if (const PrintOutcome outcome = footer(); outcome != PrintOutcome::Printed) return outcome;
    }
    if (const PrintOutcome outcome = print(pieces[i]); outcome != PrintOutcome::Printed) {
      return outcome;
    }
  }
  // The last page gets its footer here, as does the single page of an empty report.
  if (const PrintOutcome outcome = footer(); outcome != PrintOutcome::Printed) return outcome;
  return PrintOutcome::Printed;
}

bool RenderReportPdf(const Project& project, QByteArray& pdf, std::string& error) {
  QBuffer file(&pdf);
  file.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&file);
    // Page size, margins and resolution are set before the painter begins and before the lines are
    // measured, since they decide the drawing area.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(PathText(project.fileName));
    writer.setCreator(kProgramTitle);
    QPainter painter;
    if (!painter.begin(&writer)) {
      error = Translate("Report", "cannot start the PDF");
      return false;
    }
    const QFont font = ReportFont();
    painter.setFont(font);
    PrintJobState state;
    MeasureLines(writer, font, state);
    LinePrinter printer(painter, writer, state);
    const PrintOutcome outcome =
        PrintReportBody(painter, printer, ProjectReport(project, ReportDate()), state);
    // Completes the document in the buffer; until then pdf is not a whole PDF.
    painter.end();
    if (outcome != PrintOutcome::Printed) {
      error = Translate("Report", "cannot start a new page");
      return false;
    }
  }
  return true;
}

bool WriteReportPdf(const Project& project, const QString& path, std::string& error) {
  QByteArray pdf;
  // The report is rendered in memory first, so a failure here leaves a file already at the path
  // untouched.
  if (!RenderReportPdf(project, pdf, error)) return false;
  const FileOutcome written =
      ReplaceFile(PathBytes(path), std::string_view(pdf.data(), pdf.size()));
  error = written.error;
  return written.ok;
}

}  // namespace kora
