// Helpers of the main window's widget tests: a window over a test Prompter and
// a settings file of its own, and a port that only knows whether it is open.
#pragma once

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "model/prompter.h"
#include "port/port.h"

namespace kora::test {

class OpenPort : public Port {
 public:
  PortError Open(const std::string& device, const LineSettings&) override {
    device_ = device;
    open_ = true;
    return {};
  }
  bool IsOpen() const override { return open_; }
  std::string Device() const override { return device_; }
  void Write(const uint8_t*, size_t) override {}
  size_t Read(uint8_t*, size_t) override { return 0; }
  size_t BytesWaiting() override { return 0; }
  bool WaitForBytes(int) override { return false; }
  bool DiscardInput() override { return true; }
  bool DiscardOutput() override { return true; }
  void ClearError() override {}
  bool Close() override {
    open_ = false;
    return true;
  }

 private:
  std::string device_ = "/dev/null";
  bool open_ = true;
};

// Gives the widget the keyboard focus in its active window.
bool FocusOn(QWidget* widget);

// The title as the window system shows it, with the window-modified mark
// applied by Qt.
QString ShownTitle(QWidget& window);

// Empties the field and types the text into it, key by key.
void TypeInto(QWidget* widget, const QString& text);

struct TestWindow {
  TestWindow();
  ~TestWindow();
  // Puts the project into the window and shows it, as after an Open.
  void Load(const Project& project, int selectedGroup = 0);
  std::string SettingsPath() const;
  std::vector<std::string> Messages() const;  // texts shown, in order

  QTemporaryDir dir;
  RecordingPrompter prompter;
  std::unique_ptr<MainWindow> window;
  int frameEditorRuns = 0;
  EditOperation lastEditorOperation = EditOperation::None;
  int lastEditorSlot = -1;
};

}  // namespace kora::test
