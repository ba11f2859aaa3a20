/*
 * Shows the parameter form in widgets and hands the typed texts back for checking. The constructor
 * fills the fields from OpenParameterForm, adds hints from the same ranges the check uses, and
 * keeps a live warning under the address fields. On OK, accept() gathers every text and lets
 * ApplyParameterForm store them or name the field that failed. Field() is the one link between
 * field numbers and widgets.
 */
#include "app/basic_parameters_dialog.h"

#include "app/dialog_view.h"

namespace kora {

// The project and the prompter are held by reference and must outlive the dialog.
BasicParametersDialog::BasicParametersDialog(QWidget* owner, Project& project, Prompter& prompter)
    : QDialog(owner), project_(project), prompter_(prompter) {
  ui.setupUi(this);
  ApplyDialogUnits(this);
  connect(ui.okButton, &QPushButton::clicked, this, &BasicParametersDialog::accept);
  connect(ui.cancelButton, &QPushButton::clicked, this, &BasicParametersDialog::reject);

  const ParameterForm form = OpenParameterForm(project_);
  // The field numbers run without gaps from kFirstParameterField, which lets the loops here and in
  // accept() count through them. A new field must keep that run, raise kParameterFieldCount and
  // get its case in Field().
  for (int i = 0; i < kParameterFieldCount; ++i) {
    const auto field = static_cast<ParameterField>(kFirstParameterField + i);
    Field(field)->setText(QString::fromStdString(form.text(field)));
  }
  for (const auto& entry : form.mediaEntries) ui.mediaList->addItem(QString::fromStdString(entry));
  // Set after the entries are added, since an index means nothing in an empty list; -1 leaves no
  // entry selected.
  ui.mediaList->setCurrentIndex(form.mediaIndex);

  // Each field says what it takes.
  for (QLineEdit* address : {ui.ipAddressEdit, ui.subnetMaskEdit, ui.gatewayEdit}) {
    address->setPlaceholderText(QStringLiteral("a.b.c.d"));
    address->setToolTip(tr("Four numbers from 0 to 255 with dots between them, e.g. 192.168.0.10"));
  }
  for (int i = 0; i < kParameterFieldCount; ++i) {
    const auto field = static_cast<ParameterField>(kFirstParameterField + i);
    // The address fields have no range, so they keep the hint given above.
    if (const auto range = ParameterRange(field)) {
      Field(field)->setPlaceholderText(
          QStringLiteral("%1\u2013%2").arg(range->first).arg(range->second));
      Field(field)->setToolTip(tr("An integer from %1 to %2").arg(range->first).arg(range->second));
    }
  }
  // A likely slip is shown as the addresses are typed; OK still takes them.
  ui.warningLabel->setStyleSheet(QStringLiteral("color: #a05000;"));
  for (QLineEdit* address : {ui.ipAddressEdit, ui.subnetMaskEdit, ui.gatewayEdit}) {
    connect(address, &QLineEdit::textChanged, this, &BasicParametersDialog::RefreshWarning);
  }
  // The texts were set before the signals were connected, so the stored addresses need this first
  // check by hand.
  RefreshWarning();
  ui.ipAddressEdit->setFocus();
}

// An empty result clears the label, so a warning goes away as soon as the addresses no longer call
// for it.
void BasicParametersDialog::RefreshWarning() {
  ui.warningLabel->setText(QString::fromStdString(ParameterWarning(
      ui.ipAddressEdit->text().toStdString(), ui.subnetMaskEdit->text().toStdString(),
      ui.gatewayEdit->text().toStdString())));
}

QLineEdit* BasicParametersDialog::Field(ParameterField field) const {
  switch (field) {
    case ParameterField::IpAddress:
      return ui.ipAddressEdit;
    case ParameterField::SubnetMask:
      return ui.subnetMaskEdit;
    case ParameterField::Gateway:
      return ui.gatewayEdit;
    case ParameterField::HsStationNo:
      return ui.hsStationNoEdit;
    case ParameterField::RetryLimit:
      return ui.retryLimitEdit;
    case ParameterField::ConnectionWaitTimeout:
      return ui.connectionWaitTimeoutEdit;
    case ParameterField::DisconnectionWaitTimeout:
      return ui.disconnectionWaitTimeoutEdit;
    case ParameterField::RxWaitTimeout:
      return ui.rxWaitTimeoutEdit;
    case ParameterField::Ttl:
      return ui.ttlEdit;
    case ParameterField::ConnectionNo:
      return ui.connectionNoEdit;
  }
  // Reached only with a value outside the enumeration; callers use the pointer without a null
  // test.
  return ui.ipAddressEdit;
}

// Replaces the plain closing of QDialog: the dialog closes as accepted only through the base call
// at the end, so a failed check leaves it open with all the typed texts intact.
void BasicParametersDialog::accept() {
  ParameterForm form;
  for (int i = 0; i < kParameterFieldCount; ++i) {
    const auto field = static_cast<ParameterField>(kFirstParameterField + i);
    form.text(field) = Field(field)->text().toStdString();
  }
  form.mediaEntries = MediaNames(project_.linkType);
  form.mediaIndex = ui.mediaList->currentIndex();
  const ParameterCheck check = ApplyParameterForm(project_, form);
  if (!check.parameters) {
    prompter_.Show({MessageIcon::Error, kProgramTitle, check.message});
    // Once the message has been shown, the failing text is selected and focused, so that typing
    // replaces it at once.
    QLineEdit* failing = Field(check.field);
    failing->selectAll();
    failing->setFocus();
    return;
  }
  QDialog::accept();
}

bool ShowBasicParameters(QWidget* owner, Project& project, Prompter& prompter) {
  BasicParametersDialog dialog(owner, project, prompter);
  return ExecDialog(dialog) == QDialog::Accepted;
}

}  // namespace kora
