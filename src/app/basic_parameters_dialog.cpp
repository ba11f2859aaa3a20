/*
 * Shows the project's basic parameters for editing and stores them on OK. The constructor fills
 * the widgets from a ParameterForm, and accept() gathers them into a new one for
 * ApplyParameterForm, which does the checking and storing. Field() ties each ParameterField to its
 * edit, so that filling, help and gathering can loop over the ids. The dialog keeps references to
 * the project and the prompter, so both must outlive it.
 */
#include "app/basic_parameters_dialog.h"

#include "widgets/dialog_view.h"

namespace kora {

BasicParametersDialog::BasicParametersDialog(QWidget* owner, Project& project, Prompter& prompter)
    : QDialog(owner), project_(project), prompter_(prompter) {
  ui.setupUi(this);
  ApplyDialogUnits(this);
  // OK leads to the accept() below, which closes the dialog only if the values were stored.
  connect(ui.okButton, &QPushButton::clicked, this, &BasicParametersDialog::accept);
  connect(ui.cancelButton, &QPushButton::clicked, this, &BasicParametersDialog::reject);

  const ParameterForm form = OpenParameterForm(project_);
  for (int i = 0; i < kParameterFieldCount; ++i) {
    // The ids run without a gap, so 0 gives 501, the IP address, and 9 gives 510, the connection
    // number. A new field must continue the run.
    const auto field = static_cast<ParameterField>(kFirstParameterField + i);
    Field(field)->setText(QString::fromStdString(form.text(field)));
  }
  for (const auto& entry : form.mediaEntries) ui.mediaList->addItem(QString::fromStdString(entry));
  // Set even when it is -1: a combo box selects its first entry as soon as one is added, and -1
  // takes that selection away again.
  ui.mediaList->setCurrentIndex(form.mediaIndex);

  // Each field says what it does and what it takes, with its unit, as a tooltip
  // and under What's This.
  const QString quad = tr("four numbers from 0 to 255 with dots between them");
  const std::pair<QLineEdit*, QString> addresses[] = {
      {ui.ipAddressEdit, tr("The module's own IP address: %1, e.g. 192.168.0.10").arg(quad)},
      {ui.subnetMaskEdit,
       tr("The subnet mask of the module's network: %1, e.g. 255.255.255.0").arg(quad)},
      {ui.gatewayEdit,
       tr("The router through which the module reaches other networks: %1; 0.0.0.0 for none")
           .arg(quad)},
  };
  for (const auto& [address, text] : addresses) {
    address->setPlaceholderText(QStringLiteral("a.b.c.d"));
    address->setToolTip(text);
    address->setWhatsThis(text);
  }
  for (int i = 0; i < kParameterFieldCount; ++i) {
    const auto field = static_cast<ParameterField>(kFirstParameterField + i);
    // The address fields have no range and are passed over here, which leaves the help they were
    // given above in place.
    if (const auto range = ParameterRange(field)) {
      Field(field)->setPlaceholderText(
          QStringLiteral("%1\u2013%2").arg(range->first).arg(range->second));
      // Each arg() fills the lowest marker left, so the first gives %1 and the second %2. A
      // translation may put them in another order and still get the right numbers.
      const QString text = FieldHelp(field).arg(range->first).arg(range->second);
      Field(field)->setToolTip(text);
      Field(field)->setWhatsThis(text);
    }
  }
  const QString media =
      tr("The module's network port and its speed; the list is that of the "
         "link type");
  ui.mediaList->setToolTip(media);
  ui.mediaList->setWhatsThis(media);
  // A likely slip is shown as the addresses are typed; OK still takes them.
  ui.warningLabel->setStyleSheet(QStringLiteral("color: #a05000;"));
  for (QLineEdit* address : {ui.ipAddressEdit, ui.subnetMaskEdit, ui.gatewayEdit}) {
    // Connected after the fields were filled, so filling them does not call it; the call below
    // covers the values the dialog opens with.
    connect(address, &QLineEdit::textChanged, this, &BasicParametersDialog::RefreshWarning);
  }
  RefreshWarning();
  ui.ipAddressEdit->setFocus();
}

// Works out the warning from all three addresses at each change, since the gateway is judged by
// the other two. An empty result clears the label.
void BasicParametersDialog::RefreshWarning() {
  ui.warningLabel->setText(QString::fromStdString(ParameterWarning(
      ui.ipAddressEdit->text().toStdString(), ui.subnetMaskEdit->text().toStdString(),
      ui.gatewayEdit->text().toStdString())));
}

// Returns the text with %1 and %2 still in it; the constructor fills in the range. A text added
// here needs both markers, the lower bound as %1.
QString BasicParametersDialog::FieldHelp(ParameterField field) {
  switch (field) {
    case ParameterField::HsStationNo:
      return tr("The module's station number on the high-speed link: an integer from %1 to %2");
    case ParameterField::RetryLimit:
      return tr(
          "How many times the module tries again when its partner does not answer: "
          "%1 to %2 times");
    case ParameterField::ConnectionWaitTimeout:
      return tr("How long the module waits for a connection to be made: seconds, %1 to %2");
    case ParameterField::DisconnectionWaitTimeout:
      return tr("How long the module waits for a connection to close: seconds, %1 to %2");
    case ParameterField::RxWaitTimeout:
      return tr("How long the module waits for data to arrive: seconds, %1 to %2");
    case ParameterField::Ttl:
      return tr(
          "Time to live of the module's IP packets: how many routers a packet may pass, "
          "%1 to %2");
    case ParameterField::ConnectionNo:
      return tr(
          "The connection number of the module: a number from %1 to %2 that names its "
          "connection, not a count of connections");
    // Listed rather than left to a default, so that a compiler can warn when a new field has no
    // case.
    case ParameterField::IpAddress:
    case ParameterField::SubnetMask:
    case ParameterField::Gateway:
      break;
  }
  return tr("An integer from %1 to %2");
}

// Depends on setupUi having made the edits, so it must not be called before that.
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
  // Reached only by a value outside the enumeration; the result is then still an edit and not
  // null.
  return ui.ipAddressEdit;
}

// Replaces the plain closing of QDialog. The texts go into the form as typed, and the project
// changes only if ApplyParameterForm takes them all.
void BasicParametersDialog::accept() {
  ParameterForm form;
  for (int i = 0; i < kParameterFieldCount; ++i) {
    const auto field = static_cast<ParameterField>(kFirstParameterField + i);
    form.text(field) = Field(field)->text().toStdString();
  }
  // The names are built anew from the link type, and the index taken from the list is a position
  // among them.
  form.mediaEntries = MediaNames(project_.linkType);
  form.mediaIndex = ui.mediaList->currentIndex();
  const ParameterCheck check = ApplyParameterForm(project_, form);
  if (!check.parameters) {
    // The message comes first and the focus after it, so that when it closes the user is in the
    // failing field with its text selected, and typing replaces it.
    prompter_.Show({MessageIcon::Error, kProgramTitle, check.message});
    QLineEdit* failing = Field(check.field);
    failing->selectAll();
    failing->setFocus();
    // Leaving without QDialog::accept() keeps the dialog open with everything typed still there.
    return;
  }
  QDialog::accept();
}

bool ShowBasicParameters(QWidget* owner, Project& project, Prompter& prompter) {
  BasicParametersDialog dialog(owner, project, prompter);
  return ExecDialog(dialog) == QDialog::Accepted;
}

}  // namespace kora
