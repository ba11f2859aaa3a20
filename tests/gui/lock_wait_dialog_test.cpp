// The editor's wait for a line that another user holds: who holds it, and a
// Cancel that a click reaches while the wait goes on.
#include "online/lock_wait_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>

#include "port/port_lock.h"
#include "port/port_name.h"
#include "run_program.h"

namespace kora {
namespace {

using namespace std::chrono_literals;

// Every test starts with the line taken: held locks an ordinary file standing for the device, so a
// second PortLock has to wait. The prompt is registered globally and must be unregistered before
// it is destroyed, which holds because the destructor's body runs before the members go.
struct PromptedWait : ::testing::Test {
  PromptedWait() : device(test::TempDir() + "/ttyX") {
    std::ofstream(device).put('x');
    SetLockWaitPrompt(&prompt);
    std::string error;
    EXPECT_TRUE(held.Acquire(device, WaitMode::Blocking, 0ms, error)) << error;
  }
  ~PromptedWait() override { SetLockWaitPrompt(nullptr); }
  std::string device;
  LockWaitDialog prompt;
  PortLock held;
};

TEST_F(PromptedWait, CancelEndsTheWaitNamingTheHolder) {
  QString shown;
  bool modal = false;
  // Fires inside the waiter's event loop, the only time the box exists; it is gone again once
  // Acquire returns.
  QTimer::singleShot(0, [&] {
    QProgressDialog* box = prompt.Dialog();
    ASSERT_NE(box, nullptr);
    shown = box->labelText();
    modal = box->isVisible() && box->windowModality() == Qt::ApplicationModal;
    QPushButton* cancel = box->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  PortLock waiter;
  std::string error;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(waiter.Acquire(device, WaitMode::EventLoop, 600s, error));
  // The wait was allowed 600 seconds, so ending within 60 shows that the click stopped it and not
  // the time limit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
  // Both locks belong to this process, so the holder named is the test program itself.
  const std::string holder =
      "process " + std::to_string(::getpid()) + " (" + program_invocation_short_name + ")";
  EXPECT_EQ(shown.toStdString(),
            device + ": the line is in use by " + holder + "\nWaiting until it is free\u2026");
  EXPECT_TRUE(modal);
  EXPECT_EQ(error, device + ": the line is in use by " + holder + "; waiting for it was cancelled");
  EXPECT_EQ(prompt.Dialog(), nullptr);
  // The cancel was this wait's alone: the next one waits again.
  QTimer::singleShot(0, [&] { held.Release(); });
  // The release comes from a timer as well, while this wait is already running.
  EXPECT_TRUE(waiter.Acquire(device, WaitMode::EventLoop, 600s, error)) << error;
  EXPECT_EQ(prompt.Dialog(), nullptr);
}

}  // namespace
}  // namespace kora
