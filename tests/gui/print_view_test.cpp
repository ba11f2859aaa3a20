/*
 * Checks how a project's report is laid out, printed to PDF, cancelled, and previewed. The print
 * job tests share a fixture that prints into a temporary directory, and the pages are read back as
 * text to compare them with the layout expected. Layout, tab and wrapping rules are tested on
 * small handmade input, without a printer. Jobs and previews keep control until they end, so a
 * zero-delay timer queued beforehand inspects or answers their dialog meanwhile; LastPrintJob then
 * tells how the job went.
 */
#include "print/print_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/workspace.h"
#include "pdf_text.h"
#include "print/project_report.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// Enough frames and segments for several pages.
Project LongProject() {
  ProjectBuilder builder;
  for (int g = 0; g < 6; ++g) {
    builder.group("GROUP" + std::to_string(g));
    for (int f = 0; f < 8; ++f) {
      // Gives 6 groups of 8 frames, 48 in all, with the names R0 to R7 coming back in each group.
      builder.receive("R" + std::to_string(f)).constHex("0102030405").array(10).skip(2);
    }
  }
  return builder.build();
}

// Printing goes to a PDF on A4, so neither an installed printer nor its paper decides the page
// breaks. The directory is declared before the printer and therefore outlives it, and its removal
// takes the PDF along.
class PrintJobTest : public ::testing::Test {
 protected:
  PrintJobTest() : printer(QPrinter::HighResolution) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    path = dir.filePath("job.pdf");
    printer.setOutputFileName(path);
  }
  // Looks for visible dialogs only, because a finished one may remain a child of the window until
  // its deferred deletion is carried out. Returns nullptr when no job is showing one.
  QDialog* AbortDialog() {
    for (auto* dialog : mainWindow.findChildren<QDialog*>()) {
      if (dialog->isVisible()) return dialog;
    }
    return nullptr;
  }

  QTemporaryDir dir;
  QString path;
  QPrinter printer;
  QWidget mainWindow;
  Workspace workspace;
};

TEST_F(PrintJobTest, PrintsTheReportWithPagesBrokenAtLinesPerPage) {
  workspace.project = LongProject();
  bool sawJob = false;
  // Runs while the job is going on, as the dialog exists only then; sawJob shows later that the
  // lambda got to its end.
  QTimer::singleShot(0, [&] {
    QDialog* dialog = AbortDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Kora Editor");
    EXPECT_NE(dialog->findChild<QLabel*>("printingLabel"), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("printingLabel")->text(), "Printing...");
    EXPECT_EQ(dialog->findChild<QPushButton*>("cancelButton")->text(), "Cancel");
    // The window is blocked for the length of the job. The dialog can still be used, since
    // disabling a widget doesn't disable child widgets that are windows.
    EXPECT_FALSE(mainWindow.isEnabled());
    sawJob = true;
  });
  EXPECT_TRUE(RunPrintJob(&mainWindow, workspace.project, printer));
  EXPECT_TRUE(sawJob);
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_EQ(AbortDialog(), nullptr);

  const PrintJobState& state = LastPrintJob();
  EXPECT_GT(state.lineHeight, 0);
  // The division drops the rest: a height of 1000 with lines of 30 gives 33 lines, and the 10 left
  // over stay empty.
  EXPECT_EQ(state.linesPerPage, printer.height() / state.lineHeight);

  // The expected pages are built from the same blocks and the same layout function the report has,
  // so this test is about the job putting them on paper; the layout rules have their own test
  // below.
  const auto blocks = ReportBlocks(workspace.project, {ReportDate()});
  ASSERT_EQ(ProjectReport(workspace.project, {ReportDate()}).at(3), "Date : " + ReportDate());
  // The last two lines of a page are a blank and the page number.
  const size_t perPage = static_cast<size_t>(state.linesPerPage) - 2;
  std::vector<LaidBlock> laid;
  for (const ReportBlock& block : blocks) {
    LaidBlock lines{{}, QString::fromStdString(block.heading), block.caption};
    for (const std::string& line : block.lines) lines.lines.push_back(QString::fromStdString(line));
    laid.push_back(std::move(lines));
  }
  const auto report = LayOutPages(laid, perPage);
  // With fewer pages, groups going on over a page break would hardly be tried.
  ASSERT_GE(report.size(), 3u) << "the long groups go on over pages";
  const auto pages = test::PdfPages(path);
  ASSERT_EQ(pages.size(), report.size());
  // Counts the page breaks and not the pages: the first page needs none, so a report of 3 pages
  // gives 2.
  EXPECT_EQ(state.pagesStarted, static_cast<int>(report.size()) - 1);
  // Each page holds exactly its laid-out lines, and its number.
  for (size_t k = 0; k < report.size(); ++k) {
    std::vector<std::string> lines;
    for (const QString& line : report[k]) lines.push_back(line.toStdString());
    EXPECT_LE(lines.size(), perPage);
    // The footer counts pages from 1 while k counts from 0, so the first of 3 pages must end with
    // PageFooter(1, 3).
    EXPECT_EQ(pages[k], test::ReportLines(lines)
                            << QString::fromStdString(PageFooter(int(k) + 1, int(report.size()))))
        << "page " << k;
  }
}

