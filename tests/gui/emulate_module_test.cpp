// Emulate Module driven as a user would, over a real loopback socket: Start
// on a free port, a partner's message answered with the stored data while the
// window's event loop runs, the events and the memory shown, the memory
// edited, a frame opened by a double click, Stop; and the Tools menu entry.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "app_gui_support.h"
#include "find_widget.h"
#include "project_builder.h"
#include "workbench/emulate_module_dialog.h"

namespace kora {
namespace {

using test::Find;
using test::Hex;
using test::ProjectBuilder;
using test::ToHex;

// One group whose two frames share %MB100: WEIGHT stores the four ARRAY bytes there and ACK reads
// them back. The message 02 52 0A 0B 0C 0D 03 therefore gives the answer 06 41 0A 0B 0C 0D 03,
// with the constants of ACK around the same four bytes.
Project Plant() {
  return ProjectBuilder()
      .group("SCALE")
      .receive("WEIGHT")
      .area("%MB100")
      .immediateResponse("ACK")
      .constHex("0252")
      .array(4)
      .constHex("03")
      .send("ACK", true)
      .area("%MB100")
      .constHex("0641")
      .array(4)
      .constHex("03")
      .build();
}

// The partner: a UDP socket whose answers are taken while the window's
// events are processed.
class Partner {
 public:
  // connect() on a UDP socket sends nothing; it fixes the peer, so send() and recv() need no
  // address and datagrams from elsewhere are dropped. SOCK_NONBLOCK makes recv() return at once
  // when no answer is there, which keeps the event loop of this thread running.
  explicit Partner(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~Partner() { ::close(fd_); }
  bool connected() const { return connected_; }
  // Sends the message and returns the answer that comes within 5 s.
  std::string Exchange(const std::string& hex) {
    const std::vector<uint8_t> message = Hex(hex);
    (void)!::send(fd_, message.data(), message.size(), 0);
    // Polls recv() while qWaitFor runs the event loop, in which the dialog can take the message
    // and answer it; a blocking read here would hold both sides up. With no answer in time the
    // vector stays empty and the caller's comparison fails.
    std::vector<uint8_t> answer;
    (void)QTest::qWaitFor(
        [&] {
          uint8_t bytes[256];
          const ssize_t n = ::recv(fd_, bytes, sizeof bytes, 0);
          if (n > 0) answer.assign(bytes, bytes + n);
          return n > 0;
        },
        5000);
    return ToHex(answer);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

QStringList Rows(QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

TEST(EmulateModule, AnswersAPartnerAndShowsTheEventsAndTheMemory) {
  const Project project = Plant();
  RecordingPrompter prompter;
  std::pair<int, int> opened{-1, -1};
  EmulateModuleDialog dialog(nullptr, project, prompter, [&](int group, int slot) {
    opened = {group, slot};
  });
  dialog.show();
  // Port 0 has the system choose a free port; dialog.port() then gives the real number, and 0 from
  // it means that nothing is listening.
  Find<QSpinBox>(dialog, "portBox")->setValue(0);
  QTest::mouseClick(Find<QPushButton>(dialog, "startButton"), Qt::LeftButton);
  ASSERT_NE(dialog.port(), 0) << Find<QLabel>(dialog, "statusLabel")->text().toStdString();
  EXPECT_TRUE(
      Find<QLabel>(dialog, "statusLabel")->text().startsWith("Listening on UDP 127.0.0.1:"));
  EXPECT_FALSE(Find<QPushButton>(dialog, "startButton")->isEnabled());

  Partner partner(dialog.port());
  ASSERT_TRUE(partner.connected());
  EXPECT_EQ(partner.Exchange("0252 0A0B0C0D 03"), "06410A0B0C0D03");
  auto* events = Find<QListWidget>(dialog, "eventList");
  ASSERT_TRUE(QTest::qWaitFor([&] { return events->count() == 2; }, 5000))
      << Rows(events).join("\n").toStdString();
  EXPECT_TRUE(events->item(0)->text().startsWith("received 127.0.0.1:"));
  EXPECT_TRUE(events->item(1)->text().startsWith("answered 127.0.0.1:"));
  // The selected event's bytes, a colour a segment.
  events->setCurrentRow(0);
  const QString html = Find<QTextEdit>(dialog, "bytesView")->toHtml();
  EXPECT_TRUE(html.contains("background-color:#cfe8ff")) << html.toStdString();
  EXPECT_TRUE(html.contains("0A")) << html.toStdString();

  auto* memory = Find<QTableWidget>(dialog, "memoryTable");
  // WEIGHT and ACK use the same area, hence one row whose third column names both.
  ASSERT_EQ(memory->rowCount(), 1);
  EXPECT_EQ(memory->item(0, 0)->text(), "%MB100");
  ASSERT_TRUE(QTest::qWaitFor([&] { return memory->item(0, 1)->text() == "0A0B0C0D"; }, 5000))
      << memory->item(0, 1)->text().toStdString();
  EXPECT_EQ(memory->item(0, 2)->text(), "SCALE / WEIGHT, SCALE / ACK");

  // Bytes typed into the memory are what a Send frame reads next.
  memory->item(0, 1)->setText("11 22");
  // Two bytes are typed, so only the first two of 0A0B0C0D change and 0C0D stays.
  ASSERT_TRUE(QTest::qWaitFor([&] { return memory->item(0, 1)->text() == "11220C0D"; }, 5000));
  events->scrollToItem(events->item(1));
  // visualItemRect() is in viewport coordinates, so the clicks go to the viewport, after scrolling
  // has brought the row into view.
  const QPoint at = events->visualItemRect(events->item(1)).center();
  QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, at);
  // Row 1 is the answer, sent by ACK: group 0, slot 1.
  EXPECT_EQ(opened, std::make_pair(0, 1));
  // Started again on the same port after the frame was opened.
  EXPECT_EQ(partner.Exchange("0252 0A0B0C0D 03"), "06410A0B0C0D03");

  QTest::mouseClick(Find<QPushButton>(dialog, "stopButton"), Qt::LeftButton);
  EXPECT_EQ(dialog.port(), 0);
  EXPECT_EQ(Find<QLabel>(dialog, "statusLabel")->text(), "Stopped.");
  EXPECT_EQ(memory->item(0, 1)->text(), "0A0B0C0D");
}

TEST(EmulateModule, APortInUseIsNamed) {
  const Project project = Plant();
  RecordingPrompter prompter;
  // The first dialog lives to the end of the test and so keeps its port bound while the second one
  // tries it.
  EmulateModuleDialog first(nullptr, project, prompter, [](int, int) {});
  Find<QSpinBox>(first, "portBox")->setValue(0);
  QTest::mouseClick(Find<QPushButton>(first, "startButton"), Qt::LeftButton);
  ASSERT_NE(first.port(), 0);
  EmulateModuleDialog second(nullptr, project, prompter, [](int, int) {});
  Find<QSpinBox>(second, "portBox")->setValue(first.port());
  QTest::mouseClick(Find<QPushButton>(second, "startButton"), Qt::LeftButton);
  EXPECT_EQ(second.port(), 0);
  EXPECT_TRUE(Find<QLabel>(second, "statusLabel")
                  ->text()
                  .startsWith("Not started: cannot listen on udp 127.0.0.1:"));
  EXPECT_TRUE(Find<QPushButton>(second, "startButton")->isEnabled());
}

TEST(ToolsMenu, EmulateModuleOpensAndClosingItStops) {
  test::TestWindow window;
  const Project project = Plant();
  window.Load(project);
  uint16_t port = 0;
  // Dispatch() returns only when the modal dialog is closed, so the clicks are queued beforehand
  // and run in the dialog's own event loop. reject() ends that loop. An ASSERT in the lambda
  // leaves just the lambda; port then stays 0 for the check after Dispatch().
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<EmulateModuleDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    Find<QSpinBox>(*dialog, "portBox")->setValue(0);
    QTest::mouseClick(Find<QPushButton>(*dialog, "startButton"), Qt::LeftButton);
    port = dialog->port();
    dialog->reject();
  });
  window.window->Dispatch(command::kEmulateModule);
  ASSERT_NE(port, 0);
  // Closed: the port is free again.
  EmulateModuleDialog again(nullptr, project, window.prompter, [](int, int) {});
  // Binding the same number succeeds only once the closed dialog has released its socket.
  Find<QSpinBox>(again, "portBox")->setValue(port);
  QTest::mouseClick(Find<QPushButton>(again, "startButton"), Qt::LeftButton);
  EXPECT_EQ(again.port(), port);
}

}  // namespace
}  // namespace kora
