// Test Frames and Check Project, driven as a user would: a message typed or a
// capture opened, the frames listed with the bytes in colour, a byte changed,
// a finding double-clicked; and the Tools menu of the main window.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "app_gui_support.h"
#include "capture_builder.h"
#include "find_widget.h"
#include "project_builder.h"
#include "run_program.h"
#include "workbench/check_project_dialog.h"
#include "workbench/group_ports.h"
#include "workbench/test_frames_dialog.h"

namespace kora {
namespace {

using test::Find;
using test::ProjectBuilder;

// The project most of these tests run on. SPEED_REQ is "SP" plus 4 bytes, 6 in all; SPEED_ACK is
// exactly 06 00; STATUS is 02, 8 bytes, 03, so 10 in all. Lengths and constants differ, so a
// message fits at most one of the frames, and the expected rows, offsets and slots below depend on
// this layout.
Project Plant() {
  return ProjectBuilder()
      .group("CONVEYOR")
      .receive("SPEED_REQ")
      .area("%MB100")
      .constAscii("SP")
      .array(4)
      .send("SPEED_ACK", true)
      .constHex("0600")
      .group("PRESS")
      .receive("STATUS")
      .area("%MB102")
      .constHex("02")
      .array(8)
      .constHex("03")
      .build();
}

// Hidden rows are included, because count() covers them too; a test of the filter has to ask
// isHidden itself.
QStringList Rows(QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

// A double click on the row, as the user gives it.
void DoubleClick(QListWidget* list, int row) {
  // The row must be scrolled into view before its rectangle is taken, or the centre may lie
  // outside the viewport. Item views get their mouse events through the viewport, so the clicks go
  // there and not to the list. The window should be exposed first, so that the rows are laid out.
  list->scrollToItem(list->item(row));
  const QPoint at = list->visualItemRect(list->item(row)).center();
  // The first click of a double click selects; the second one activates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// What the dialog's open callback was last given. The -1 values differ from every real index, and
// the count tells one call from two.
struct Opened {
  int group = -1;
  int slot = -1;
  int count = 0;
};

// One dialog over the Plant project. The callback records the frame that the dialog asks to open,
// in place of the main window.
class TestFrames : public ::testing::Test {
 protected:
  TestFrames()
      : dialog_(nullptr, project_, prompter_, [this](int group, int slot) {
          opened_ = {group, slot, opened_.count + 1};
        }) {}
  // Runs one message through the dialog: notation 0 takes HEX digits, 1 takes ASCII text with
  // names such as [NUL]. The test runs on the button click, so results are ready on return.
  void Type(const QString& text, int notation = 0) {
    Find<QComboBox>(dialog_, "notationBox")->setCurrentIndex(notation);
    auto* edit = Find<QLineEdit>(dialog_, "messageEdit");
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::mouseClick(Find<QPushButton>(dialog_, "testButton"), Qt::LeftButton);
  }
  QStringList Results() { return Rows(Find<QListWidget>(dialog_, "resultList")); }
  // The colours exist only in the rich text, so the tests search the HTML for a background colour
  // right before a byte.
  QString Bytes() { return Find<QTextEdit>(dialog_, "bytesView")->toHtml(); }

  Project project_ = Plant();
  RecordingPrompter prompter_;
  Opened opened_;
  // Kept last on purpose: the dialog is built from project_ and prompter_, so they must be
  // constructed before it and destroyed after it.
  TestFramesDialog dialog_;
};

TEST_F(TestFrames, PastedMessageShowsItsFrameAndSegments) {
  // 53 50 is "SP", the constant at offset 0; the other four bytes fill the array at offset 2 and
  // go to the area from %MB100.
  Type("53 50 00 00 00 2A");
  EXPECT_EQ(Results(),
            (QStringList{"CONVEYOR / SPEED_REQ (Receive)", "  segment 1  CONST  offset 0  length 2",
                         "  segment 2  ARRAY  offset 2  length 4",
                         "  area %MB100: 4 ARRAY bytes from %MB100"}));
  // Segment 1's bytes in its colour, segment 2's in the next.
  EXPECT_NE(Bytes().indexOf(QRegularExpression("background-color:#cfe8ff;\">53")), -1)
      << Bytes().toStdString();
  // 2A is the last of the four array bytes, yet the pattern wants it directly behind the style, so
  // it must start a coloured span of its own.
  EXPECT_NE(Bytes().indexOf(QRegularExpression("background-color:#d8f5c8;\">2A")), -1);
}

TEST_F(TestFrames, ChangedByteShowsTheClosestFrameAndTheByte) {
  // 02, eight data bytes and 04 have the length of STATUS, so only the last byte, at offset 9, is
  // wrong: 04 is EOT where the frame has 03, ETX. The uneven spacing shows that digits need not
  // come in pairs.
  Type("02 0102030405060708 04");
  // At the frame's level first, then at the byte.
  EXPECT_EQ(Results(),
            (QStringList{"no frame matches; closest: PRESS / STATUS (Receive): ends with [EOT], "
                         "the frame expects [ETX]",
                         "  segment 3 CONST: the byte at offset 9 is 04, the frame has 03"}));
  EXPECT_NE(Bytes().indexOf(QRegularExpression("background-color:#ff6b6b;\">04")), -1)
      << Bytes().toStdString();
}

TEST_F(TestFrames, AsciiNotationAndABadMessage) {
  Type("SP[NUL][NUL][NUL][SOH]", 1);
  EXPECT_EQ(Results().value(0), "CONVEYOR / SPEED_REQ (Receive)");
  // Three digits make one and a half bytes. The message is refused before it is tested, so the
  // rows of the previous test stay in the list.
  Type("06 0", 0);
  EXPECT_EQ(Find<QLabel>(dialog_, "summaryLabel")->text(),
            "The message is an odd number of HEX digits.");
  EXPECT_EQ(Results().value(0), "CONVEYOR / SPEED_REQ (Receive)");  // the last test stands
}

TEST_F(TestFrames, DoubleClickOpensTheFrame) {
  Type("0600");
  auto* results = Find<QListWidget>(dialog_, "resultList");
  ASSERT_GT(results->count(), 0);
  // The double click below needs real row positions, which the list has once the window is on the
  // screen.
  dialog_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  DoubleClick(results, 0);
  EXPECT_EQ(opened_.count, 1);
  EXPECT_EQ(opened_.group, 0);
  // Slots run through the Receive and Send frames of a group together: SPEED_REQ is 0, SPEED_ACK
  // is 1.
  EXPECT_EQ(opened_.slot, 1);
}

TEST_F(TestFrames, CaptureListsEveryMessage) {
  const std::string path = test::TempDir() + "/plant.pcap";
  ASSERT_TRUE(test::WriteCapture(
      path,
      {{test::Hex("0600"), false}, {test::Hex("5350 01020304"), true}, {test::Hex("FF"), false}}));
  // Queued beforehand as the answer to the file dialog that the capture button opens.
  prompter_.files.push_back(path);
  QTest::mouseClick(Find<QPushButton>(dialog_, "captureButton"), Qt::LeftButton);
  ASSERT_EQ(prompter_.fileRequests.size(), 1u);
  EXPECT_TRUE(prompter_.fileRequests[0].capture);
  const QStringList messages = Rows(Find<QListWidget>(dialog_, "messageList"));
  ASSERT_EQ(messages.size(), 3);
  // The verdict before the bytes.
  EXPECT_TRUE(messages[1].startsWith("2  CONVEYOR / SPEED_REQ (Receive)  |"))
      << messages[1].toStdString();
  EXPECT_TRUE(messages[2].startsWith("3  no frame  |")) << messages[2].toStdString();
  EXPECT_EQ(Find<QLabel>(dialog_, "summaryLabel")->text(),
            "2 of 3 messages fit exactly one frame.");
}

TEST_F(TestFrames, BrokenCaptureIsNamedInAMessage) {
  const std::string path = test::TempDir() + "/bad.pcap";
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("not a capture", file);
    std::fclose(file);
  }
  prompter_.files.push_back(path);
  QTest::mouseClick(Find<QPushButton>(dialog_, "captureButton"), Qt::LeftButton);
  ASSERT_EQ(prompter_.shown.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the reason open.
  EXPECT_EQ(prompter_.shown[0].text.rfind(path + ": before packet 1: ", 0), 0u);
  EXPECT_EQ(Find<QListWidget>(dialog_, "messageList")->count(), 0);
}

// The summary table of a capture: counts per frame, the request with its
// answer, the misses; and the filter for misses only.
TEST_F(TestFrames, CaptureShowsTheSummaryAndFiltersMisses) {
  Project paired = Plant();
  // Naming the response links the two frames, so the summary can pair a request with its answer.
  // The fixture's dialog was built from a project without this link, hence a second dialog.
  SetText(paired.groups[0].frames[0]->immediateResponse, "SPEED_ACK");
  TestFramesDialog dialog(nullptr, paired, prompter_, {});
  test::CapturePacket request{test::Hex("5350 01020304"), false};
  request.micros = 1767225600000000;
  test::CapturePacket answer{test::Hex("0600"), false, false, 5000, 40000};
  // 1500 microseconds later is the 1.500 ms of the summary; with a single pair, the minimum,
  // median, p99 and maximum are all that value. Source and destination are swapped below so that
  // the answer travels back to the sender of the request.
  answer.micros = request.micros + 1500;
  answer.source = request.destination;
  answer.destination = request.source;
  const std::string path = test::TempDir() + "/pair.pcap";
  ASSERT_TRUE(test::WriteCapture(path, {request, answer, {test::Hex("FF"), false}}));
  prompter_.files.push_back(path);
  QTest::mouseClick(Find<QPushButton>(dialog, "captureButton"), Qt::LeftButton);
  QStringList rows;
  auto* tree = Find<QTreeWidget>(dialog, "summaryTree");
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    rows << tree->topLevelItem(i)->text(0) + " = " + tree->topLevelItem(i)->text(1);
  }
  EXPECT_TRUE(rows.contains("CONVEYOR / SPEED_REQ (Receive) = 1")) << rows.join("\n").toStdString();
  EXPECT_TRUE(
      rows.contains("CONVEYOR / SPEED_REQ -> SPEED_ACK answered; 0 unanswered, 0 wrong "
                    "answers; answer time min 1.500 ms, median 1.500 ms, p99 1.500 ms, "
                    "max 1.500 ms = 1"))
      << rows.join("\n").toStdString();
  EXPECT_TRUE(rows.contains("Taken by no frame = 1"));

  auto* list = Find<QListWidget>(dialog, "messageList");
  // Entry 1 shows the misses only. Rows that fit are hidden and not removed, so the list keeps its
  // numbering and the FF message is still number 3.
  Find<QComboBox>(dialog, "showBox")->setCurrentIndex(1);
  QStringList shown;
  for (int i = 0; i < list->count(); ++i) {
    if (!list->item(i)->isHidden()) shown << list->item(i)->text().left(1);
  }
  EXPECT_EQ(shown, QStringList{"3"});
}

// The group ports are kept in the side file beside the project, and the
// messages are tried again by them.
TEST(TestFramesPorts, KeptBesideTheProject) {
  const std::string dir = test::TempDir();
  // Both groups take a message of any length and content, so by its bytes alone a message fits two
  // frames and counts as not fitting exactly one.
  Project project = ProjectBuilder()
                        .group("A")
                        .receive("ANY")
                        .array(kVariableSize)
                        .group("B")
                        .receive("ANY")
                        .array(kVariableSize)
                        .build();
  // The path has to be set before the dialog is made, since the side file is named after it:
  // plant.kor gives plant.kor.ports.
  project.filePath = dir + "/plant.kor";
  RecordingPrompter prompter;
  TestFramesDialog dialog(nullptr, project, prompter, {});
  const std::string path = dir + "/in.pcap";
  ASSERT_TRUE(test::WriteCapture(path, {{test::Hex("01"), false}}));
  prompter.files.push_back(path);
  QTest::mouseClick(Find<QPushButton>(dialog, "captureButton"), Qt::LeftButton);
  EXPECT_EQ(Find<QLabel>(dialog, "summaryLabel")->text(), "0 of 1 messages fit exactly one frame.");
  auto* ports = Find<QLineEdit>(dialog, "portsEdit");
  ports->setText("B=udp:5000");
  // setText does not emit editingFinished, so the end of editing is signalled by hand. The loaded
  // capture is then judged again without being reopened.
  emit ports->editingFinished();
  EXPECT_EQ(Find<QLabel>(dialog, "summaryLabel")->text(), "1 of 1 messages fit exactly one frame.");
  std::vector<GroupPort> kept;
  std::string error;
  ASSERT_TRUE(ReadGroupPorts(dir + "/plant.kor.ports", kept, error));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(GroupPortText(kept[0]), "B=udp:5000");
  // An entry for an unknown group is refused with its name in the summary line.
  ports->setText("C=udp:1");
  emit ports->editingFinished();
  EXPECT_EQ(Find<QLabel>(dialog, "summaryLabel")->text(),
            "Group ports: the project has no group 'C'.");
}

// Listen on lo: a message sent over loopback comes into the list and the
// summary as it arrives; Stop ends the capture.
TEST_F(TestFrames, ListenShowsTheMessagesAsTheyCome) {
  if (::geteuid() != 0) GTEST_SKIP() << "capturing on lo needs root";
  const int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at 0, so the system picks a free one; getsockname then tells which, for the
  // filter and for sending.
  ASSERT_EQ(::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length);
  Find<QComboBox>(dialog_, "interfaceBox")->setCurrentText("lo");
  // The filter on this one port keeps other loopback traffic out of the list, so the count of one
  // stays exact.
  Find<QLineEdit>(dialog_, "filterEdit")
      ->setText(QString("udp dst port %1").arg(ntohs(address.sin_port)));
  auto* listen = Find<QPushButton>(dialog_, "listenButton");
  QTest::mouseClick(listen, Qt::LeftButton);
  // The button stays pressed while a capture runs. Sending before this point could lose the
  // message, as nothing would be listening yet.
  ASSERT_TRUE(listen->isChecked()) << Find<QLabel>(dialog_, "summaryLabel")->text().toStdString();
  const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
  ::sendto(sender, "\x06\x00", 2, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
  auto* list = Find<QListWidget>(dialog_, "messageList");
  // The message arrives through the event loop, so the test has to keep it running; it gives up
  // after 10 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() == 1; }, 10000));
  EXPECT_TRUE(list->item(0)->text().startsWith("1  CONVEYOR / SPEED_ACK (Send)  |"))
      << list->item(0)->text().toStdString();
  QTest::mouseClick(listen, Qt::LeftButton);
  EXPECT_FALSE(listen->isChecked());
  EXPECT_EQ(Find<QLabel>(dialog_, "summaryLabel")->text(),
            "1 of 1 messages fit exactly one frame.");
  ::close(sender);
  ::close(receiver);
}

TEST(CheckProjectDialog, ListsTheFindingsAndChoosesAFrame) {
  const Project project = test::OverlappingAreas();
  CheckProjectDialog dialog(nullptr, project);
  auto* list = Find<QListWidget>(dialog, "findingList");
  ASSERT_EQ(list->count(), 1);
  EXPECT_TRUE(list->item(0)->text().contains("write to the same bytes %MB204..%MB205"));
  EXPECT_EQ(Find<QLabel>(dialog, "summaryLabel")->text(),
            "1 finding; double-click one to select its frame.");
  // Shown without exec, so the test itself keeps control; the double click must then both record
  // the frame and accept the dialog.
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  DoubleClick(list, 0);
  ASSERT_TRUE(dialog.Chosen().has_value());
  EXPECT_EQ(*dialog.Chosen(), std::make_pair(0, 0));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(CheckProjectDialog, CleanProject) {
  const Project project = ProjectBuilder().group("G").receive("R").constHex("01").build();
  CheckProjectDialog dialog(nullptr, project);
  EXPECT_EQ(Find<QListWidget>(dialog, "findingList")->count(), 0);
  EXPECT_EQ(Find<QLabel>(dialog, "summaryLabel")->text(), "Nothing found.");
}

// Check Project from the Tools menu: a finding double-clicked selects its
// group and frame in the main window, and nothing is changed.
TEST(ToolsMenu, CheckProjectSelectsTheFrameOfAFinding) {
  test::TestWindow window;
  // ACK is the one finding: no Receive frame names it as its immediate response. It sits in group
  // 1, slot 1, so a selection left at its start would not pass.
  Project project = ProjectBuilder()
                        .group("A")
                        .receive("R")
                        .constHex("01")
                        .group("LINE")
                        .receive("WEIGHT")
                        .area("%MB200")
                        .constHex("57")
                        .array(8)
                        .send("ACK", true)
                        .constHex("06")
                        .build();
  window.Load(project);
  bool seen = false;
  // Dispatch returns only after the modal dialog is closed. The timer fires inside the dialog's
  // own event loop, which is the one place where the test can act on it; so it has to be set
  // before Dispatch.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CheckProjectDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* list = Find<QListWidget>(*dialog, "findingList");
    ASSERT_EQ(list->count(), 1);  // ACK is named by no Receive frame
    seen = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    DoubleClick(list, 0);
    // Closed by the double click; should it not be, the test fails rather than hangs.
    if (dialog->isVisible()) dialog->reject();
  });
  window.window->Dispatch(command::kCheckProject);
  // Tells whether the timer really reached the dialog; without it, a command that opened nothing
  // could go unnoticed here.
  EXPECT_TRUE(seen);
  const Selection& selection = window.window->workspace().selection;
  EXPECT_EQ(selection.selectedGroup, 1);
  EXPECT_EQ(selection.activeList, FrameList::Send);
  EXPECT_EQ(selection.selectedSlot, 1);
  EXPECT_FALSE(window.window->workspace().project.modified);
}

}  // namespace
}  // namespace kora