TEST_F(PrintJobTest, CancelEndsTheJobAndGivesTheWindowBackAtOnce) {
  workspace.project = LongProject();
  bool enabledAtOnce = false;
  QTimer::singleShot(0, [&] {
    QDialog* dialog = AbortDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    // Read right after the click, while RunPrintJob has not returned yet. This shows that
    // cancelling itself frees the window, not the end of the job.
    enabledAtOnce = mainWindow.isEnabled();
  });
  // A cancelled job still counts as a success in the result; only userAborted tells it apart.
  EXPECT_TRUE(RunPrintJob(&mainWindow, workspace.project, printer));
  EXPECT_TRUE(enabledAtOnce);
  EXPECT_TRUE(LastPrintJob().userAborted);
  EXPECT_TRUE(mainWindow.isEnabled());
  // The dialog is deleted through a posted event, and no event loop runs here to deliver it.
  // Without this call it would still be found among the window's children.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(mainWindow.findChildren<QDialog*>().isEmpty());
  // No further page after the cancel.
  const auto pages = test::PdfPages(path);
  // The uncancelled report has at least three pages. Here there is one, and it has fewer lines
  // than a full page holds, so the job stopped partway down it.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_LT(pages[0].size(), LastPrintJob().linesPerPage);
}

// Both ways of dismissing the dialog must act like its Cancel button. The rows share the window
// and the printer, so each has to leave them ready for the next job.
TEST_F(PrintJobTest, EscapeOrCloseInTheAbortDialogCancelsTheJob) {
  struct Case {
    const char* name;
    std::function<void(QDialog*)> dismiss;
  } const cases[] = {
      {"escape", [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
      {"close", [](QDialog* dialog) { dialog->close(); }},
  };
  for (const auto& c : cases) {
    workspace.project = LongProject();
    bool enabledAtOnce = false;
    QTimer::singleShot(0, [&] {
      QDialog* dialog = AbortDialog();
      ASSERT_NE(dialog, nullptr) << c.name;
      c.dismiss(dialog);
      enabledAtOnce = mainWindow.isEnabled();
    });
    EXPECT_TRUE(RunPrintJob(&mainWindow, workspace.project, printer)) << c.name;
    EXPECT_TRUE(enabledAtOnce) << c.name;
    EXPECT_TRUE(LastPrintJob().userAborted) << c.name;
    EXPECT_TRUE(mainWindow.isEnabled()) << c.name;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mainWindow.findChildren<QDialog*>().isEmpty()) << c.name;
  }
}

TEST_F(PrintJobTest, DocumentNameIsTheFileName) {
  workspace.project = ProjectBuilder().group("G").build();
  // Only the document name matters here, so the result is dropped on purpose. A project without a
  // file name must leave the name empty.
  static_cast<void>(RunPrintJob(&mainWindow, workspace.project, printer));
  EXPECT_EQ(printer.docName(), "");
  workspace.project.fileName = "plant.kor";
  static_cast<void>(RunPrintJob(&mainWindow, workspace.project, printer));
  EXPECT_EQ(printer.docName(), "plant.kor");
}

TEST_F(PrintJobTest, FailedStartIsReportedAndGivesTheWindowBack) {
  // The directories in this path don't exist, so the PDF can't be created and the job fails before
  // its first page.
  const QString unwritable = dir.filePath("missing/dir/job.pdf");
  printer.setOutputFileName(unwritable);
  const PrintResult result = RunPrintJob(&mainWindow, workspace.project, printer);
  EXPECT_EQ(result.failure, PrintFailure::NotStarted);
  const std::optional<Message> message = PrintFailureMessage(result);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->title, "Kora Editor");
  EXPECT_EQ(message->text, "[" + unwritable.toStdString() + "] cannot start the PDF");
  EXPECT_TRUE(mainWindow.isEnabled());
  // Checked without delivering deferred deletions first, unlike after a cancel: on a failed start
  // no dialog may be left when the call returns.
  EXPECT_TRUE(mainWindow.findChildren<QDialog*>().isEmpty());
  EXPECT_EQ(LastPrintJob().lineOnPage, 0) << "no line was output";
}

