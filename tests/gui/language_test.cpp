// The editor in English and in Korean: the session's language, the texts each
// gives, and every dialog laid out with no text cut, at any scale factor.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>

#include "app/about_dialog.h"
#include "app/basic_parameters_dialog.h"
#include "app/edit_group_dialog.h"
#include "app_gui_support.h"
#include "editor/frame_editor_dialog.h"
#include "image/project_diff.h"
#include "link/clock.h"
#include "link/settings_file.h"
#include "link/transfer_session.h"
#include "model/frame_info.h"
#include "model/i18n.h"
#include "online/com_port_dialog.h"
#include "online/differences_dialog.h"
#include "online/line_messages.h"
#include "online/select_cpu_dialog.h"
#include "online/transfer_dialog.h"
#include "online/transfer_progress_dialog.h"
#include "pdf_text.h"
#include "print/print_view.h"
#include "print/project_report.h"
#include "print/report_painter.h"
#include "project_builder.h"
#include "remote/remote_exchange.h"
#include "remote/remote_setting_dialog.h"
#include "ui_printing.h"
#include "workbench/check_project_dialog.h"
#include "workbench/emulate_module_dialog.h"
#include "workbench/frame_matcher.h"
#include "workbench/message_text.h"
#include "workbench/project_check.h"
#include "workbench/test_frames_dialog.h"

