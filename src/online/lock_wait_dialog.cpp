#include "online/lock_wait_dialog.h"

#include <QApplication>

#include "model/i18n.h"
#include "model/prompter.h"

namespace kora {

void LockWaitDialog::Show(const std::string& text, std::function<void()> cancel) {
  const QString label =
      QString::fromStdString(text + "\n" + Translate("Port", "Waiting until it is free\u2026"));
  // Made without a button text, the box has Qt's own Cancel, in the language
  // of Qt's installed translator.
  dialog_ = std::make_unique<QProgressDialog>(QApplication::activeWindow());
  dialog_->setLabelText(label);
  dialog_->setRange(0, 0);
  dialog_->setWindowTitle(QString::fromUtf8(kProgramTitle));
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(),
                   [cancel = std::move(cancel)] { cancel(); });
  dialog_->show();
}

void LockWaitDialog::Hide() {
  dialog_.reset();
}

}  // namespace kora