TEST_F(PrintJobTest, NoDefaultPrinterShowsNothing) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
  // PrintJob is given no printer, unlike RunPrintJob. With a default printer present it could go
  // further than this test means to, hence the skip above.
  EXPECT_FALSE(PrintJob(&mainWindow, workspace.project));
  EXPECT_TRUE(mainWindow.isEnabled());
  EXPECT_TRUE(mainWindow.findChildren<QDialog*>().isEmpty());
}

TEST(ReportLineTest, BlocksStayOnOnePageAndAPageThatGoesOnNamesWhatItGoesOnWith) {
  using Pages = std::vector<std::vector<QString>>;
  const LaidBlock blank{{""}};
  const auto group = [](const QString& name, std::vector<QString> frame) {
    std::vector<QString> lines = {name};
    lines.insert(lines.end(), frame.begin(), frame.end());
    return LaidBlock{lines, name, 1};
  };
  const auto frame = [](const QString& heading, std::vector<QString> lines) {
    return LaidBlock{std::move(lines), heading, 0};
  };
  // In the first row three of four lines are used, so the next frame's three don't fit; it moves
  // on whole, under "Group G (continued)". In the second, five lines can't fit on any page of
  // four: four are placed, then heading and caption are repeated above the fifth.
  struct Case {
    const char* name;
    std::vector<LaidBlock> blocks;
    size_t perPage;
    Pages pages;
  } const cases[] = {
      {"a frame that does not fit starts the next page",
       {group("Group G", {"  F1", "    a"}), frame("Group G", {"  F2", "    b", "    c"})},
       4,
       {{"Group G", "  F1", "    a"}, {"Group G (continued)", "  F2", "    b", "    c"}}},
      {"a frame longer than a page goes on under its caption",
       {frame("Group G", {"  F1", "    a", "    b", "    c", "    d"})},
       4,
       {{"  F1", "    a", "    b", "    c"}, {"Group G (continued)", "  F1 (continued)", "    d"}}},
      {"a group heading stays with its first frame",
       {LaidBlock{{"Groups : 2"}}, blank, group("Group G", {"  F1", "    a"})},
       4,
       {{"Groups : 2", ""}, {"Group G", "  F1", "    a"}}},
      {"no blank line opens a page",
       {LaidBlock{{"x", "y"}}, blank, LaidBlock{{"z", "w"}}},
       2,
       {{"x", "y"}, {"z", "w"}}},
      {"a page of one line", {frame("Group G", {"  F1", "    a"})}, 1, {{"  F1"}, {"    a"}}},
  };
  // The other rows are the edges. One heading, a blank and a group of three make five lines, so
  // the group moves whole and needs no "(continued)". A blank that would open a page is dropped.
  // With one line per page there is no room for repeated headings, so just the lines are placed.
  for (const Case& c : cases) EXPECT_EQ(LayOutPages(c.blocks, c.perPage), c.pages) << c.name;
}

TEST(ReportLineTest, TabsAlignAndLongLinesWrapWithinTheWidth) {
  // The colons line up at column 12: HEX ends at column 7 and gets five blanks, ARRAY ends at 9
  // and gets three.
  EXPECT_EQ(ExpandTabs("    HEX\t: 0D0A"), "    HEX     : 0D0A");
  EXPECT_EQ(ExpandTabs("    ARRAY\t: 10 byte"), "    ARRAY   : 10 byte");
  EXPECT_EQ(ExpandTabs("no tab"), "no tab");

  const QFontMetrics metrics(ReportFont());
  const QString line = "    ASCII   : " + QString(200, 'X');
  const int width = metrics.horizontalAdvance(QString(60, 'X'));
  const auto pieces = WrapLine(line, metrics, width);
  // The width holds 60 of the 200 X, so at least four pieces are needed whatever the prefix takes.
  ASSERT_GT(pieces.size(), 3u);
  QString joined = pieces[0];
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(metrics.horizontalAdvance(pieces[i]), width) << i;
    if (i > 0) {
      // Each piece after the first is indented by six blanks. They count towards the width, and
      // are cut off again before the pieces are joined and compared with the line.
      EXPECT_TRUE(pieces[i].startsWith("      X")) << i;
      joined += pieces[i].mid(6);
    }
  }
  EXPECT_EQ(joined, line) << "nothing lost in the wrapping";
  EXPECT_EQ(WrapLine("short", metrics, width), std::vector<QString>{"short"});
  // Words break at a blank, and no word is cut.
  const QString words = "  " + QString("word ").repeated(30).trimmed();
  QStringList wordsBack;
  for (const QString& piece : WrapLine(words, metrics, width)) {
    EXPECT_LE(metrics.horizontalAdvance(piece), width);
    // Taking off the indent leaves just the words. Joining the pieces with blanks gives the
    // original only if every break was at a blank: a word cut in two would come back with a gap in
    // it.
    wordsBack << piece.simplified();
  }
  EXPECT_GT(wordsBack.size(), 1);
  EXPECT_EQ(wordsBack.join(' '), words.simplified());
  // Nothing fits: the line is kept whole rather than lost.
  EXPECT_EQ(WrapLine("XYZ", metrics, 1).back().right(1), "Z");
}

