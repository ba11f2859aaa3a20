#include "widgets/window_title_view.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace kora {

int TitleFitWidth(const QString& title) {
  int widest = 0;
  int height = 0;
  for (QFont font : {QApplication::font("QMdiSubWindowTitleBar"), QApplication::font()}) {
    font.setBold(true);
    const QFontMetrics metrics(font);
    widest = std::max(widest, metrics.horizontalAdvance(title));
    height = std::max(height, metrics.height());
  }
  // The window icon and the minimize, maximize and close buttons, each about a
  // square of the bar's height, and the bar's padding at both ends.
  const int decoration = 4 * (height + 10) + 2 * 8;
  return widest + decoration;
}

void FitWidthToTitle(QWidget& window) {
  window.setMinimumWidth(TitleFitWidth(window.windowTitle()));
}

}  // namespace kora
