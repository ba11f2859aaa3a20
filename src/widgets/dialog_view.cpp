/*
 * Converts forms laid out in dialog units to pixels, loads the editor's icon, and runs dialogs
 * either modally or through a test's script. ApplyDialogUnits places the children first, then
 * measures their texts at the converted widths and stretches the whole layout sideways by a single
 * factor where a text falls short. ExecDialog consults the file-wide activeScript pointer, which a
 * DialogScript sets when it is made, so that callers need not know whether a test is running.
 */
#include "widgets/dialog_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <cmath>

// A static library must register its resources itself, outside any namespace.
static void InitEditorResources() {
  Q_INIT_RESOURCE(resources);
}

namespace kora {

namespace {

// Not owned. A script that is destroyed clears the pointer only while it still points at that
// script.
DialogScript* activeScript = nullptr;

struct BaseUnits {
  int x;
  int y;
};

BaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Rounds to the nearest pixel by adding half of 52 first: a total of 390 gives 442 / 52 = 8, not
  // 7.
  const int average = (metrics.horizontalAdvance(sample) + 26) / 52;
  return {average, metrics.height()};
}

QRect ToPixels(const QRect& units, const BaseUnits& base) {
  // Multiplying before dividing loses less than a pixel: with base.x 7, 50 units give 350 / 4 =
  // 87, where 50 / 4 * 7 would give 84.
  return QRect(units.x() * base.x / 4, units.y() * base.y / 8, units.width() * base.x / 4,
               units.height() * base.y / 8);
}

QString WithoutMnemonic(QString text) {
  // A doubled ampersand stands for a literal one, so it is parked as 0x1 while the mnemonic marks
  // go: "Save && E&xit" becomes "Save & Exit".
  text.replace(QLatin1String("&&"), QChar(0x1));
  text.remove('&');
  text.replace(QChar(0x1), '&');
  return text;
}

// The width a control needs to show its whole text on one line; 0 for one
// that wraps or shows no text.
int TextWidthNeeded(const QWidget* widget) {
  const QFontMetrics metrics(widget->font());
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    if (label->wordWrap() || label->text().isEmpty()) return 0;
    return label->sizeHint().width();
  }
  if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
    return widget->sizeHint().width();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    if (button->text().isEmpty()) return 0;
    const int margin = widget->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
    return metrics.horizontalAdvance(WithoutMnemonic(button->text())) + 2 * margin;
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(widget)) {
    if (box->title().isEmpty()) return 0;
    return metrics.horizontalAdvance(WithoutMnemonic(box->title())) + 2 * metrics.height();
  }
  return 0;
}

// How much wider the form must be for every text to fit, at least 1: texts in
// another language, or a larger font, widen the legacy layout evenly rather
// than being cut.
double WidthFactor(const QWidget* form) {
  double factor = 1.0;
  for (const QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // A child without width cannot be divided by, and a child that is a window is no part of the
    // layout.
    if (child->isWindow() || child->width() <= 0) continue;
    factor = std::max(factor, static_cast<double>(TextWidthNeeded(child)) / child->width());
  }
  return factor;
}

void Widen(QWidget* parent, double factor) {
  for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    const QRect r = child->geometry();
    // Both edges are scaled and rounded outward, so that no control ends up narrower than its
    // scaled width: at 1.25, x 10 and width 30 give 12 to 50.
    const int left = static_cast<int>(std::floor(r.x() * factor));
    const int right = static_cast<int>(std::ceil((r.x() + r.width()) * factor));
    child->setGeometry(left, r.y(), right - left, r.height());
  }
}

}  // namespace

// Call it once per form: geometry is read as units and written back as pixels, so a second call
// would scale it again.
void ApplyDialogUnits(QWidget* form) {
  const BaseUnits base = BaseUnitsOf(form->font());
  for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    QRect pixels = ToPixels(child->geometry(), base);
    // A drop-down list is given with its open height; closed it is one field high.
    if (qobject_cast<QComboBox*>(child)) pixels.setHeight(child->sizeHint().height());
    child->setGeometry(pixels);
  }
  QSize size = ToPixels(QRect(QPoint(0, 0), form->size()), base).size();
  form->resize(size);
  if (const double factor = WidthFactor(form); factor > 1.0) {
    Widen(form, factor);
    // Rounded up like the right edges in Widen, so that a control ending at the form's edge stays
    // inside it.
    size.setWidth(static_cast<int>(std::ceil(size.width() * factor)));
  }
  form->setFixedSize(size);
}

QIcon EditorIcon() {
  // A static initializer runs once, so later calls do not register the resources again.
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
  if (activeScript == this) activeScript = nullptr;
}

DialogScript& DialogScript::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

int DialogScript::Run(QDialog& dialog) {
  opened.push_back(dialog.objectName());
  // Set before the step runs, so that a dialog which the step merely hides does not report an
  // earlier result.
  dialog.setResult(QDialog::Rejected);
  if (steps_.empty()) {
    ++unexpected;
    return QDialog::Rejected;
  }
  // Taken off the queue before it is called: a step may open another dialog through ExecDialog,
  // which enters Run again and needs the step after this one.
  const Step step = std::move(steps_.front());
  steps_.pop_front();
  dialog.show();
  step(dialog);
  if (dialog.isVisible()) dialog.reject();
  return dialog.result();
}

}  // namespace kora
