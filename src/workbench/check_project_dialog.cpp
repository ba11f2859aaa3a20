/*
 * Runs the project check once, while the dialog is built, and lists what it finds; activating a
 * row stores that finding's group and slot and accepts the dialog, so the caller reads Chosen()
 * after it closes.
 */
#include "workbench/check_project_dialog.h"

#include "workbench/project_check.h"

namespace kora {

namespace {
constexpr int kGroupRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;
}  // namespace

CheckProjectDialog::CheckProjectDialog(QWidget* owner, const Project& project) : QDialog(owner) {
  ui.setupUi(this);
  const std::vector<Finding> findings = CheckProject(project);
  for (const Finding& finding : findings) {
    // Constructing the item with the list as parent appends it, and the list then owns it.
    auto* item = new QListWidgetItem(QString::fromStdString(finding.text), ui.findingList);
    item->setData(kGroupRole, finding.frame.group);
    item->setData(kSlotRole, finding.frame.slot);
  }
  ui.summaryLabel->setText(
      findings.empty() ? tr("Nothing found.")
      : findings.size() == 1
          ? tr("1 finding; double-click one to select its frame.")
          : tr("%1 findings; double-click one to select its frame.").arg(findings.size()));
  if (!findings.empty()) ui.findingList->setCurrentRow(0);
  connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ui.findingList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Stored before accept(), so Chosen() is filled by the time the caller sees the dialog
    // accepted.
    chosen_ = std::make_pair(item->data(kGroupRole).toInt(), item->data(kSlotRole).toInt());
    accept();
  });
}

}  // namespace kora
