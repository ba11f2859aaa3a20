// Frames from Capture: a capture of a partner talking to the module opened,
// the module's end chosen, and the proposed groups and frames listed with
// their message counts and a sample split in colour; the frames left ticked
// are what the dialog hands back.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/prompter.h"
#include "ui_frames_from_capture.h"
#include "workbench/frame_inference.h"

namespace kora {

class FramesFromCaptureDialog : public QDialog {
  Q_OBJECT
 public:
  FramesFromCaptureDialog(QWidget* owner, const Project& project, Prompter& prompter);

  // The capture as if opened from the dialog (and its ends listed).
  void OpenCapture(const std::string& path);
  // Learns from the open capture with the module's end in the box.
  void Propose();
  // The groups to add: the learned ones with the ticked frames.
  std::vector<Group> Chosen() const;

 private:
  void ChooseCapture();
  void ShowSample();
  void Refresh();

  Ui::FramesFromCaptureDialog ui;
  const Project& project_;
  Prompter& prompter_;
  std::string capture_;
  LearnResult result_;
};

}  // namespace kora