namespace kora {
namespace {

// Leaves the test program as it found it: no translator installed.
class LanguageTest : public ::testing::Test {
 protected:
  // Installs the English or Korean translators, then checks what the editor says and whether its
  // windows have room for it. The install comes before a window or dialog is built, because a
  // window keeps the language it started with. Layout tests draw their dialogs from one table,
  // kDialogs, and give each a new Fixture holding the objects it works on. CutTexts and
  // ScreenMisfit return an empty text when everything fits and otherwise name what does not, so a
  // failed comparison with "" explains itself. Translators belong to the whole application, hence
  // the return to English after a test.
  void TearDown() override { InstallTranslators(Language::English); }
};

// Titles come in menu bar order and keep their & marks, so a changed shortcut letter fails the
// comparison as well.
QStringList MenuTitles(const QMainWindow& window) {
  QStringList titles;
  for (const QAction* action : window.menuBar()->actions()) titles << action->text();
  return titles;
}

// The remote setting's own messages read the same in both languages.
void ExpectRemoteMessagesAsTheModuleTool() {
  // The remaining seven bytes are zero. Although the answer starts with 0x15, it is expected to be
  // reported as damaged data and not as an error code.
  const uint8_t damaged[8] = {0x15};
  const auto refusal = LinkFaultMessage(CheckRemoteAnswer(damaged, sizeof damaged));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->title, "통신 에러");
  EXPECT_EQ(refusal->text, "손상된 데이타입니다!");
  uint8_t nak[8] = {0x06, 0, 0, 0, 0x03};
  // The last byte is the sum of those before it, 0x06 + 0x03 = 0x09. The answer then counts as
  // whole, and the message gives the 0x03 from index 4 as its error code.
  nak[7] = 0x06 + 0x03;
  EXPECT_EQ(LinkFaultMessage(CheckRemoteAnswer(nak, sizeof nak))->text,
            "Error Code 0x03가 수신 되었습니다.");
}

// Run once under LANG=C and once under LANG=ko_KR.UTF-8 (see app.cmake), with
// KORA_EXPECT_LANGUAGE naming the language the session gives.
TEST_F(LanguageTest, FollowsTheSession) {
  const QByteArray expected = qgetenv("KORA_EXPECT_LANGUAGE");
  // GTEST_SKIP returns from the test, so a run without the variable counts as skipped and not as
  // failed.
  if (expected.isEmpty()) GTEST_SKIP() << "run by CTest with a session language";
  // System is a request; the return value is the language it led to, and that value selects the
  // texts expected below.
  const Language language = InstallTranslators(Language::System);
  EXPECT_EQ(LanguageKey(language), expected.toStdString());
  test::TestWindow t;
  if (language == Language::English) {
    EXPECT_EQ(MenuTitles(*t.window),
              (QStringList{"&File", "&Edit", "O&nline", "&Tools", "&Option", "&Help"}));
    EXPECT_EQ(Translate("Link", "Completed."), "Completed.");
    EXPECT_EQ(AddRowText(), kAddRowText);
  } else {
    EXPECT_EQ(MenuTitles(*t.window), (QStringList{"파일(&F)", "편집(&E)", "온라인(&N)", "도구(&T)",
                                                  "옵션(&O)", "도움말(&H)"}));
  }
  ExpectRemoteMessagesAsTheModuleTool();
}

TEST_F(LanguageTest, OptionLanguageIsKeptForTheNextStart) {
  test::TestWindow t;
  auto* menu = t.window->findChild<QMenu*>("languageMenu");
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (const QAction* action : menu->actions()) entries << action->text();
  // The Korean entry is written in Korean even in an English window, so its reader can find it
  // there.
  ASSERT_EQ(entries, (QStringList{"&System", "&English", "한국어(&K)"}));
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  menu->actions()[2]->trigger();
  // Read back from the settings file, not from the window: the choice must already be stored once
  // the entry is triggered.
  EXPECT_EQ(ReadLanguage(t.SettingsPath()), Language::Korean);
  EXPECT_EQ(t.Messages(), std::vector<std::string>{"The language changes at the next start."});
  // The window speaks as it started until then.
  EXPECT_EQ(MenuTitles(*t.window).first(), "&File");
}

TEST_F(LanguageTest, KoreanReachesTheMessagesTheReportAndQtsOwnButtons) {
  ASSERT_EQ(InstallTranslators(Language::Korean), Language::Korean);
  EXPECT_EQ(Translate("Link", "Completed."), "완료되었습니다.");
  // Arguments go in by number, not by position: the Korean text puts the page count, %2, ahead of
  // the page, %1, so {"1", "3"} puts the 3 first.
  EXPECT_EQ(Fill(Translate("Report", "Page %1 of %2"), {"1", "3"}), "3쪽 중 1쪽");
  const Project project = test::ProjectBuilder().group("G").send("S").constHex("01").build();
  EXPECT_EQ(DescribeFrame(*project.groups[0].frames[0], 0).caption, "프레임 정보[00:S]");
  // Qt's own texts, from qtbase_ko.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "취소");
  ExpectRemoteMessagesAsTheModuleTool();

  // Back to English, every text is the program's own again.
  ASSERT_EQ(InstallTranslators(Language::English), Language::English);
  EXPECT_EQ(Translate("Link", "Completed."), "Completed.");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

// What the workbench, the compare and the report tell in words is Korean in a
// Korean editor, as whole sentences; kora, with no translator, keeps English.
TEST_F(LanguageTest, DiagnosticsSpeakTheEditorsLanguage) {
  // ACK is marked as an immediate response, yet R does not name it. That mismatch produces the
  // finding expected in the table below.
  test::ProjectBuilder builder;
  builder.group("G")
      .receive("R")
      .area("%MB10")
      .constHex("02")
      .array(2)
      .send("ACK", true)
      .constHex("06");
  const Project project = builder.build();
  // Placing ERR ahead of ACK makes two differences at once: ERR is new in slot 01, and ACK slides
  // from slot 01 to 02. With the ttl set below they give the three lines that difference(0) to
  // difference(2) read, in that order.
  Project moved = test::ProjectBuilder()
                      .group("G")
                      .receive("R")
                      .area("%MB10")
                      .constHex("02")
                      .array(2)
                      .receive("ERR")
                      .constHex("15")
                      .send("ACK", true)
                      .constHex("06")
                      .build();
  moved.parameters.ttl = 64;
  // An empty list gives an empty text, so a missing message shows up as a failed comparison under
  // the case's name; front() on an empty vector would be undefined.
  const auto firstLine = [](const std::vector<std::string>& lines) {
    return lines.empty() ? std::string() : lines.front();
  };
  const auto closest = [&] {
    const FrameMatcher matcher(project);
    // R begins with the constant 02. The 03 in its place makes R fail at offset 0, which is the
    // detail the "closest" text must report.
    const std::vector<uint8_t> message = {0x03, 0x01, 0x02};
    return firstLine(ResultLines(matcher.Match(message)));
  };
  // Three digits cannot pair up into bytes, so parsing fails and fills error. The parsed result is
  // dropped, since the wording alone is under test.
  const auto hexError = [] {
    std::string error;
    (void)ParseMessageText("123", MessageNotation::Hex, error);
    return error;
  };
  const auto difference = [&](size_t index) {
    const auto lines = DifferenceLines(ProjectDifferences(project, moved, "A", "B"));
    return index < lines.size() ? lines[index] : std::string();
  };
  // The report of a project without findings ends with the last frame's bytes.
  const auto reportLine = [&](bool last) {
    const auto lines = ProjectReport(project);
    // The time-out line is picked by its fixed place in the report, index 16. A line added or
    // removed before it shifts the index; at() throws if the report is shorter.
    return last ? lines.back() : lines.at(16);
  };
  struct Case {
    const char* name;
    // A function and not a finished string: it runs again after each install below and so gives
    // its text in the language of that moment. A stored string would stay in the language in force
    // when the table was built.
    std::function<std::string()> text;
    const char* english;
    const char* korean;
  } const cases[] = {
      {"no frame matches", closest,
       "no frame matches; closest: G / R (Receive): segment 1 CONST: the byte at offset 0 is 03, "
       "the frame has 02",
       "맞는 프레임이 없습니다. 가장 가까운 프레임: G / R (수신): 세그먼트 1 CONST: 오프셋 0의 "
       "바이트가 03이지만 프레임은 02입니다"},
      {"a message that does not read", hexError, "an odd number of HEX digits",
       "HEX 숫자의 개수가 홀수입니다"},
      {"a parameter", [&] { return difference(0); }, "parameters.ttl: 50 -> 64",
       "기본 파라미터 TTL: 50 -> 64"},
      {"a frame added", [&] { return difference(1); }, "group \"G\", frame 01 ERR: only in B",
       "그룹 \"G\", 프레임 01 ERR: B에만 있음"},
      {"a frame moved", [&] { return difference(2); },
       "group \"G\", frame ACK: moved from slot 01 to 02",
       "그룹 \"G\", 프레임 ACK: 슬롯 01에서 02(으)로 옮겨짐"},
      {"a finding", [&] { return firstLine(FindingTexts(project)); },
       "group \"G\": Send frame \"ACK\" is for immediate response sending, but no Receive frame "
       "names it",
       "그룹 \"G\": 송신 프레임 \"ACK\"는 즉시 응답 송신용이지만 이를 지정한 수신 프레임이 "
       "없습니다"},
      {"the frame information at start",
       [&] { return DescribeSelection(project, Selection{}).caption; }, "Frame Information",
       "프레임 정보"},
      {"the report's frame bytes", [&] { return reportLine(true); }, "  G 01:ACK : 1 = 1 bytes",
       "  G 01:ACK : 1 = 1 바이트"},
      {"the report's time-out", [&] { return reportLine(false); }, "  Rx Waiting Time-Out : 5 s",
       "  수신 대기 타임아웃 : 5초"},
  };
  for (Language language : {Language::English, Language::Korean}) {
    InstallTranslators(language);
    for (const Case& c : cases) {
      EXPECT_EQ(c.text(), language == Language::Korean ? c.korean : c.english)
          << c.name << (language == Language::Korean ? " (Korean)" : " (English)");
    }
  }
}

// The report printed from a Korean editor is Korean, and its Hangul is drawn
// in a font that has it: pdftotext reads the characters back.
TEST_F(LanguageTest, KoreanReportPdfHoldsItsHangul) {
  InstallTranslators(Language::Korean);
  // The directory and the PDF in it are deleted when dir goes out of scope, so the pages are read
  // back within the test.
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  std::string error;
  // One group with a single one-byte frame keeps the report to one page, as the "1쪽 중 1쪽" expected
  // below requires.
  const Project project = test::ProjectBuilder().group("LINE1").send("S").constHex("01").build();
  ASSERT_TRUE(WriteReportPdf(project, path, error)) << error;
  const std::vector<QStringList> pages = test::PdfPages(path);
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(pages[0].contains("기본 파라미터")) << pages[0].join('\n').toStdString();
  EXPECT_TRUE(pages[0].contains("1쪽 중 1쪽")) << pages[0].join('\n').toStdString();
}

// The width that a control's text takes, beside its check mark or inside its
// button frame; 0 for a control whose text wraps.
int NeededWidth(const QWidget* widget) {
  const QFontMetrics metrics(widget->font());
  // Removes each & that has no other & after it, as such a mark is not drawn: "&File" becomes
  // "File", and "A && B" becomes "A & B". The text is taken by value because remove() changes it
  // in place.
  const auto plain = [](QString text) { return text.remove(QRegularExpression("&(?!&)")); };
  const QStyle* style = widget->style();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    if (label->wordWrap() || label->text().isEmpty()) return 0;
    return metrics.horizontalAdvance(plain(label->text())) + 2 * label->margin();
  }
  // Both kinds derive from QAbstractButton, which makes the static_cast below valid. The text
  // shares the width with the indicator and the gap after it, so all three are added up.
  if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
    const auto* button = static_cast<const QAbstractButton*>(widget);
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget) +
           metrics.horizontalAdvance(plain(button->text()));
  }
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    // Counts the text without the button's padding: a button is reported once its text is wider
    // than the whole button.
    return metrics.horizontalAdvance(plain(button->text()));
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
    return metrics.horizontalAdvance(plain(box->title()));
  }
  // Other kinds of widget ask for nothing. A width cannot be less than 0, so CutTexts passes over
  // them.
  return 0;
}

