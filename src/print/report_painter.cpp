/*
 * Lays the report out on pages, draws it line by line on a paged Qt device, and can render it to a
 * PDF. MeasureLines fills a PrintJobState, LinePrinter counts its lines in that state, and
 * PrintReportBody wraps the text, has LayOutPages split it into pages and then prints them. The
 * layout is finished before the first line is drawn, because each footer names the total. The
 * painter must have begun and carry the measured font before PrintReportBody runs, since wrapping
 * takes its metrics from it.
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
  // Where the named font is missing, the hint asks for another typewriter face, which the columns
  // made by ExpandTabs depend on.
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

void MeasureLines(const QPaintDevice& device, const QFont& font, PrintJobState& state) {
  // Tied to the device, so that heights come in its dots and not the screen's.
  const QFontMetrics metrics(font, &device);
  // A device 3300 dots high with lines of 40 holds 82 of them; the floor of 1 also keeps the
  // division below from dividing by zero.
  state.lineHeight = std::max(1, metrics.height() + metrics.leading());
  // At least one line, so that a page break always makes progress.
  state.linesPerPage = std::max(1, device.height() / state.lineHeight);
}

LinePrinter::LinePrinter(QPainter& painter, QPagedPaintDevice& device, PrintJobState& state)
    : painter_(painter), device_(device), state_(state) {}

PrintOutcome LinePrinter::PrintLine(const QString& text) {
  // The page is changed when the next line needs it, not when the last one fills it, so a full
  // last page is not followed by an empty one.
  if (state_.lineOnPage >= state_.linesPerPage) {
    if (!device_.newPage()) return PrintOutcome::PageFailed;
    ++state_.pagesStarted;
    state_.lineOnPage = 0;
    // The new page is left empty when the job was cancelled before it.
    if (state_.userAborted) return PrintOutcome::Aborted;
  }
  const int top = state_.lineHeight * state_.lineOnPage;
  painter_.drawText(0, top + painter_.fontMetrics().ascent(), text);
  ++state_.lineOnPage;
  return PrintOutcome::Printed;
}

// Tab stops lie every 8 columns, counted from the first character after the indent: in "  ab\tc"
// the tab becomes 6 blanks and c stands 8 columns after the indent. A tab that already stands on a
// stop gives 8 blanks.
QString ExpandTabs(const QString& line) {
  qsizetype indent = 0;
  while (indent < line.size() && line[indent] == ' ') ++indent;
  QString out = line.left(indent);
  qsizetype column = 0;
  for (qsizetype i = indent; i < line.size(); ++i) {
    if (line[i] == '\t') {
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

// Cuts a line into pieces that fit the width, with the later pieces indented two blanks deeper
// than the line. Where 14 characters fit, "  alpha beta gamma" becomes "  alpha beta " and "
// gamma".
std::vector<QString> WrapLine(const QString& line, const QFontMetrics& metrics, int width) {
  std::vector<QString> pieces;
  qsizetype indent = 0;
  while (indent < line.size() && line[indent] == ' ') ++indent;
  const QString carry = QString(indent + 2, ' ');
  QString rest = line;
  while (metrics.horizontalAdvance(rest) > width) {
    // The length of the carried indent at the front of rest. Each cut lies beyond it, so every
    // pass uses up some of the line's own text and the loop ends.
    const qsizetype lead = pieces.empty() ? 0 : carry.size();
    qsizetype fit = rest.size() - 1;
    while (fit > lead + 1 && metrics.horizontalAdvance(rest.left(fit)) > width) --fit;
    if (fit <= lead) break;  // not even one character fits: print it as it is
    // A line of words breaks after a blank; a word longer than the width where it falls.
    const qsizetype blank = rest.lastIndexOf(' ', fit - 1);
    // A blank inside the indent does not count as a break, since it would leave a piece without
    // words.
    const qsizetype cut = blank > std::max(lead, indent) ? blank + 1 : fit;
    pieces.push_back(rest.left(cut));
    rest = carry + rest.mid(cut);
  }
  pieces.push_back(rest);
  return pieces;
}

constexpr int kFooterLines = 2;

std::vector<std::vector<QString>> LayOutPages(const std::vector<LaidBlock>& blocks,
                                              size_t perPage) {
  perPage = std::max<size_t>(1, perPage);
  std::vector<std::vector<QString>> pages(1);
  const auto continued = [](const QString& line) {
    const qsizetype indent = line.size() - QString(line).trimmed().size();
    return QString(indent, ' ') +
           QString::fromStdString(ContinuedText(line.trimmed().toStdString()));
  };
  // A new page opens with the lines that say what it goes on with, when it
  // has room for them and one line more.
  const auto newPage = [&](std::vector<QString> opening) {
    pages.emplace_back();
    // An opening that would fill the page is dropped, which leaves room for at least one line of
    // the block and keeps the loop below moving.
    if (opening.size() < perPage) pages.back() = std::move(opening);
  };
  for (const LaidBlock& block : blocks) {
    if (block.lines.empty()) continue;
    const bool blank = block.lines.size() == 1 && block.lines.front().isEmpty();
    // A spacer is dropped at the top of a page or when the page is full, as the page break already
    // parts the sections.
    if (blank && (pages.back().empty() || pages.back().size() >= perPage)) continue;
    std::vector<QString> heading;
    if (!block.heading.isEmpty()) heading.push_back(continued(block.heading));
    const size_t room = perPage - std::min(perPage, pages.back().size());
    // With 40 lines to a page and 35 used, a block of 5 stays and one of 8 moves to the next page.
    // A block longer than a page also starts on a fresh one and is split by the loop below.
    if (block.lines.size() > room && !pages.back().empty()) {
      newPage(block.lines.front() == block.heading ? std::vector<QString>{} : heading);
    }
    for (size_t i = 0; i < block.lines.size(); ++i) {
      if (pages.back().size() >= perPage) {
        std::vector<QString> goingOn = heading;
        // The caption is repeated only once it has been placed, not when the break falls before it
        // or on it.
        if (block.caption >= 0 && i > static_cast<size_t>(block.caption))
          goingOn.push_back(continued(block.lines[static_cast<size_t>(block.caption)]));
        newPage(std::move(goingOn));
      }
      pages.back().push_back(block.lines[i]);
    }
  }
  return pages;
}

// The state must be the one the printer was built on: the loops below read the lineOnPage that
// PrintLine advances.
PrintOutcome PrintReportBody(QPainter& painter, LinePrinter& printer,
                             const std::vector<ReportBlock>& blocks, const PrintJobState& state,
                             const std::function<void()>& betweenLines) {
  const QFontMetrics metrics = painter.fontMetrics();
  const int width = painter.device()->width();
  std::vector<LaidBlock> laid;
  for (const ReportBlock& block : blocks) {
    LaidBlock wrapped{{}, QString::fromStdString(block.heading)};
    for (size_t i = 0; i < block.lines.size(); ++i) {
      if (static_cast<int>(i) == block.caption) wrapped.caption = int(wrapped.lines.size());
      for (QString& piece :
           WrapLine(ExpandTabs(QString::fromStdString(block.lines[i])), metrics, width)) {
        wrapped.lines.push_back(std::move(piece));
      }
    }
    laid.push_back(std::move(wrapped));
  }
  // The last two lines of each page hold a blank and the page's number; a page
  // too short for that gets none.
  const bool numbered = state.linesPerPage > kFooterLines;
  const size_t perPage = static_cast<size_t>(numbered ? state.linesPerPage - kFooterLines
                                                      : std::max(1, state.linesPerPage));
  const std::vector<std::vector<QString>> pages = LayOutPages(laid, perPage);
  const int pageCount = static_cast<int>(pages.size());
  int page = 0;
  const auto print = [&](const QString& text) {
    const PrintOutcome outcome = printer.PrintLine(text);
    if (outcome != PrintOutcome::Printed) return outcome;
    if (betweenLines) betweenLines();
    // A cancel ends the job at once: nothing more goes on the page.
    return state.userAborted ? PrintOutcome::Aborted : PrintOutcome::Printed;
  };
  for (const std::vector<QString>& lines : pages) {
    for (const QString& line : lines) {
      if (const PrintOutcome outcome = print(line); outcome != PrintOutcome::Printed) {
        return outcome;
      }
    }
    // The page is filled to its foot, which starts the next page at its top.
    while (state.lineOnPage < (numbered ? state.linesPerPage - 1 : state.linesPerPage) &&
           (numbered || &lines != &pages.back())) {
      if (const PrintOutcome outcome = print(QString()); outcome != PrintOutcome::Printed) {
        return outcome;
      }
    }
    if (numbered) {
      if (const PrintOutcome outcome = print(QString::fromStdString(PageFooter(++page, pageCount)));
          outcome != PrintOutcome::Printed) {
        return outcome;
      }
    }
  }
  return PrintOutcome::Printed;
}

bool RenderReportPdf(const Project& project, QByteArray& pdf, std::string& error,
                     const std::vector<std::string>& findings) {
  QBuffer file(&pdf);
  file.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // A4 less the margins is 180 mm wide, about 2126 dots at this resolution. It is set before the
    // measuring, which works in these dots.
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
        PrintReportBody(painter, printer, ReportBlocks(project, {ReportDate(), findings}), state);
    painter.end();
    // Nothing here sets userAborted, so a page that could not be started is the outcome left to
    // report.
    if (outcome != PrintOutcome::Printed) {
      error = Translate("Report", "cannot start a new page");
      return false;
    }
  }
  return true;
}

bool WriteReportPdf(const Project& project, const QString& path, std::string& error,
                    const std::vector<std::string>& findings) {
  // The whole PDF is made in memory first, so a report that fails to render leaves a file already
  // at the path as it was.
  QByteArray pdf;
  if (!RenderReportPdf(project, pdf, error, findings)) return false;
  const FileOutcome written =
      ReplaceFile(PathBytes(path), std::string_view(pdf.data(), pdf.size()));
  error = written.error;
  return written.ok;
}

}  // namespace kora
