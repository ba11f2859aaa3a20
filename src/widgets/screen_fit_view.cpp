#include "widgets/screen_fit_view.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace kora {

QSize ScreenRoom(const QWidget* near) {
  const QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  const QSize available = screen->availableGeometry().size();
  return {available.width() * 9 / 10, available.height() * 9 / 10};
}

namespace {

// Made inside the contents' window, so that their Tab order stays as it was.
QScrollArea* PlainScrollArea(QWidget* contents, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setObjectName(contents->objectName() + QStringLiteral("Scroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // Tab goes through the contents; the area itself is passed by.
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidget(contents);
  return area;
}

}  // namespace

QScrollArea* ScrollLayout(QBoxLayout& outer, QLayout& inner) {
  const int index = outer.indexOf(&inner);
  QWidget* parent = outer.parentWidget();
  outer.removeItem(&inner);
  inner.setParent(nullptr);
  auto* contents = new QWidget(parent);
  contents->setObjectName(inner.objectName());
  contents->setLayout(&inner);
  inner.setContentsMargins(0, 0, 0, 0);
  QScrollArea* area = PlainScrollArea(contents, parent);
  outer.insertWidget(index, area, 1);
  return area;
}

QScrollArea* ScrollForm(QWidget& form) {
  return PlainScrollArea(&form, form.parentWidget());
}

void FitLeastSize(QWidget& window, QScrollArea& area) {
  const QWidget* contents = area.widget();
  const int frame = 2 * area.frameWidth();
  const QSize whole =
      contents->minimumSizeHint().expandedTo(contents->minimumSize()) + QSize(frame, frame);
  area.setMinimumSize(whole);
  if (window.layout() != nullptr) window.layout()->activate();
  const QSize room = ScreenRoom(&window);
  const QSize least = window.minimumSizeHint();
  const QSize lacking = (least - room).expandedTo(QSize(0, 0));
  if (lacking.isNull()) return;
  const QSize spare = (room - least).expandedTo(QSize(0, 0));
  QSize fitted = whole - lacking;
  // Scrolling one way only: the bar that it takes is added across, where the
  // room allows, so that the other way needs none.
  const int bar = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
  if (lacking.width() == 0) fitted.rwidth() += std::min(bar, spare.width());
  if (lacking.height() == 0) fitted.rheight() += std::min(bar, spare.height());
  // A few lines stay in sight, however small the screen.
  const int line = area.fontMetrics().height();
  area.setMinimumSize(fitted.expandedTo(QSize(8 * line, 4 * line)));
  if (window.layout() != nullptr) window.layout()->activate();
}

void FitOpeningSize(QWidget& window) {
  const QSize room = ScreenRoom(&window);
  // A window not yet sized takes its size hint when shown: it is left to that
  // where the hint fits.
  if (!window.testAttribute(Qt::WA_Resized)) {
    if (window.layout() != nullptr) window.layout()->activate();
    const QSize hint = window.sizeHint();
    if (hint.width() <= room.width() && hint.height() <= room.height()) return;
    window.resize(hint);
  }
  window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
}

}  // namespace kora
