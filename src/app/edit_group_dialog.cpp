/*
 * Edits a group's name and ASCII conversion mark. The fields are filled from OpenGroupForm, and
 * accept hands them to StoreGroup, whose refusal keeps the dialog open. Project, selection and
 * prompter are held by reference and must outlive the dialog.
 */
#include "app/edit_group_dialog.h"

#include "app/group_commands.h"
#include "widgets/dialog_view.h"

namespace kora {

EditGroupDialog::EditGroupDialog(QWidget* owner, Project& project, Selection& selection,
                                 Prompter& prompter)
    : QDialog(owner), project_(project), selection_(selection), prompter_(prompter) {
  ui.setupUi(this);
  // Needs the children that setupUi creates, and scales the geometry it gave them.
  ApplyDialogUnits(this);
  connect(ui.okButton, &QPushButton::clicked, this, &EditGroupDialog::accept);
  connect(ui.cancelButton, &QPushButton::clicked, this, &EditGroupDialog::reject);
  const GroupForm form = OpenGroupForm(project_, selection_);
  ui.nameEdit->setText(QString::fromStdString(form.name));
  ui.asciiCheck->setChecked(form.asciiConversion);
  const QString ascii =
      tr("Asks the module for ASCII conversion of this group's frames; the mark travels with the "
         "group to the module. Test Frames and kora match take the messages as they were "
         "received, without converting them.");
  ui.asciiCheck->setToolTip(ascii);
  ui.asciiCheck->setWhatsThis(ascii);
  ui.nameEdit->setFocus();
}

void EditGroupDialog::accept() {
  const GroupForm form{ui.nameEdit->text().toStdString(), ui.asciiCheck->isChecked()};
  // A refusal returns before QDialog::accept, so the dialog stays open with the name selected for
  // retyping.
  if (!StoreGroup(project_, selection_, form, prompter_)) {
    ui.nameEdit->selectAll();
    ui.nameEdit->setFocus();
    return;
  }
  QDialog::accept();
}

bool RunEditGroupDialog(QWidget* owner, Project& project, Selection& selection,
                        Prompter& prompter) {
  EditGroupDialog dialog(owner, project, selection, prompter);
  return ExecDialog(dialog) == QDialog::Accepted;
}

}  // namespace kora
