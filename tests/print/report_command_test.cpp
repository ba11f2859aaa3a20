// kora report: a project file in, a PDF out whose text is the project report.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QFile>
#include <QTemporaryDir>

#include "image/project_file.h"
#include "pdf_text.h"
#include "print/project_report.h"
#include "project_builder.h"
#include "run_program.h"
#include "workbench/project_check.h"

namespace kora {
namespace {

using test::ProjectBuilder;
using test::RunKora;

// Builds a project long enough to spread over several pages and with exactly one finding, both of
// which the PDF test relies on. Adding another fault here would break its count of findings.
Project SampleProject() {
  BasicParameters parameters;
  parameters.ipAddress = {10, 1, 2, 3};
  parameters.gateway = {10, 1, 2, 254};
  parameters.hsStationNo = 12;
  parameters.ttl = 64;
  parameters.media = kKoraMedia10BT;
  ProjectBuilder builder;
  builder.parameters(parameters).group("BOILER", kAsciiConversionSet);
  // One constant byte, an array of 4 and a skip of 1 make 1 + 4 + 1 = 6, the "6byte" that the PDF
  // test looks for.
  builder.receive("TEMP").immediateResponse("ACK").area("%MW200").constHex("02").array(4).skip(1);
  builder.send("ACK", true).area("%MW300").constAscii("OK[CR][LF]");
  // A response that does not exist: the check's finding ends the report.
  builder.receive("L").immediateResponse("N").constHex("03");
  // Four groups of ten frames add 40 frames, the bulk that pushes the report to three pages or
  // more and makes groups run across page breaks.
  for (int g = 0; g < 4; ++g) {
    builder.group("LINE" + std::to_string(g));
    for (int f = 0; f < 10; ++f) {
      builder.send("S" + std::to_string(f)).constHex("A1B2C3D4E5F6").array(0xFFFF);
    }
  }
  return builder.build();
}

// Returns false if the project gives no bytes or the file can't be written. The && matters: bytes
// is dereferenced only once it is known to hold a value. The error text is dropped, so a failing
// test shows only that writing failed.
bool WriteKor(Project& project, const QString& path) {
  RecordingPrompter prompter;
  const auto bytes = ProjectFileBytes(project, prompter);
  std::string error;
  return bytes && WriteFileAtomically(path.toStdString(), *bytes, error);
}

// Runs the program on a saved project, reads the text back out of the PDF, and compares it with
// the report computed in this process from the same project.
TEST(ReportCommandTest, PdfHoldsEveryLineOfTheReport) {
  QTemporaryDir dir;
  Project project = SampleProject();
  const QString kor = dir.filePath("sample.kor");
  ASSERT_TRUE(WriteKor(project, kor));
  const QString pdf = dir.filePath("sample.pdf");
  const auto result = RunKora({"report", kor.toStdString(), "-o", pdf.toStdString()});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  // The project in memory was never loaded from disk, so it gets by hand the name and path that
  // the program takes from the file it opens. Without them the File line would differ.
  project.fileName = "sample.kor";
  project.filePath = kor.toStdString();
  const std::vector<std::string> findings = FindingTexts(project);
  ASSERT_EQ(findings.size(), 1u);
  const std::vector<ReportBlock> blocks = ReportBlocks(project, {ReportDate(), findings});
  // A page may begin only where a block begins: no frame is split.
  QStringList starts;
  // The first line of each block goes through ReportLines, as the expected text does further down,
  // so that it has the same spacing as lines read from the PDF. "  Media : 10B-T", for example, is
  // looked for as "Media : 10B-T".
  for (const ReportBlock& block : blocks) starts << test::ReportLines({block.lines.front()});
  QStringList printed;
  const auto pages = test::PdfPages(pdf);
  EXPECT_GE(pages.size(), 3u);
  // Each page is stripped of what paging added, the footer and any continued heading, and the rest
  // is collected in printed. What remains must be the report without gaps or repeats.
  for (size_t k = 0; k < pages.size(); ++k) {
    ASSERT_FALSE(pages[k].isEmpty());
    EXPECT_EQ(pages[k].last(), QString::fromStdString(PageFooter(int(k) + 1, int(pages.size()))));
    // A page that goes on with a group names it again first.
    QStringList body = pages[k].mid(0, pages[k].size() - 1);
    if (!body.isEmpty() && body.first().endsWith(" (continued)")) {
      EXPECT_GT(k, 0u);
      // The group named must be the last one whose heading was already printed. takeFirst also
      // removes the line, since the report itself has no such heading and the final comparison
      // would fail on it.
      EXPECT_EQ(printed.filter(QRegularExpression("^Group ")).last() + " (continued)",
                body.takeFirst());
    }
    // A page holding only a footer, or only a footer and a continued heading, fails here.
    ASSERT_FALSE(body.isEmpty());
    // The first page follows no break, so the rule is checked from the second page on.
    if (k > 0)
      EXPECT_TRUE(starts.contains(body.first()))
          << "page " << k + 1 << ": " << body.first().toStdString();
    printed << body;
  }
  const QStringList expected = test::ReportLines(ProjectReport(project, {ReportDate(), findings}));
  // Joining the lines compares their order and number too, and a failure prints both texts in
  // full.
  EXPECT_EQ(printed.join('\n').toStdString(), expected.join('\n').toStdString());
  // Both sides of the comparison above come from the same report code, so a few lines are also
  // spelled out literally.
  EXPECT_TRUE(printed.contains("File : " + kor));
  EXPECT_TRUE(printed.contains("Media : 10B-T"));
  EXPECT_TRUE(printed.contains("Connection Waiting Time-Out : 20 s"));
  EXPECT_TRUE(printed.contains("Receive, 6byte ,Immediate Response:ACK, Receiving Area:%MW200"));
  EXPECT_TRUE(printed.contains("ASCII : OK[CR][LF] (HEX 4F4B0D0A)"));
}

// The command speaks English; --lang chooses the language of the pages alone.
TEST(ReportCommandTest, LangChoosesTheLanguageOfThePages) {
  QTemporaryDir dir;
  Project project = SampleProject();
  const QString kor = dir.filePath("sample.kor");
  ASSERT_TRUE(WriteKor(project, kor));
  // Each case needs one heading on the first page and one text that may stand on no page. "KO" and
  // "ko" together show that letter case in the option doesn't matter.
  struct Case {
    const char* name;
    const char* lang;
    const char* basicHeading;
    const char* notShown;  // a text of the other language, or a label given twice
  } const cases[] = {
      {"English", "en", "Basic Parameters", "기본"},
      {"Korean", "KO", "기본 파라미터", "Image Size"},
      {"KoreanFrameSizes", "ko", "기본 파라미터", "바이트:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes its own PDF, so a run that wrote nothing can't be hidden by the previous
    // one's file.
    const QString pdf = dir.filePath(QString("report-%1.pdf").arg(c.name));
    const auto result =
        RunKora({"report", kor.toStdString(), "--lang", c.lang, "-o", pdf.toStdString()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto pages = test::PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(pages.front().contains(QString::fromUtf8(c.basicHeading)))
        << pages.front().join('|').toStdString();
    // filter matches substrings, so the unwanted text is found inside longer lines as well.
    for (const QStringList& page : pages) {
      EXPECT_TRUE(page.filter(QString::fromUtf8(c.notShown)).isEmpty())
          << page.filter(QString::fromUtf8(c.notShown)).join('|').toStdString();
    }
  }
  // An unknown language counts as a usage error: exit code 2, with the option named in the error
  // output.
  const auto refused = RunKora({"report", kor.toStdString(), "--lang", "fr", "-o", "x.pdf"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--lang"), std::string::npos) << refused.err;
}

TEST(ReportCommandTest, RefusalsLeaveNoFile) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("out.pdf");
  const std::string pdfPath = pdf.toStdString();
  // This file exists and can be read but isn't a project, which gives exit code 1. Wrong arguments
  // and a missing file give 2.
  QFile bad(dir.filePath("bad.kor"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a project file at all, not even close to one");
  bad.close();
  const std::string badPath = bad.fileName().toStdString();
  const std::string none = dir.filePath("none.kor").toStdString();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {"no output named", {"report", badPath}, 2},
      {"missing file", {"report", none, "-o", pdfPath}, 2},
      {"not a project", {"report", badPath, "-o", pdfPath}, 1},
      {"two files", {"report", "a.kor", "b.kor", "-o", pdfPath}, 2},
  };
  // The cases share one output path, so a PDF left by one of them would fail the later ones too.
  for (const auto& c : cases) {
    const auto result = RunKora(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
    EXPECT_FALSE(QFile::exists(pdf)) << c.name;
  }
}

}  // namespace
}  // namespace kora
