// Exit during a paced Write, as the program runs: over the real serial adapter
// and kora-sim, under the program's own event loop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/main_window.h"
#include "online/transfer_dialog.h"
#include "project_builder.h"
#include "sim_process.h"

namespace kora {
namespace {

// Whether this process has the device open.
bool Holds(const std::string& device) {
  std::error_code error;
  const auto target = std::filesystem::canonical(device, error);
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(fd.path(), unreadable) == target) return true;
  }
  return false;
}

// Sends Exit from the event loop once the first block is on its way.
class ExitAtFirstBlock : public LineObserver {
 public:
  explicit ExitAtFirstBlock(MainWindow& window) : window_(window) {}
  void BlocksProgress(int) override {
    if (sent_) return;
    sent_ = true;
    QTimer::singleShot(0, &window_, [this] { window_.Dispatch(command::kExit); });
  }

 private:
  MainWindow& window_;
  bool sent_ = false;
};

TEST(ExitDuringWrite, AbortsTheWriteEndsTheProgramAndLetsTheDeviceGo) {
  int argc = 1;
  char name[] = "app_exit_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  test::SimProcess sim({"--baud", "9600"});
  ASSERT_FALSE(sim.Device().empty());
  QTemporaryDir dir;
  RecordingPrompter prompter;  // answers every question with its first button
  MainWindow window(prompter, QDir(dir.path()).filePath("Kora32.ini").toStdString());
  Workspace& workspace = window.workspace();
  workspace.cpu.devices[0] = sim.Device();
  test::ProjectBuilder builder;
  builder.group("G1");
  for (int f = 0; f < 16; ++f) builder.send("S" + std::to_string(f)).constHex("0102030405060708");
  workspace.project = builder.build();
  workspace.project.modified = false;
  window.show();

  ExitAtFirstBlock exit(window);
  workspace.line.AddObserver(&exit);
  QTimer::singleShot(0, &window, [&] {
    window.Dispatch(command::kConnect);
    ASSERT_TRUE(Holds(sim.Device()));
    QTimer::singleShot(0, &window, [] {
      auto* dialog = qobject_cast<TransferDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QRadioButton*>("optionFrames")->click();
      dialog->findChild<QPushButton*>("actionButton")->click();
    });
    window.Dispatch(command::kWrite);
  });
  QTimer::singleShot(60000, &window, [] { QApplication::exit(2); });
  EXPECT_EQ(QApplication::exec(), 0) << "the event loop ends with the last window";
  workspace.line.RemoveObserver(&exit);

  std::vector<std::string> texts;
  for (const Message& m : prompter.shown) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Connection is completed.", "Write frame data?",
                                             "A transfer is running. Cancel it and close?"}));
  // The simulator logs a request once it has taken it in at its own pace:
  // the last one may still be on its way.
  const auto aborted = [](const std::vector<std::string>& requests) {
    return !requests.empty() && requests.back().rfind("<STX>z*", 0) == 0;
  };
  sim.WaitForRequestsWhere(aborted, 3000);
  const std::vector<std::string> requests = sim.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().rfind("<STX>z*", 0), 0u) << "the abort request ends the line";
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(Holds(sim.Device())) << "the device is let go";
}

}  // namespace
}  // namespace kora
