/*
 * Builds a modal box on the stack with a heading, one line of read-only text per difference and a
 * Close button, and returns only once the user has closed it.
 */
#include "online/differences_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kora {

void ShowDifferences(QWidget* owner, const std::string& title, const std::string& heading,
                     const std::vector<std::string>& differences) {
  QDialog dialog(owner);
  dialog.setObjectName("DifferencesDialog");
  dialog.setWindowTitle(QString::fromStdString(title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QString::fromStdString(heading), &dialog);
  label->setObjectName("headingLabel");
  layout->addWidget(label);
  auto* text = new QPlainTextEdit(&dialog);
  text->setObjectName("differenceText");
  text->setReadOnly(true);
  // A long difference stays on one line and scrolls sideways, so that lines and differences match
  // one to one.
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QString lines;
  for (const std::string& line : differences) lines += QString::fromStdString(line) + "\n";
  text->setPlainText(lines);
  text->setMinimumSize(520, 200);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // A Close button has the reject role, so the button box emits rejected, never accepted.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  text->setFocus();
  dialog.exec();
}

}  // namespace kora