// The height of a one-line label's text in the fonts that draw it: a Hangul
// fallback font may stand taller than the Latin one.
int NeededHeight(const QWidget* widget) {
  const auto* label = qobject_cast<const QLabel*>(widget);
  if (label == nullptr || label->wordWrap() || label->text().isEmpty()) return 0;
  // QFontMetrics would answer for the label's own font alone. Laying the text out brings in the
  // fallback fonts that its characters need.
  QTextLayout layout(label->text(), label->font());
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  // The line was given no width, so it is endLayout() that fits the whole text onto it. Its height
  // can be read only after this.
  layout.endLayout();
  return static_cast<int>(std::ceil(line.height()));
}

// "name "text" needs N px, has M" for each shown control whose text is cut.
QStringList CutTexts(QWidget& dialog) {
  QStringList cut;
  for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
    // Asks whether the control would show once the dialog does. Controls hidden within the dialog
    // are left out, since their size need not have been set by a layout.
    if (!widget->isVisibleTo(&dialog)) continue;
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const auto* label = qobject_cast<const QLabel*>(widget);
    const QString text = button ? button->text() : label ? label->text() : QString();
    // An exact fit passes: 80 needed in 80 is not cut, 81 is. Width and height are tested apart,
    // so one control can be listed twice.
    if (const int needed = NeededWidth(widget); needed > widget->width()) {
      cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                 .arg(widget->objectName(), text)
                 .arg(needed)
                 .arg(widget->width());
    }
    if (const int needed = NeededHeight(widget); needed > widget->height()) {
      cut << QStringLiteral("%1 \"%2\" needs %3 px high, has %4")
                 .arg(widget->objectName(), text)
                 .arg(needed)
                 .arg(widget->height());
    }
  }
  return cut;
}

