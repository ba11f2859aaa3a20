// The frame editor dialog: reads its controls into a FrameForm, lets the
// behaviour check and store it, and applies the answer.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "editor/frame_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace Ui {
class FrameEditorDialog;
}

namespace kora {

class Prompter;

// Runs the frame editor for the selection (group, slot, operation).
// True when a frame was stored (the project is then marked modified).
bool RunFrameEditor(QWidget* owner, Project& project, Selection& selection, Prompter& prompter);

class FrameEditorDialog : public QDialog {
  Q_OBJECT

 public:
  FrameEditorDialog(Project& project, Selection& selection, Prompter& prompter,
                    QWidget* owner = nullptr);
  ~FrameEditorDialog() override;

  FrameForm ReadForm() const;
  // The control with that number (301, 310..317, 1 for OK, ...), or nullptr.
  QWidget* Control(int id) const;

  // OK: closes only when the frame was stored; otherwise focuses the control
  // to correct.
  void accept() override;

 private:
  void Load(const FrameForm& form);
  void ApplyDirectionLayout();
  void ApplyAreaRule();
  void ApplySegmentLayout(int n);
  void ApplyTypeLocks();
  void ApplyDataLimit(int n);
  // The data field's placeholder and tooltip for its notation.
  void ApplyDataHint(int n);
  // Ticking or clearing ASCII rewrites valid data in the other notation.
  void ConvertData(int n, bool toAscii);

  std::unique_ptr<Ui::FrameEditorDialog> ui_;
  Project& project_;
  Selection& selection_;
  Prompter& prompter_;
  FrameDirection direction_ = FrameDirection::Receive;
  std::array<QComboBox*, kSegmentsPerFrame> types_{};
  // Holds immediateResponseEdit as its line edit.
  QComboBox* responseBox_ = nullptr;
  std::array<QLineEdit*, kSegmentsPerFrame> data_{};
  std::array<QLineEdit*, kSegmentsPerFrame> lengths_{};
  std::array<QLabel*, kSegmentsPerFrame> sizeLabels_{};
  std::array<QCheckBox*, kSegmentsPerFrame> ascii_{};
};

}  // namespace kora
