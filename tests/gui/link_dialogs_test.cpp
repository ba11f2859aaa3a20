/*
 * Drives the dialogs for choosing a CPU, picking a serial port, starting a transfer and watching
 * its progress as a user would: widgets are looked up by object name, clicked or typed into, and
 * the outcome is read back from the dialog. Prompts land in a RecordingPrompter and the line's
 * state is read from a TransferSession, so no serial hardware is needed; a pseudo-terminal serves
 * as the port that opens. Where the code under test blocks in a modal loop, a zero-delay timer is
 * queued before the call and does its work from inside that loop.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app_gui_support.h"
#include "devices.h"
#include "find_widget.h"
#include "link/transfer_session.h"
#include "online/com_port_dialog.h"
#include "online/select_cpu_dialog.h"
#include "online/transfer_dialog.h"
#include "online/transfer_progress_dialog.h"

namespace kora {
namespace {

using test::Find;

// Single has no button of its own to come back as: opened on Single and confirmed untouched, the
// dialog answers RedundancyB. The other two rows show that a redundancy mode is preselected as
// given, and that a click overrides it.
TEST(SelectCpuDialog, PreselectsAndReturnsTheChoice) {
  struct Case {
    const char* name;
    CpuMode mode;
    const char* click;  // nullptr: keep
    CpuMode result;
  } const cases[] = {
      {"keepsA", CpuMode::RedundancyA, nullptr, CpuMode::RedundancyA},
      {"bIsTheDefault", CpuMode::Single, nullptr, CpuMode::RedundancyB},
      {"choosesA", CpuMode::RedundancyB, "cpuA", CpuMode::RedundancyA},
  };
  for (const auto& c : cases) {
    SelectCpuDialog dialog(nullptr, c.mode);
    EXPECT_EQ(dialog.windowTitle(), "Select CPU");
    if (c.click) QTest::mouseClick(Find<QRadioButton>(dialog, c.click), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
    EXPECT_EQ(dialog.Mode(), c.result) << c.name;
  }
}

// The surrounding connect is imitated by an override cursor and a status message. RunSelectCpu
// must put both aside while the dialog is up and bring both back afterwards.
TEST(SelectCpuDialog, IsAnsweredUnderThePlainPointerDuringConnect) {
  QMainWindow window;
  window.statusBar()->showMessage("waiting");
  window.show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Both variables start at the values that would fail the later checks, so the test can't pass if
  // the timer's lambda never gets to read them.
  Qt::CursorShape cursor = Qt::WaitCursor;
  QString status = "waiting";
  // Queued before RunSelectCpu because that call returns only once the dialog is answered; the
  // timer fires inside its event loop. A failed ASSERT here leaves just the lambda, not the test.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<SelectCpuDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    cursor = QApplication::overrideCursor()->shape();
    status = window.statusBar()->currentMessage();
    dialog->accept();
  });
  CpuMode mode = CpuMode::RedundancyA;
  EXPECT_TRUE(RunSelectCpu(&window, mode));
  EXPECT_EQ(cursor, Qt::ArrowCursor);
  EXPECT_EQ(status.toStdString(), "");
  // The wait cursor must be on top of the stack again, which shows that the call undid just its
  // own change.
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "waiting");
  // Takes off the cursor this test pushed; the override stack belongs to the application and would
  // carry over into later tests.
  QApplication::restoreOverrideCursor();
}

// Port indexes count from 0 while the list shows names from 1, so portIndex 1 reads COM2 and
// devices[2] belongs to COM3. Nothing here sets devices[1], so /dev/ttyS1 is what an entry shows
// when left at its default.
TEST(ComPortDialog, ShowsEachEntrysDeviceAndReturnsTheChoice) {
  CpuConnection cpu;
  cpu.portIndex = 1;
  cpu.mode = CpuMode::RedundancyB;
  cpu.devices[2] = "/dev/ttyUSB0";
  RecordingPrompter prompter;
  ComPortDialog dialog(nullptr, cpu, {{"/dev/ttyUSB0", ""}, {"/dev/ttyACM0", ""}}, prompter);
  EXPECT_EQ(dialog.windowTitle(), "COM Port");
  auto* ports = Find<QComboBox>(dialog, "portList");
  auto* devices = Find<QComboBox>(dialog, "deviceList");
  ASSERT_EQ(ports->count(), 4);
  EXPECT_EQ(ports->itemText(3), "COM4");
  EXPECT_EQ(ports->currentText(), "COM2");
  EXPECT_EQ(devices->currentText(), "/dev/ttyS1");
  EXPECT_TRUE(Find<QRadioButton>(dialog, "redundancy")->isChecked());
  // Changing the port swaps the device field to that entry's own device. The pick on the next line
  // is then made for COM3, and is what Choice returns.
  ports->setCurrentIndex(2);
  EXPECT_EQ(devices->currentText(), "/dev/ttyUSB0");
  devices->setCurrentIndex(1);
  QTest::mouseClick(Find<QRadioButton>(dialog, "single"), Qt::LeftButton);
  const PortChoice choice = dialog.Choice();
  EXPECT_EQ(choice.portIndex, 2);
  EXPECT_FALSE(choice.redundancy);
  EXPECT_EQ(choice.device, "/dev/ttyACM0");
  // The blank at the end is deliberate: typed text is trimmed before it is returned.
  devices->setEditText("/tmp/ttyKORA ");
  EXPECT_EQ(dialog.Choice().device, "/tmp/ttyKORA");
}

TEST(ComPortDialog, KeepsWhatWasTypedForEachEntryAndTestsTheDevice) {
  CpuConnection cpu;
  RecordingPrompter prompter;
  const std::string byId = "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0";
  ComPortDialog dialog(nullptr, cpu, {{byId, "FT232R USB UART, serial A1B2"}, {"/dev/ttyUSB0", ""}},
                       prompter);
  auto* ports = Find<QComboBox>(dialog, "portList");
  auto* devices = Find<QComboBox>(dialog, "deviceList");
  // The list shows the path, two blanks and the description in parentheses. This label must never
  // end up as the device itself, which is what the steps on the third entry check.
  EXPECT_EQ(devices->itemText(0).toStdString(), byId + "  (FT232R USB UART, serial A1B2)");
  // Text typed for one entry has to survive a visit to another: COM2 shows its own default in
  // between, and going back to COM1 brings the typed path back.
  devices->setEditText("/tmp/typed-for-com1");
  ports->setCurrentIndex(1);
  EXPECT_EQ(devices->currentText(), "/dev/ttyS1");
  ports->setCurrentIndex(0);
  EXPECT_EQ(devices->currentText(), "/tmp/typed-for-com1");
  // An offered entry stands for its path, without the description.
  ports->setCurrentIndex(2);
  devices->setCurrentIndex(0);
  // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so the
  // signal is sent by hand. After it the field holds the bare path.
  emit devices->activated(0);
  EXPECT_EQ(devices->currentText().toStdString(), byId);
  // Applying the choice also stores the text typed for entry 0, although entry 2 is the selected
  // one.
  ApplyPortChoice(cpu, dialog.Choice());
  EXPECT_EQ(cpu.portIndex, 2);
  EXPECT_EQ(cpu.devices[0], "/tmp/typed-for-com1");
  EXPECT_EQ(cpu.devices[1], "/dev/ttyS1");
  EXPECT_EQ(cpu.devices[2], byId);

  // Test opens the device with the link's settings and closes it again.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  struct Case {
    // Held as a string because ptsname returns a pointer to a static buffer that a later call may
    // overwrite.
    std::string device;
    Message shown;
  } const cases[] = {
      {::ptsname(master), {MessageIcon::Information, "COM Port", "The port opens."}},
      {test::MissingDevice(),
       {MessageIcon::Warning, "COM Port",
        "Can't open port\n" + test::MissingDevice() + ": no such device"}},
  };
  for (const Case& c : cases) {
    devices->setEditText(QString::fromStdString(c.device));
    Find<QPushButton>(dialog, "testButton")->click();
    ASSERT_FALSE(prompter.shown.empty());
    // The prompter is shared by both rows, so the newest message is the one that belongs to this
    // click.
    EXPECT_EQ(prompter.shown.back(), c.shown) << c.device;
  }
  ::close(master);
}

// Enter in the device field does what OK does: the dialog takes what the field
// shows, as typed.
TEST(ComPortDialog, EnterTakesTheTypedDevice) {
  // Each row uses either typed or chosen. The row in other case matters because an editable
  // QComboBox completes without regard to case by default: /dev/ttyusb0 must not turn into the
  // offered /dev/ttyUSB0, since paths differ by case.
  struct Case {
    const char* name;
    const char* typed;  // typed key by key into the field
    int chosen;         // an offered entry chosen instead, or -1
    const char* device;
  } const cases[] = {
      {"a new device", "/tmp/ttyPLANT2", -1, "/tmp/ttyPLANT2"},
      {"an offered device in other case", "/dev/ttyusb0", -1, "/dev/ttyusb0"},
      {"an offered device", nullptr, 1, "/dev/ttyUSB0"},
  };
  for (const Case& c : cases) {
    CpuConnection cpu;
    cpu.devices[0] = "/dev/ttyS0";
    RecordingPrompter prompter;
    ComPortDialog dialog(nullptr, cpu, {{"/dev/ttyACM0", "Arduino"}, {"/dev/ttyUSB0", ""}},
                         prompter);
    dialog.show();
    auto* devices = Find<QComboBox>(dialog, "deviceList");
    // The key presses below need the field to have the focus, so the row stops here if it can't be
    // had.
    ASSERT_TRUE(test::FocusOn(devices)) << c.name;
    if (c.typed != nullptr) {
      // The field opens with /dev/ttyS0 in it. Selecting it all makes the first key replace that
      // text instead of adding to it.
      devices->lineEdit()->selectAll();
      QTest::keyClicks(devices, c.typed);
    } else {
      devices->setCurrentIndex(c.chosen);
      emit devices->activated(c.chosen);
    }
    QTest::keyClick(devices, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
    EXPECT_FALSE(dialog.isVisible()) << c.name;
    ApplyPortChoice(cpu, dialog.Choice());
    // The entry started as /dev/ttyS0, a value no row expects, so a match can only come from what
    // the dialog returned.
    EXPECT_EQ(cpu.devices[0], c.device) << c.name;
    EXPECT_EQ(cpu.portIndex, 0) << c.name;
  }
}

// Slots count from 0, so the eight entries run from SLOT 0 to SLOT 7 and slot 5 is also list index
// 5. Writing and reading share the dialog and differ here in the title and the button's text.
TEST(TransferDialog, OpensWithTheRememberedTarget) {
  TransferTarget remembered;
  remembered.slot = 5;
  remembered.option = TransferOption::All;
  for (const bool write : {true, false}) {
    TransferSession session;
    RecordingPrompter prompter;
    TransferDialog dialog(nullptr, write ? TransferAction::Write : TransferAction::Read, remembered,
                          session, prompter);
    const QString action = write ? "Write" : "Read";
    EXPECT_EQ(dialog.windowTitle(), action);
    EXPECT_EQ(Find<QPushButton>(dialog, "actionButton")->text(), action);
    auto* slotList = Find<QComboBox>(dialog, "slotList");
    ASSERT_EQ(slotList->count(), 8);
    EXPECT_EQ(slotList->itemText(0), "SLOT 0");
    EXPECT_EQ(slotList->currentText(), "SLOT 5");
    // The port type is shown but can't be chosen, and neither button is marked.
    EXPECT_FALSE(Find<QGroupBox>(dialog, "typeGroup")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "type232")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(dialog, "type422")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dialog, "optionAll")->isChecked());
  }
}

// The frame area follows the option: on for Frames and for All, off for Basic. Turning it off
// doesn't clear it, so the offered Alternate is still checked after the round trip.
TEST(TransferDialog, FrameAreaIsOffWhileOnlyTheBasicParametersAreChosen) {
  TransferSession session;
  RecordingPrompter prompter;
  TransferDialog dialog(nullptr, TransferAction::Write, TransferTarget{}, session, prompter);
  dialog.OfferFrameArea(FrameArea::Alternate);
  auto* area = Find<QGroupBox>(dialog, "areaGroup");
  EXPECT_FALSE(area->isEnabled()) << "opened on Basic Parameters";
  Find<QRadioButton>(dialog, "optionFrames")->click();
  EXPECT_TRUE(area->isEnabled());
  Find<QRadioButton>(dialog, "optionAll")->click();
  EXPECT_TRUE(area->isEnabled());
  Find<QRadioButton>(dialog, "optionBasic")->click();
  EXPECT_FALSE(area->isEnabled());
  EXPECT_TRUE(Find<QRadioButton>(dialog, "areaAlternate")->isChecked());
}

TEST(TransferDialog, TabGoesThroughFrameAreaBeforeTheButtons) {
  TransferSession session;
  RecordingPrompter prompter;
  TransferDialog dialog(nullptr, TransferAction::Write, TransferTarget{}, session, prompter);
  QStringList chain;
  QWidget* widget = Find<QComboBox>(dialog, "slotList");
  // The focus chain is a ring, so the walk ends on coming back to the slot list. The test is at
  // the bottom of the loop because the walk also begins there.
  do {
    chain << widget->objectName();
    widget = widget->nextInFocusChain();
  } while (widget != nullptr && widget != Find<QComboBox>(dialog, "slotList"));
  EXPECT_LT(chain.indexOf("optionAll"), chain.indexOf("areaPrimary"));
  EXPECT_LT(chain.indexOf("areaAlternate"), chain.indexOf("actionButton"));
  EXPECT_LT(chain.indexOf("actionButton"), chain.indexOf("cancelButton"));
}

TEST(TransferDialog, ActionPassesWhatTheDialogShowsAndStaysOpen) {
  TransferSession session;
  RecordingPrompter prompter;
  TransferDialog dialog(nullptr, TransferAction::Write, TransferTarget{}, session, prompter);
  dialog.show();
  std::vector<TransferTarget> pressed;
  // Stores a copy of each target handed over, so that the count shows one click makes one call.
  dialog.onAction = [&](const TransferTarget& target) { pressed.push_back(target); };
  Find<QComboBox>(dialog, "slotList")->setCurrentIndex(7);
  Find<QRadioButton>(dialog, "optionFrames")->click();
  Find<QPushButton>(dialog, "actionButton")->click();
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].slot, 7);
  EXPECT_EQ(pressed[0].option, TransferOption::Frames);
  // Nothing in the dialog was set to 232; the target still carries it, although the type group
  // can't be used.
  EXPECT_EQ(pressed[0].portType, 232);
  // The action button leaves the dialog open for another transfer. Cancel closes it, with Rejected
  // as the result.
  EXPECT_TRUE(dialog.isVisible());
  QTest::mouseClick(Find<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(TransferProgressDialog, ShowsTheRateAndOnlyCancelStopsIt) {
  TransferSession session;
  TransferProgressDialog dialog(nullptr, session);
  {
    // The claim lives until the end of this block, so the read is given up before the write below
    // is claimed on the same session.
    const TransferSession::Claim read = session.Start(LineWork::Read);
    dialog.BlocksBegin(true);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Receiving");
    EXPECT_EQ(Find<QLabel>(dialog, "stateText")->text(), "Receiving Data......");
    dialog.BlocksProgress(93);
    EXPECT_EQ(dialog.RateText(), "93");
    // Escape and close() would normally dismiss a QDialog. Here both must leave it visible and the
    // line Running, so that a transfer can't go on unseen.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(session.State(), LineState::Running);
    QTest::mouseClick(Find<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Cancel only asks: the state becomes Cancelling while the read claim is still held.
    EXPECT_EQ(session.State(), LineState::Cancelling);
  }
  const TransferSession::Claim write = session.Start(LineWork::Write);
  dialog.BlocksBegin(false);
  EXPECT_EQ(dialog.windowTitle(), "Sending");
  EXPECT_EQ(Find<QLabel>(dialog, "stateText")->text(), "Sending Data......");
  // The same dialog and session were cancelled a moment ago, and none of that may carry over into
  // the new transfer.
  EXPECT_EQ(session.State(), LineState::Running) << "each transfer starts uncancelled";
  dialog.BlocksEnd();
  EXPECT_FALSE(dialog.isVisible());
}

// Counts the activations of the window it watches.
struct ActivationCount : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) ++count;
    // Returning false passes the event on, so the owner behaves as if it weren't watched.
    return false;
  }
  int count = 0;
};

TEST(TransferProgressDialog, ComesBackOverItsOwnerWhenTheOwnerIsActivated) {
  TransferSession session;
  QDialog owner;
  owner.show();
  TransferProgressDialog progress(&owner, session);
  const TransferSession::Claim write = session.Start(LineWork::Write);
  progress.BlocksBegin(false);
  // The progress dialog must be active first, otherwise the owner might already be the active
  // window and activating it would send no event to count.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&progress));
  // A click on the owner's disabled buttons activates the owner.
  ActivationCount activations;
  owner.installEventFilter(&activations);
  owner.activateWindow();
  // Waits until the owner really was activated. Without this the next check could pass at once, on
  // the progress dialog still being active from before.
  ASSERT_TRUE(QTest::qWaitFor([&] { return activations.count > 0; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &progress; }, 1000));
  // With the transfer over, the same activation must stay with the owner.
  progress.BlocksEnd();
  owner.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&owner)) << "hidden, it stays away";
}

TEST(TransferProgressDialog, IsAtLeastAsWideAsItsTitle) {
  TransferSession session;
  TransferProgressDialog dialog(nullptr, session);
  for (const bool receiving : {true, false}) {
    dialog.BlocksBegin(receiving);
    // The width is measured in the font Qt uses for subwindow title bars and must leave 100 pixels
    // beyond the text. Both titles are tried, as the one dialog changes between them.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GE(dialog.width(), metrics.horizontalAdvance(dialog.windowTitle()) + 100)
        << dialog.windowTitle().toStdString();
    dialog.BlocksEnd();
  }
}

}  // namespace
}  // namespace kora
