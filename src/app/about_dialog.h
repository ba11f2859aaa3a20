// The About box and the TYPE dialog.
#pragma once

#include <QDialog>

#include "model/model.h"
#include "ui_about.h"
#include "ui_link_type.h"

namespace kora {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* owner);

 private:
  Ui::AboutDialog ui;
};

void ShowAbout(QWidget* owner);

class LinkTypeDialog : public QDialog {
  Q_OBJECT
 public:
  LinkTypeDialog(QWidget* owner, LinkType current);
  LinkType Chosen() const;

 private:
  Ui::LinkTypeDialog ui;
};

// The TYPE dialog; on OK sets the project's link type and returns true.
bool ChooseLinkType(QWidget* owner, Project& project);

}  // namespace kora
