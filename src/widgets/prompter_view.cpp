/*
 * Shows the model's messages and file choices as modal Qt dialogs and translates the outcome back
 * into the model's own types. Show is Ask with a lone OK button. Ask finds a parent through Owner,
 * widens the box to its title and holds a UserTurn while the box is open. Ask and ChooseFile both
 * block until the user has answered.
 */
#include "widgets/prompter_view.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>

#include "widgets/user_turn.h"
#include "widgets/window_title_view.h"

namespace kora {

namespace {

QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
  }
  // Reached by a value outside the enumeration.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return QMessageBox::Ok;
    case MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

}  // namespace

// Prefers a modal dialog that is already open, so that the new box stacks above it. mainWindow_ is
// a QPointer and gives null once that window is destroyed.
QWidget* QtPrompter::Owner(const Message& message) const {
  if (message.ownerless) return nullptr;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return mainWindow_;
}

void QtPrompter::Show(const Message& message) {
  Ask(message, MessageButtons::Ok);
}

void FitMessageBoxToTitle(QMessageBox& box) {
  // A message box sizes itself from its layout, so the width goes in as a
  // spacer across the layout's columns.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  // Without a grid there is no place for the spacer, and the box keeps its own width.
  if (grid == nullptr) return;
  // A row below the last one, across all columns and with no height of its own. The layout takes
  // ownership of the item.
  grid->addItem(new QSpacerItem(TitleFitWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

Answer QtPrompter::Ask(const Message& message, MessageButtons buttons) {
  QMessageBox box(IconOf(message.icon), QString::fromStdString(message.title),
                  QString::fromStdString(message.text), ButtonsOf(buttons), Owner(message));
  if (!message.detail.empty()) box.setInformativeText(QString::fromStdString(message.detail));
  // Comes once the box has its contents, because the spacer goes into the row after the last.
  FitMessageBoxToTitle(box);
  // A message takes an answer even while the line is busy.
  const UserTurn turn(mainWindow_);
  const int pressed = box.exec();
  switch (pressed) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    // Takes the Cancel button and every value not listed above, so that an unknown outcome does
    // not count as consent.
    default:
      return Answer::Cancel;
  }
}

std::optional<std::string> QtPrompter::ChooseFile(const FileChoice& choice) {
  QFileDialog dialog(mainWindow_);
  if (choice.capture) {
    // A capture wins over a PDF if both are set, and it gets no default suffix.
    dialog.setNameFilters(
        {QCoreApplication::translate("Prompter", "Captures (*.pcap *.pcapng *.cap)"),
         QCoreApplication::translate("Prompter", "All Files (*.*)")});
  } else if (choice.pdf) {
    dialog.setNameFilters({QCoreApplication::translate("Prompter", "PDF Files (*.pdf)"),
                           QCoreApplication::translate("Prompter", "All Files (*.*)")});
    dialog.setDefaultSuffix("pdf");
  } else {
    dialog.setNameFilters(
        {QCoreApplication::translate("Prompter", "Frame Files (*.KOR *.kor *.Kor)"),
         QCoreApplication::translate("Prompter", "All Files (*.*)")});
    dialog.setDefaultSuffix("kor");
  }
  // Paths travel as bytes in the file system's encoding: decoded here, encoded again for the
  // result.
  if (!choice.startPath.empty()) dialog.selectFile(QFile::decodeName(choice.startPath.c_str()));
  if (choice.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Testing the list as well keeps first() from being called on an empty one.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Made absolute, so that the result does not depend on the working directory.
  return QFile::encodeName(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath())
      .toStdString();
}

}  // namespace kora
