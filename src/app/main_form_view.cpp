#include "app/main_form_view.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "ui_main_window.h"

namespace kora {

MainFormGrowth::MainFormGrowth(QWidget* form, Ui::MainWindowForm& ui)
    : QObject(form), form_(form), ui_(ui), minimum_(form->size()) {
  // The byte counts of the shown frame take a line at the foot of the segment field.
  sizeLabel_ = new QLabel(form);
  sizeLabel_->setObjectName(QStringLiteral("frameSizeLabel"));
  const QRect segments = ui.segmentText->geometry();
  const int line = sizeLabel_->fontMetrics().height() + 2;
  ui.segmentText->setGeometry(segments.adjusted(0, 0, 0, -line));
  sizeLabel_->setGeometry(segments.x(), segments.bottom() + 1 - line + 2, segments.width(),
                          line - 2);
  for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    base_[child] = child->geometry();
  }
  form->setMinimumSize(minimum_);
  form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The summary line wraps rather than being cut at the box's edge.
  ui.summaryLabel->setWordWrap(true);
  ui.summaryLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  form->installEventFilter(this);
}

void MainFormGrowth::Place(QWidget* widget, int dx, int dy, int dw, int dh) {
  const QRect base = base_.at(widget);
  widget->setGeometry(base.x() + dx, base.y() + dy, base.width() + dw, base.height() + dh);
}

void MainFormGrowth::Arrange() {
  const int wide = std::max(0, form_->width() - minimum_.width());
  const int high = std::max(0, form_->height() - minimum_.height());
  // A quarter of the width to the groups, the rest to the frame lists; half the
  // height to the lists, half to the frame information.
  const int groupWide = wide / 4;
  const int listWide = wide - groupWide;
  const int upper = high / 2;
  const int lower = high - upper;
  const int receiveHigh = upper / 2;
  const int sendHigh = upper - receiveHigh;

  Place(ui_.groupFrame, 0, 0, groupWide, upper);
  Place(ui_.groupList, 0, 0, groupWide, 0);
  Place(ui_.asciiLabel, 0, 0, groupWide, 0);
  for (QWidget* button : {ui_.addButton, ui_.deleteButton, ui_.editButton}) {
    Place(button, groupWide / 2, 0, 0, 0);
  }
  Place(ui_.frameListFrame, groupWide, 0, listWide, upper);
  Place(ui_.receiveCaption, groupWide, 0, 0, 0);
  Place(ui_.receiveList, groupWide, 0, listWide, receiveHigh);
  Place(ui_.sendCaption, groupWide, receiveHigh, 0, 0);
  Place(ui_.sendList, groupWide, receiveHigh, listWide, sendHigh);

  Place(ui_.frameInfoBox, 0, upper, wide, lower);
  // The whole summary is shown: lines it wraps onto come out of the segment field.
  const QRect summary = base_.at(ui_.summaryLabel);
  const int summaryWidth = summary.width() + wide;
  const int textHeight =
      ui_.summaryLabel->text().isEmpty() ? 0 : ui_.summaryLabel->heightForWidth(summaryWidth);
  const QRect segments = base_.at(ui_.segmentText);
  const int maxExtra = segments.height() + lower - 2 * ui_.summaryLabel->fontMetrics().height();
  const int extra = std::clamp(textHeight - summary.height(), 0, std::max(0, maxExtra));
  Place(ui_.summaryLabel, 0, upper, wide, extra);
  Place(ui_.segmentText, 0, upper + extra, wide, lower - extra);
  Place(sizeLabel_, 0, high, wide, 0);

  Place(ui_.statusBox, 0, high, wide, 0);
  Place(ui_.cpuLabel, wide, high, 0, 0);
  Place(ui_.linkLabel, wide, high, 0, 0);
}

bool MainFormGrowth::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_ && event->type() == QEvent::Resize) Arrange();
  return QObject::eventFilter(watched, event);
}

}  // namespace kora
