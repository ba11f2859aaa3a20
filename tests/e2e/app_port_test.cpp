// Option / Port... as the engineer uses it: a kora-sim on each of two lines,
// the second line's device typed into COM1 and taken with Enter; Connect and
// Write then go to that line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "online/com_port_dialog.h"
#include "online/transfer_dialog.h"
#include "project_builder.h"
#include "sim_process.h"

namespace kora {
namespace {

// With a start position of 0, rfind can match only at index 0, so this tests for a prefix:
// "<STX>z2" later in a request does not count.
bool IsWriteBlock(const std::string& request) {
  return request.rfind("<STX>z2", 0) == 0;
}

TEST(PortDialog, EnterBindsTheTypedDeviceAndTheWriteGoesToIt) {
  int argc = 1;
  char name[] = "app_port_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  test::SimProcess first;
  test::SimProcess second;
  ASSERT_FALSE(first.Device().empty());
  ASSERT_FALSE(second.Device().empty());
  QTemporaryDir dir;
  RecordingPrompter prompter;  // answers every question with its first button
  MainWindow window(prompter, QDir(dir.path()).filePath("Kora32.ini").toStdString());
  Workspace& workspace = window.workspace();
  // COM1 starts on the first simulator, so a write that reaches the second one proves that the
  // dialog changed the binding.
  workspace.cpu.devices[0] = first.Device();
  workspace.project = test::ProjectBuilder().group("G1").send("S1").constHex("0102").build();
  window.show();

  QString typed;
  // Queued before the Dispatch below, because the modal dialog holds that call: the timer fires
  // inside the dialog's own event loop. A failed ASSERT here leaves only the lambda, and typed
  // then stays empty for the check after Dispatch.
  QTimer::singleShot(0, &window, [&] {
    auto* dialog = qobject_cast<ComPortDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* devices = dialog->findChild<QComboBox*>("deviceList");
    devices->setFocus();
    // With the old text selected, the typed path replaces it instead of being added to it.
    devices->lineEdit()->selectAll();
    QTest::keyClicks(devices, QString::fromStdString(second.Device()));
    // Taken before Return, which ends the dialog.
    typed = devices->currentText();
    QTest::keyClick(devices, Qt::Key_Return);
  });
  window.Dispatch(command::kPort);
  ASSERT_EQ(typed.toStdString(), second.Device());
  EXPECT_EQ(workspace.cpu.devices[0], second.Device());

  window.Dispatch(command::kConnect);
  ASSERT_TRUE(workspace.cpu.IsOpen());
  QTimer::singleShot(0, &window, [] {
    auto* dialog = qobject_cast<TransferDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QRadioButton*>("optionFrames")->click();
    dialog->findChild<QPushButton*>("actionButton")->click();
    // The last message must still be "Completed.", so this click may add no prompt after it.
    dialog->findChild<QPushButton*>("cancelButton")->click();
  });
  window.Dispatch(command::kWrite);
  EXPECT_EQ(prompter.shown.back().text, "Completed.");
  EXPECT_TRUE(second.WaitForRequestsWhere(
      [](const std::vector<std::string>& requests) {
        return std::any_of(requests.begin(), requests.end(), IsWriteBlock);
      },
      10000));
  // The log must be wholly empty, so a connect request sent to the old line would fail this too.
  EXPECT_TRUE(first.Requests().empty()) << "nothing went to the line that COM1 stood for";
  window.Dispatch(command::kDisconnect);
}

}  // namespace
}  // namespace kora
