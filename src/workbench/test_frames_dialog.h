// Test Frames: a message typed or pasted (HEX or the ASCII notation), or the
// messages of a capture, matched to the project's frames; the segment split
// shown in colour over the bytes, and for a miss the closest frame and the
// byte where it fails.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/prompter.h"
#include "ui_test_frames.h"
#include "workbench/frame_matcher.h"

namespace kora {

class TestFramesDialog : public QDialog {
  Q_OBJECT
 public:
  // openFrame opens the frame editor on a frame (group index, slot); the
  // project may have changed when it returns, and the messages are tried again.
  TestFramesDialog(QWidget* owner, const Project& project, Prompter& prompter,
                   std::function<void(int group, int slot)> openFrame);

  // A capture holds at most this many messages here; kora match takes any number.
  static constexpr int kCaptureLimit = 10000;

 private:
  struct TestedMessage {
    std::string origin;  // "typed", "packet 12, UDP ..."
    std::vector<uint8_t> bytes;
    MatchResult result;
  };
  void TestTyped();
  void OpenCapture();
  void Rematch();
  void ShowMessage(int row);
  void ShowResult(int row);
  void Activate(QListWidgetItem* item);

  Ui::TestFramesDialog ui;
  const Project& project_;
  Prompter& prompter_;
  std::function<void(int, int)> openFrame_;
  std::unique_ptr<FrameMatcher> matcher_;
  std::vector<TestedMessage> messages_;
};

}  // namespace kora
