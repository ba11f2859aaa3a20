/*
 * Turns forms laid out in dialog units into pixels, supplies the icon from the linked-in
 * resources, and runs modal dialogs either for the user or under a script. While a DialogScript is
 * active, ExecDialog passes the dialog to its Run, which takes one queued step per dialog, in
 * order.
 */
#include "app/dialog_view.h"

#include <QComboBox>
#include <QFontMetrics>

// A static library must register its resources itself, outside any namespace.
static void InitEditorResources() {
  Q_INIT_RESOURCE(resources);
}

namespace kora {

namespace {

DialogScript* activeScript = nullptr;

struct BaseUnits {
  int x;
  int y;
};

BaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Adding half of 52 rounds to the nearest pixel: a sample 390 wide gives 416 / 52 = 8.
  const int average = (metrics.horizontalAdvance(sample) + 26) / 52;
  return {average, metrics.height()};
}

QRect ToPixels(const QRect& units, const BaseUnits& base) {
  // With a base of 8 by 16, a field of 50 by 14 units becomes 100 by 28 pixels. Multiplying first
  // keeps the fraction until the division.
  return QRect(units.x() * base.x / 4, units.y() * base.y / 8, units.width() * base.x / 4,
               units.height() * base.y / 8);
}

}  // namespace

// Call it once, after the children exist: it converts geometry in place, so a second call would
// scale the pixels again.
void ApplyDialogUnits(QWidget* form) {
  const BaseUnits base = BaseUnitsOf(form->font());
  for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    QRect pixels = ToPixels(child->geometry(), base);
    // A drop-down list is given with its open height; closed it is one field high.
    if (qobject_cast<QComboBox*>(child)) pixels.setHeight(child->sizeHint().height());
    child->setGeometry(pixels);
  }
  const QRect size = ToPixels(QRect(QPoint(0, 0), form->size()), base);
  form->setFixedSize(size.size());
}

QIcon EditorIcon() {
  static const bool loaded = (InitEditorResources(), true);
  (void)loaded;
  QIcon icon;
  for (const char* size : {"32", "64", "128"}) {
    icon.addFile(QStringLiteral(":/kora/icon-%1.png").arg(QLatin1String(size)));
  }
  return icon;
}

int ExecDialog(QDialog& dialog) {
  if (activeScript != nullptr) return activeScript->Run(dialog);
  return dialog.exec();
}

DialogScript::DialogScript() {
  activeScript = this;
}

DialogScript::~DialogScript() {
  // A script constructed later may have taken over; it stays active.
  if (activeScript == this) activeScript = nullptr;
}

DialogScript& DialogScript::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

int DialogScript::Run(QDialog& dialog) {
  opened.push_back(dialog.objectName());
  dialog.setResult(QDialog::Rejected);
  if (steps_.empty()) {
    ++unexpected;
    return QDialog::Rejected;
  }
  // Taken off the queue before it runs, so that a dialog opened by this step gets the next one.
  const Step step = std::move(steps_.front());
  steps_.pop_front();
  dialog.show();
  step(dialog);
  if (dialog.isVisible()) dialog.reject();
  return dialog.result();
}

}  // namespace kora
