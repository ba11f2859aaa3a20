/*
 * Drives the remote setting dialog by simulated typing and clicks against a scripted port and a
 * fake clock. A test opens the dialog, queues an answer in the port, clicks Read or Write, and
 * then checks the bytes sent, the widgets and the messages caught by the prompter. The answer has
 * to be queued before the click, since the exchange is over when the click returns. The port,
 * prompter, clock and CPU connection belong to the fixture and outlive the dialog built on them.
 */
#include "remote/remote_setting_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "find_widget.h"
#include "online/line_messages.h"
#include "port/port_proxy.h"
#include "port/scripted_port.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::Find;
using test::Hex;
using test::ToHex;

class RemoteSettingDialogTest : public ::testing::Test {
 protected:
  RemoteSettingDialogTest() {
    // The device is found through the port index: entry 2 holds the path that
    // WriteSendsTypedValues expects to see opened.
    cpu.devices[2] = "/dev/ttyUSB7";
    cpu.portIndex = 2;
  }
  std::unique_ptr<RemoteSettingDialog> Open() {
    return std::make_unique<RemoteSettingDialog>(
        nullptr, cpu, prompter, events,
        [this] {
          // The count proves that a refused input stopped before a port was made. The dialog owns
          // just a proxy, so the scripted port stays here and its requests can be read afterwards.
          ++portsMade;
          return std::make_unique<PortProxy>(port);
        },
        clock);
  }
  static void Type(QLineEdit* field, const QString& text) {
    // Clearing first keeps the default text from being joined to the typed one. Key events pass a
    // field's validator, which setText would bypass.
    field->clear();
    QTest::keyClicks(field, text);
  }

  FakeClock clock;
  ScriptedPort port{clock, ScriptedPort::Framing::EachWrite};
  CpuConnection cpu;
  RecordingPrompter prompter;
  PromptedLine events{prompter};
  int portsMade = 0;
};

TEST_F(RemoteSettingDialogTest, OpensWithDefaultsAndNoDefaultButton) {
  auto dialog = Open();
  EXPECT_EQ(dialog->windowTitle(), "Remote Setting");
  EXPECT_EQ(Find<QLineEdit>(dialog, "selfStation")->text(), "0");
  EXPECT_EQ(Find<QLineEdit>(dialog, "motherStation")->text(), "0");
  EXPECT_EQ(Find<QLineEdit>(dialog, "txInterval")->text(), "200");
  EXPECT_EQ(Find<QComboBox>(dialog, "emergency")->currentText(), "Clear");
  EXPECT_EQ(Find<QComboBox>(dialog, "emergency")->count(), 3);
  EXPECT_EQ(Find<QComboBox>(dialog, "emergency")->itemText(1), "User Define");
  EXPECT_EQ(Find<QComboBox>(dialog, "media")->currentText(), "AUTO");
  EXPECT_EQ(Find<QComboBox>(dialog, "media")->count(), 7);
  EXPECT_EQ(Find<QComboBox>(dialog, "media")->itemText(6), "FX/100M/FULL");
  // QDialog makes its push buttons autoDefault unless told otherwise, and Enter in a field would
  // then click one. With both flags off, Enter starts no read or write.
  for (auto* button : dialog->findChildren<QPushButton*>()) {
    EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->text().toStdString();
  }
  EXPECT_EQ(Find<QPushButton>(dialog, "readButton")->text(), "&Read");
  EXPECT_EQ(Find<QPushButton>(dialog, "writeButton")->text(), "&Write");
  EXPECT_EQ(Find<QPushButton>(dialog, "closeButton")->text(), "&Close");
}

