// Test Frames: a message typed or pasted (HEX or the ASCII notation), the
// messages of a capture, or those of a live capture on an interface, matched
// to the project's frames; the segment split shown in colour over the bytes,
// for a miss the closest frame and the byte where it fails, and the summary
// of them all (counts per frame, requests and answers, misses) as a table.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

#include "model/model.h"
#include "model/prompter.h"
#include "ui_test_frames.h"
#include "workbench/capture_messages.h"
#include "workbench/frame_matcher.h"
#include "workbench/group_ports.h"
#include "workbench/traffic_summary.h"

namespace kora {

class TestFramesDialog : public QDialog {
  Q_OBJECT
 public:
  // openFrame opens the frame editor on a frame (group index, slot); the
  // project may have changed when it returns, and the messages are tried again.
  TestFramesDialog(QWidget* owner, const Project& project, Prompter& prompter,
                   std::function<void(int group, int slot)> openFrame);
  ~TestFramesDialog() override;

  // A capture holds at most this many messages here; kora match takes any number.
  static constexpr int kCaptureLimit = 10000;

 private:
  struct TestedMessage {
    std::string origin;  // "typed", "packet 12, UDP ..."
    std::vector<uint8_t> bytes;
    MatchResult result;
    std::optional<CapturedMessage> packet;  // time and endpoints, for the pairs; no payload
  };
  void TestTyped();
  void OpenCapture();
  void Rematch();
  void LoadPorts();
  void SavePorts();
  void Listen(bool on);
  void ReadLive();
  void StopListening(const QString& why);
  // A message of a capture, kept while there is room.
  void AddCaptured(std::span<const uint8_t> bytes, const CapturedMessage& packet);
  void ShowSummary(const TrafficSummary& summary);
  void FilterMessages();
  void ShowMessage(int row);
  void ShowResult(int row);
  void Activate(QListWidgetItem* item);

  Ui::TestFramesDialog ui;
  const Project& project_;
  Prompter& prompter_;
  std::function<void(int, int)> openFrame_;
  std::unique_ptr<RoutedMatcher> matcher_;
  std::vector<GroupPort> ports_;
  std::vector<TestedMessage> messages_;
  std::unique_ptr<CaptureReader> live_;
  std::unique_ptr<RoutedMatcher> liveMatcher_;  // cuts the live TCP streams
  std::unique_ptr<CaptureMessages> liveMessages_;
  QSocketNotifier* liveNotifier_ = nullptr;
  QTimer* refresh_ = nullptr;  // the list follows a live capture a few times a second
};

}  // namespace kora
