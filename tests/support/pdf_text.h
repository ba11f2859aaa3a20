// The text of a PDF, page by page, as pdftotext reads it; and a report line
// in the same shape (runs of blanks and tabs as one blank) for comparing.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace kora::test {

inline QString Simplified(const QString& text) {
  return text.simplified();
}

// One entry per page; each page's lines simplified, empty lines dropped.
inline std::vector<QStringList> PdfPages(const QString& path) {
  QProcess process;
  process.start("pdftotext", {"-layout", path, "-"});
  process.waitForFinished(30000);
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  std::vector<QStringList> pages;
  QStringList pageTexts = text.split('\f');
  if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty()) pageTexts.removeLast();
  for (const QString& page : pageTexts) {
    QStringList lines;
    for (const QString& line : page.split('\n')) {
      if (!line.trimmed().isEmpty()) lines << Simplified(line);
    }
    pages.push_back(lines);
  }
  return pages;
}

// The non-empty report lines, simplified.
inline QStringList ReportLines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const auto& line : lines) {
    const QString simple = Simplified(QString::fromStdString(line));
    if (!simple.isEmpty()) out << simple;
  }
  return out;
}

}  // namespace kora::test
