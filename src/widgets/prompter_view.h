// The Prompter of the editor: QMessageBox and QFileDialog.
#pragma once

#include <QPointer>
#include <QWidget>

#include "model/prompter.h"

class QMessageBox;

namespace kora {

// Keeps the box at least as wide as its title bar needs.
void FitMessageBoxToTitle(QMessageBox& box);

class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {}
  void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

  void Show(const Message& message) override;
  Answer Ask(const Message& message, MessageButtons buttons) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;

 private:
  QWidget* Owner(const Message& message) const;
  QPointer<QWidget> mainWindow_;
};

}  // namespace kora