// What the dialogs of one test work on. Members are initialized in the order declared, so prompter
// must stay ahead of events, which is built from it. The project's one group holds REQUEST in slot
// 0 and ANSWER in slot 1, and the frame editor cases select them by these numbers. Tests declare
// the Fixture before the dialog, so that it is destroyed after it.
struct Fixture {
  Project project = test::ProjectBuilder()
                        .group("LINE1")
                        .receive("REQUEST")
                        .immediateResponse("ANSWER")
                        .area("%MB100")
                        .constHex("0502")
                        .send("ANSWER", true)
                        .area("%MB200")
                        .array(20)
                        .build();
  Selection selection;
  RecordingPrompter prompter;
  PromptedLine events{prompter};
  CpuConnection cpu;
  TransferSession session;
  SteadyClock clock;
};

// Holds a way to open the dialog, not the dialog itself: parameters are made when the tests are
// registered, while open runs in the test body, with the language installed and that test's
// Fixture at hand.
struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<QDialog>(Fixture&)> open;
};

// GoogleTest finds this overload by the argument's type and prints the name; without it, a
// parameter of this type would appear as raw bytes.
void PrintTo(const DialogCase& dialogCase, std::ostream* out) {
  *out << dialogCase.name;
}

// An entry added here goes through the cut text, screen and Tab tests alike. Its name becomes part
// of the test names, so it must be unique and made of letters, digits or underscores.
const DialogCase kDialogs[] = {
    {"About", [](Fixture&) { return std::make_unique<AboutDialog>(nullptr); }},
    {"LinkType",
     [](Fixture&) { return std::make_unique<LinkTypeDialog>(nullptr, LinkType::Korax); }},
    {"EditGroup",
     [](Fixture& f) {
       // The constructor learns what to edit from the selection, so group and operation are set
       // before the dialog is made.
       f.selection.selectedGroup = 0;
       f.selection.operation = EditOperation::EditGroup;
       return std::make_unique<EditGroupDialog>(nullptr, f.project, f.selection, f.prompter);
     }},
    {"BasicParameters",
     [](Fixture& f) {
       return std::make_unique<BasicParametersDialog>(nullptr, f.project, f.prompter);
     }},
    {"FrameEditorReceive",
     [](Fixture& f) {
       f.selection.selectedGroup = 0;
       f.selection.selectedSlot = 0;
       f.selection.operation = EditOperation::EditReceiveFrame;
       return std::make_unique<FrameEditorDialog>(f.project, f.selection, f.prompter);
     }},
    {"FrameEditorSend",
     [](Fixture& f) {
       f.selection.selectedGroup = 0;
       // Slot 1 is ANSWER, the Send frame, in keeping with EditSendFrame; the case above pairs
       // slot 0, REQUEST, with EditReceiveFrame.
       f.selection.selectedSlot = 1;
       f.selection.operation = EditOperation::EditSendFrame;
       return std::make_unique<FrameEditorDialog>(f.project, f.selection, f.prompter);
     }},
    {"ComPort",
     [](Fixture& f) {
       // The device list is passed in, so the entry to be laid out does not depend on the ports of
       // the machine that runs the test.
       return std::make_unique<ComPortDialog>(
           nullptr, f.cpu, std::vector<SerialDevice>{{"/dev/ttyUSB0", "FT232R USB UART"}},
           f.prompter);
     }},
    {"SelectCpu",
     [](Fixture&) { return std::make_unique<SelectCpuDialog>(nullptr, CpuMode::RedundancyA); }},
    {"TransferWrite",
     [](Fixture& f) {
       return std::make_unique<TransferDialog>(nullptr, TransferAction::Write, TransferTarget{},
                                               f.session, f.prompter);
     }},
    {"TransferRead",
     [](Fixture& f) {
       return std::make_unique<TransferDialog>(nullptr, TransferAction::Read, TransferTarget{},
                                               f.session, f.prompter);
     }},
    {"TransferCompare",
     [](Fixture& f) {
       return std::make_unique<TransferDialog>(nullptr, TransferAction::Compare, TransferTarget{},
                                               f.session, f.prompter);
     }},
    {"TransferProgress",
     [](Fixture& f) {
       auto dialog = std::make_unique<TransferProgressDialog>(nullptr, f.session);
       dialog->BlocksBegin(true);
       return dialog;
     }},
    {"RemoteSetting",
     [](Fixture& f) {
       // The port factory gives back an empty pointer, so it opens no serial port.
       return std::make_unique<RemoteSettingDialog>(
           nullptr, f.cpu, f.prompter, f.events, [] { return std::unique_ptr<Port>(); }, f.clock);
     }},
    {"EmulateModule",
     [](Fixture& f) {
       return std::make_unique<EmulateModuleDialog>(nullptr, f.project, f.prompter,
                                                    [](int, int) {});
     }},
    {"Printing",
     [](Fixture&) {
       auto dialog = std::make_unique<QDialog>();
       Ui::PrintingDialog ui;
       // setupUi makes the form's widgets children of the dialog. They live on with it after the
       // local ui object is gone.
       ui.setupUi(dialog.get());
       return dialog;
     }},
    {"Preview", [](Fixture& f) { return std::make_unique<PreviewDialog>(nullptr, f.project); }},
    {"TestFrames",
     [](Fixture& f) {
       return std::make_unique<TestFramesDialog>(nullptr, f.project, f.prompter, [](int, int) {});
     }},
    {"CheckProject",
     [](Fixture& f) { return std::make_unique<CheckProjectDialog>(nullptr, f.project); }},
};

