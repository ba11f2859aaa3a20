/*
 * Sets up two small dialogs, one that shows the program's icon, version and date and one that
 * picks one of two link types. ChooseLinkType opens the second on the project's present type and
 * writes the choice back after OK; Cancel leaves the project alone.
 */
#include "app/about_dialog.h"

#include <QGuiApplication>
#include <QScreen>

#include "model/project_texts.h"
#include "widgets/dialog_view.h"

namespace kora {

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
  ui.setupUi(this);
  ApplyDialogUnits(this);
  ui.iconLabel->setPixmap(EditorIcon().pixmap(ui.iconLabel->size()));
  ui.versionLabel->setText(QString::fromStdString(VersionText()));
  ui.dateLabel->setText(QString::fromStdString(DateText()));
  connect(ui.okButton, &QPushButton::clicked, this, &AboutDialog::accept);
}

void ShowAbout(QWidget* owner) {
  AboutDialog dialog(owner);
  ExecDialog(dialog);
}

LinkTypeDialog::LinkTypeDialog(QWidget* owner, LinkType current) : QDialog(owner) {
  ui.setupUi(this);
  ApplyDialogUnits(this);
  // The position in the list is the link type.
  for (const CodeName& type : kLinkTypeNames) ui.typeList->addItem(QLatin1String(type.name));
  // Row 0 is Kora and row 1 is Korax, so kLinkTypeNames must keep that order; Chosen() reads the
  // row back by the same rule.
  ui.typeList->setCurrentIndex(current == LinkType::Korax ? 1 : 0);
  ui.typeList->setFocus();
  connect(ui.okButton, &QPushButton::clicked, this, &LinkTypeDialog::accept);
  connect(ui.cancelButton, &QPushButton::clicked, this, &LinkTypeDialog::reject);
}

LinkType LinkTypeDialog::Chosen() const {
  return ui.typeList->currentIndex() == 1 ? LinkType::Korax : LinkType::Kora;
}

bool ChooseLinkType(QWidget* owner, Project& project) {
  LinkTypeDialog dialog(owner, project.linkType);
  // Over the main window once it is shown; at start, in the middle of the screen.
  if (owner == nullptr || !owner->isVisible()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      // The size must be settled before the move, as half of it is taken off the screen's centre:
      // a 300 by 200 dialog centred on (960, 540) goes to (811, 441).
      dialog.adjustSize();
      dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    }
  }
  if (ExecDialog(dialog) != QDialog::Accepted) return false;
  project.linkType = dialog.Chosen();
  return true;
}

}  // namespace kora
