// Check Project: the findings of the project check in a list; a double click
// chooses the frame of a finding, for the main window to select.
#pragma once

#include <QDialog>
#include <optional>
#include <utility>

#include "model/model.h"
#include "ui_check_project.h"

namespace kora {

class CheckProjectDialog : public QDialog {
  Q_OBJECT
 public:
  CheckProjectDialog(QWidget* owner, const Project& project);
  // The group index and slot of the finding double-clicked, if one was.
  std::optional<std::pair<int, int>> Chosen() const { return chosen_; }

 private:
  Ui::CheckProjectDialog ui;
  std::optional<std::pair<int, int>> chosen_;
};

}  // namespace kora