class DialogFitTest : public ::testing::TestWithParam<std::tuple<Language, DialogCase>> {
 protected:
  // This class does not derive from LanguageTest, so it needs its own return to English after the
  // Korean parameters.
  void TearDown() override { InstallTranslators(Language::English); }
};

TEST_P(DialogFitTest, NoTextIsCut) {
  const auto& [language, dialogCase] = GetParam();
  InstallTranslators(language);
  Fixture fixture;
  std::unique_ptr<QDialog> dialog = dialogCase.open(fixture);
  dialog->show();
  // Layouts and resizes otherwise wait for the event loop. Activating the layout and then
  // processing events gives the controls their final sizes before they are measured.
  if (dialog->layout()) dialog->layout()->activate();
  QApplication::processEvents();
  EXPECT_EQ(CutTexts(*dialog).join('\n').toStdString(), "")
      << "at QT_SCALE_FACTOR=" << qgetenv("QT_SCALE_FACTOR").toStdString();
}

// Tab goes through a dialog's controls as they are read, by rows or by
// columns: it never steps back to the left within a row (controls that
// overlap in height), nor up and to the left at once.
// The order does not change with the language, so English alone is tried.
class DialogTabTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogTabTest, TabFollowsTheVisualOrder) {
  InstallTranslators(Language::English);
  Fixture fixture;
  std::unique_ptr<QDialog> dialog = GetParam().open(fixture);
  dialog->show();
  if (dialog->layout()) dialog->layout()->activate();
  QApplication::processEvents();
  QList<QWidget*> chain;
  // The focus chain is a ring through the dialog itself, so the walk starts just after it and ends
  // on coming back to it.
  for (QWidget* w = dialog->nextInFocusChain(); w != dialog.get(); w = w->nextInFocusChain()) {
    // Keeps the controls where Tab can stop. Testing the bit admits policies that include
    // TabFocus, such as StrongFocus, and leaves out ClickFocus.
    if (w->isVisibleTo(dialog.get()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      chain << w;
    }
  }
  QStringList wrong;
  for (int i = 1; i < chain.size(); ++i) {
    // A widget's own position is relative to its parent. Mapping both to the dialog lets controls
    // in different group boxes be compared.
    const QRect a(chain[i - 1]->mapTo(dialog.get(), QPoint()), chain[i - 1]->size());
    const QRect b(chain[i]->mapTo(dialog.get(), QPoint()), chain[i]->size());
    // Two controls share a row when their heights overlap, even without lining up: one from 10 to
    // 30 and one from 25 to 45 do, one from 40 to 60 does not share a row with the first.
    const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
    // Within a row any step to the left is wrong. Between rows it takes both up and left: from
    // (200, 100) to (20, 40) is wrong, while (300, 10) is the top of the next column and (20, 140)
    // the start of the next row.
    const bool back = sameRow ? b.left() < a.left() : b.top() < a.top() && b.left() < a.left();
    if (back) wrong << chain[i - 1]->objectName() + " -> " + chain[i]->objectName();
  }
  EXPECT_EQ(wrong.join(", ").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogTabTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

// What keeps the window from fitting the available screen with room for its
// title bar: its least size, or the size it opens at.
QString ScreenMisfit(QWidget& window) {
  window.show();
  if (window.layout()) window.layout()->activate();
  QApplication::processEvents();
  const QRect screen = window.screen()->availableGeometry();
  // windowHandle() is null until the native window exists, so show() has to come first.
  const QSize least = window.windowHandle()->minimumSize();
  QStringList misfits;
  // Multiplying before dividing matters with integers, as 9 / 10 alone is 0. On an available area
  // of 640x360 the least size may be up to 576x324.
  if (least.height() > screen.height() * 9 / 10 || least.width() > screen.width() * 9 / 10)
    misfits << QStringLiteral("least size %1x%2").arg(least.width()).arg(least.height());
  // The height keeps a tenth free here too, but the opening width may fill the screen, as a title
  // bar above the window takes height and not width.
  if (window.height() > screen.height() * 9 / 10 || window.width() > screen.width())
    misfits << QStringLiteral("opens at %1x%2").arg(window.width()).arg(window.height());
  if (misfits.isEmpty()) return {};
  return misfits.join(", ") +
         QStringLiteral(" on a screen of %1x%2").arg(screen.width()).arg(screen.height());
}

// Run with a small screen at scale 2 (see app.cmake).
TEST_P(DialogFitTest, FitsTheScreen) {
  const auto& [language, dialogCase] = GetParam();
  InstallTranslators(language);
  Fixture fixture;
  std::unique_ptr<QDialog> dialog = dialogCase.open(fixture);
  EXPECT_EQ(ScreenMisfit(*dialog).toStdString(), "");
}

// Combine runs each dialog in both languages. The test name joins the language's key and the
// dialog's name, which keeps the two runs of a dialog apart.
INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogFitTest,
                         ::testing::Combine(::testing::Values(Language::English, Language::Korean),
                                            ::testing::ValuesIn(kDialogs)),
                         [](const auto& info) {
                           return LanguageKey(std::get<0>(info.param)) +
                                  std::get<1>(info.param).name;
                         });

TEST_F(LanguageTest, TheMainWindowAndTheDialogsItRunsFitTheScreen) {
  for (const Language language : {Language::English, Language::Korean}) {
    InstallTranslators(language);
    test::TestWindow t;
    t.Load(test::ProjectBuilder().group("LINE1").receive("R").constHex("01").build());
    EXPECT_EQ(ScreenMisfit(*t.window).toStdString(), "") << LanguageKey(language);
    // Starts out as a failure text: if the timer's function never finds a dialog, the comparison
    // with "" below still fails.
    QString differences = "not shown";
    // Set before ShowDifferences, which blocks while its dialog is open; the timer then fires
    // inside that dialog's event loop and can measure it.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      differences = dialog ? ScreenMisfit(*dialog) : QStringLiteral("not shown");
      // Rejected whether it fits or not. Left open, the dialog would keep ShowDifferences from
      // returning and the test from ending.
      if (dialog) qobject_cast<QDialog*>(dialog)->reject();
    });
    ShowDifferences(t.window.get(), "Compare with Module", "The module differs:", {"a: 1 -> 2"});
    EXPECT_EQ(differences.toStdString(), "") << LanguageKey(language) << " differences";
    QString printPreview = "not shown";
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      printPreview = dialog ? ScreenMisfit(*dialog) : QStringLiteral("not shown");
      if (dialog) qobject_cast<QDialog*>(dialog)->reject();
    });
    // Blocks like ShowDifferences, so it needs a timer of its own, set just before; the first one
    // was single-shot and is spent.
    ShowPrintPreview(t.window.get(), t.window->workspace().project, [] {});
    EXPECT_EQ(printPreview.toStdString(), "") << LanguageKey(language) << " print preview";
  }
}

TEST_F(LanguageTest, TheMainWindowCutsNoTextInKorean) {
  InstallTranslators(Language::Korean);
  test::TestWindow t;
  t.Load(test::ProjectBuilder().group("LINE1").receive("R").constHex("01").build());
  // Measures what lies inside the central widget; the menu bar and status bar are outside it.
  EXPECT_EQ(CutTexts(*t.window->centralWidget()).join('\n').toStdString(), "");
}

}  // namespace
}  // namespace kora
