// The Edit Group dialog: a name and the ASCII conversion flag.
#pragma once

#include <QDialog>

#include "model/model.h"
#include "model/prompter.h"
#include "ui_edit_group.h"

namespace kora {

class EditGroupDialog : public QDialog {
  Q_OBJECT
 public:
  // For selection.operation AddGroup or EditGroup.
  EditGroupDialog(QWidget* owner, Project& project, Selection& selection, Prompter& prompter);
  void accept() override;

 private:
  Ui::EditGroupDialog ui;
  Project& project_;
  Selection& selection_;
  Prompter& prompter_;
};

// True when the dialog stored the group.
bool RunEditGroupDialog(QWidget* owner, Project& project, Selection& selection, Prompter& prompter);

}  // namespace kora