TEST(PreviewTest, DrawsItsClientSizeAndThePages) {
  Workspace workspace;
  workspace.project = ProjectBuilder().group("G").receive("R").constHex("01").build();
  PreviewDialog dialog(nullptr, workspace.project);
  EXPECT_EQ(dialog.windowTitle(), "Preview");
  dialog.show();
  dialog.resize(300, 200);
  // Delivers the pending resize and paint events, so that the size text and the picture reflect
  // 300 by 200.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.SizeText(), "X : 300, Y : 200");
  const QImage image = dialog.grab().toImage();
  int dark = 0;
  for (int y = 10; y < 24; ++y) {
    // Adds 1 for each pixel darker than mid grey in the strip where the text belongs. Counting any
    // dark pixel keeps the test independent of the font.
    for (int x = 10; x < 100; ++x) dark += qGray(image.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 0) << "the size line is drawn at 10, 10";
  dialog.Pages()->updatePreview();
  EXPECT_EQ(dialog.Pages()->pageCount(), 1);
}

// The preview of File / Print Preview...: pages of a three-page report to move
// through, zoom, fit, one or two pages, and Export PDF from its toolbar.
TEST(PrintPreviewTest, OffersItsControlsOverTheReportsPages) {
  const Project project = LongProject();
  int exported = 0;
  int pageCount = 0;
  std::vector<int> pages;
  bool zoomedIn = false;
  // Both modes start at values other than those expected, so actions that do nothing, or a lambda
  // that never runs, fail the checks.
  QPrintPreviewWidget::ZoomMode fitted = QPrintPreviewWidget::CustomZoom;
  QPrintPreviewWidget::ViewMode facing = QPrintPreviewWidget::SinglePageView;
  QString title;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    // Finds an action by its exact text, including the & that marks a shortcut, and triggers it. A
    // missing one is recorded as a failure but doesn't stop the lambda, which must still reach
    // reject() to close the dialog.
    const auto press = [dialog](const QString& text) {
      for (QAction* action : dialog->findChildren<QAction*>()) {
        if (action->text() == text) {
          return action->trigger(), true;
        }
      }
      ADD_FAILURE() << "no action " << text.toStdString();
      return false;
    };
    pageCount = preview->pageCount();
    pages.push_back(preview->currentPage());
    press("Next page");
    pages.push_back(preview->currentPage());
    press("Last page");
    pages.push_back(preview->currentPage());
    press("Previous page");
    pages.push_back(preview->currentPage());
    // The zoom is the widget's own; the dialog must offer it.
    zoomedIn = press("Zoom in") && press("Zoom out");
    press("Fit page");
    fitted = preview->zoomMode();
    press("Show facing pages");
    facing = preview->viewMode();
    press("&Export PDF...");
    dialog->reject();
  });
  // Returns only after the lambda has closed the dialog. The callback stands for the export, so
  // the test can count that the toolbar asked for it once.
  ShowPrintPreview(nullptr, project, [&] { ++exported; });
  EXPECT_EQ(title, "Print Preview");
  // With three pages or more, the second page isn't the last one, so "Next page" and "Last page"
  // can be told apart. For three pages the sequence is 1, 2, 3, 2.
  ASSERT_GE(pageCount, 3);
  EXPECT_EQ(pages, (std::vector<int>{1, 2, pageCount, pageCount - 1}));
  EXPECT_TRUE(zoomedIn);
  EXPECT_EQ(fitted, QPrintPreviewWidget::FitInView);
  EXPECT_EQ(facing, QPrintPreviewWidget::FacingPagesView);
  EXPECT_EQ(exported, 1);
}

}  // namespace
}  // namespace kora