TEST_F(RemoteSettingDialogTest, WriteSendsTypedValues) {
  auto dialog = Open();
  Type(Find<QLineEdit>(dialog, "selfStation"), "1");
  Find<QComboBox>(dialog, "media")->setCurrentIndex(0);
  port.Answer(RemoteAnswer(8));
  QTest::mouseClick(Find<QPushButton>(dialog, "writeButton"), Qt::LeftButton);
  ASSERT_EQ(port.requests.size(), 1u);
  // From the third word on: self station 0001, mother station 0000, interval 00C8 (200), emergency
  // 0002 (Clear), media 0000 (entry 0). The request is 16 + 40 + 4 = 60 bytes long, which is the
  // 003C in the second word.
  EXPECT_EQ(ToHex(port.Request(0)),
            "0590003C0001000000C800020000FFFF" + std::string(80, '0') + "0000009A");
  EXPECT_EQ(port.openedDevice, "/dev/ttyUSB7");
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "쓰기 완료");
}

TEST_F(RemoteSettingDialogTest, RefusedFieldGetsFocusAndNothingIsSent) {
  // A case spoils one field and leaves the other two valid, so the focus tells which check
  // refused. 65536 is one more than a 16-bit word can hold.
  struct Case {
    const char* name;
    QString self, mother, interval;
    const char* refusedField;
    QString selected;
  } cases[] = {
      {"self station", "64", "0", "200", "selfStation", "64"},
      {"mother station", "0", "1a", "200", "motherStation", "1a"},
      {"interval", "0", "0", "65536", "txInterval", "65536"},
  };
  for (const auto& c : cases) {
    auto dialog = Open();
    // The prompter is shared by all the cases; without this the count of one message would fail
    // from the second case on.
    prompter.shown.clear();
    Type(Find<QLineEdit>(dialog, "selfStation"), c.self);
    Type(Find<QLineEdit>(dialog, "motherStation"), c.mother);
    Type(Find<QLineEdit>(dialog, "txInterval"), c.interval);
    QTest::mouseClick(Find<QPushButton>(dialog, "writeButton"), Qt::LeftButton);
    EXPECT_EQ(portsMade, 0) << c.name;
    ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter.shown[0].title, "편집오류") << c.name;
    // The dialog is not shown, so no widget has the keyboard focus; focusWidget still gives the
    // child that last asked for it.
    auto* focused = qobject_cast<QLineEdit*>(dialog->focusWidget());
    ASSERT_NE(focused, nullptr) << c.name;
    EXPECT_EQ(focused->objectName().toStdString(), c.refusedField) << c.name;
    EXPECT_EQ(focused->selectedText(), c.selected) << c.name;
  }
}

TEST_F(RemoteSettingDialogTest, ReadFillsFieldsAndReopeningShowsDefaults) {
  auto dialog = Open();
  // The words are self station, mother station, interval, emergency and media: 03E8 is 1000, code
  // 0 is Latch, code 5 is FX/100M/HALF.
  port.Answer(RemoteAnswer(64, 0, Hex("0007 0003 03E8 0000 0005")));
  QTest::mouseClick(Find<QPushButton>(dialog, "readButton"), Qt::LeftButton);
  EXPECT_EQ(Find<QLineEdit>(dialog, "selfStation")->text(), "7");
  EXPECT_EQ(Find<QLineEdit>(dialog, "motherStation")->text(), "3");
  EXPECT_EQ(Find<QLineEdit>(dialog, "txInterval")->text(), "1000");
  EXPECT_EQ(Find<QComboBox>(dialog, "emergency")->currentText(), "Latch");
  EXPECT_EQ(Find<QComboBox>(dialog, "media")->currentText(), "FX/100M/HALF");
  EXPECT_EQ(prompter.shown.at(0).title, "읽기 완료");
  dialog.reset();
  auto again = Open();
  EXPECT_EQ(Find<QLineEdit>(again, "selfStation")->text(), "0");
  EXPECT_EQ(Find<QLineEdit>(again, "txInterval")->text(), "200");
  EXPECT_EQ(Find<QComboBox>(again, "emergency")->currentText(), "Clear");
}

