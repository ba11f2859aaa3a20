#include "app/basic_parameters_dialog.h"

#include "app/dialog_view.h"

namespace kora {

BasicParametersDialog::BasicParametersDialog(QWidget* owner, Project& project, Prompter& prompter)
    : QDialog(owner), project_(project), prompter_(prompter) {
  ui.setupUi(this);
  ApplyDialogUnits(this);
  connect(ui.okButton, &QPushButton::clicked, this, &BasicParametersDialog::accept);
  connect(ui.cancelButton, &QPushButton::clicked, this, &BasicParametersDialog::reject);

  const ParameterForm form = OpenParameterForm(project_);
  for (int i = 0; i < kParameterFieldCount; ++i) {
    const auto field = static_cast<ParameterField>(kFirstParameterField + i);
    Field(field)->setText(QString::fromStdString(form.text(field)));
  }
  for (const auto& entry : form.mediaEntries) ui.mediaList->addItem(QString::fromStdString(entry));
  ui.mediaList->setCurrentIndex(form.mediaIndex);
  ui.ipAddressEdit->setFocus();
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
  return ui.ipAddressEdit;
}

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