// A module's code outside a list is shown as "code N" and written back as it
// came, until another entry is chosen; the next read drops it again.
TEST_F(RemoteSettingDialogTest, CodesOutsideTheListsGoBackUnchanged) {
  auto dialog = Open();
  auto* emergency = Find<QComboBox>(dialog, "emergency");
  auto* media = Find<QComboBox>(dialog, "media");
  // 0007 lies outside the three emergency codes and is added as a fourth entry; 0109 is 265 in
  // decimal.
  port.Answer(RemoteAnswer(64, 0, Hex("0001 0000 00C8 0007 0109")));
  QTest::mouseClick(Find<QPushButton>(dialog, "readButton"), Qt::LeftButton);
  EXPECT_EQ(emergency->currentText(), "code 7");
  EXPECT_EQ(media->currentText(), "code 265");
  EXPECT_EQ(emergency->count(), 4);
  port.Answer(RemoteAnswer(8));
  QTest::mouseClick(Find<QPushButton>(dialog, "writeButton"), Qt::LeftButton);
  ASSERT_EQ(port.requests.size(), 2u);
  // Hex digits 20 to 27 are bytes 10 to 13, the emergency and media words. Request 0 was the read.
  EXPECT_EQ(ToHex(port.Request(1)).substr(20, 8), "00070109");
  // Choosing an entry replaces the emergency code alone; the untouched media box must still send
  // 0109.
  emergency->setCurrentIndex(0);
  port.Answer(RemoteAnswer(8));
  QTest::mouseClick(Find<QPushButton>(dialog, "writeButton"), Qt::LeftButton);
  ASSERT_EQ(port.requests.size(), 3u);
  EXPECT_EQ(ToHex(port.Request(2)).substr(20, 8), "00000109");
  port.Answer(RemoteAnswer(64, 0, Hex("0001 0000 00C8 0001 0002")));
  QTest::mouseClick(Find<QPushButton>(dialog, "readButton"), Qt::LeftButton);
  EXPECT_EQ(emergency->currentText(), "User Define");
  EXPECT_EQ(emergency->count(), 3);
  EXPECT_EQ(media->count(), 7);
}

TEST_F(RemoteSettingDialogTest, FailedReadChangesNoField) {
  auto dialog = Open();
  Type(Find<QLineEdit>(dialog, "selfStation"), "12");
  Type(Find<QLineEdit>(dialog, "txInterval"), "abc");
  Find<QComboBox>(dialog, "media")->setCurrentIndex(3);
  // Status 3 comes with the same data as a good read, so filling the fields before looking at the
  // status would show up here.
  port.Answer(RemoteAnswer(64, 3, Hex("0007 0003 03E8 0000 0005")));
  QTest::mouseClick(Find<QPushButton>(dialog, "readButton"), Qt::LeftButton);
  EXPECT_EQ(Find<QLineEdit>(dialog, "selfStation")->text(), "12");
  EXPECT_EQ(Find<QLineEdit>(dialog, "txInterval")->text(), "abc");
  EXPECT_EQ(Find<QComboBox>(dialog, "media")->currentIndex(), 3);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "Error Code 0x03가 수신 되었습니다.");
}

TEST_F(RemoteSettingDialogTest, CpuLinkOnSameDeviceRefusesAtOnce) {
  // A separate clock for the CPU link, so that the dialog's clock still at 0 below proves that
  // neither button waited.
  FakeClock cpuClock;
  auto cpuPort = std::make_unique<ScriptedPort>(cpuClock);
  cpuPort->Open("/dev/ttyUSB7", LineSettings{});
  cpu.port = std::move(cpuPort);
  auto dialog = Open();
  QTest::mouseClick(Find<QPushButton>(dialog, "readButton"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(dialog, "writeButton"), Qt::LeftButton);
  EXPECT_TRUE(port.written.empty());
  EXPECT_EQ(clock.now, 0u);
  ASSERT_EQ(prompter.shown.size(), 2u);
  for (const auto& message : prompter.shown) {
    EXPECT_EQ(message, (Message{MessageIcon::Warning, "통신 에러",
                                "통신 포트 열기 실패\n/dev/ttyUSB7: the CPU link holds it open; "
                                "disconnect first (Online / Disconnect)",
                                true}));
  }
}

// Without a Hangul font the messages of this dialog show as empty boxes.
TEST(RemoteSettingTexts, HangulHasAFont) {
  EXPECT_FALSE(QFontDatabase::families(QFontDatabase::Korean).isEmpty());
}

}  // namespace
}  // namespace kora
