/*
 * Copies the editor document into the form's widgets and takes the user's choices back into its
 * selection. The lists are emptied and filled anew on a refresh, with their signals blocked so
 * that filling them does not pass for a choice. The selected group decides what the frame lists
 * show; the active list and row then give the slot. The frame information is described from that
 * same selection, so it depends on the lists having brought it up to date.
 */
#include "app/project_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

#include "app/main_form_view.h"
#include "image/module_image.h"
#include "link/cpu_connection.h"
#include "model/frame_info.h"
#include "model/i18n.h"
#include "model/project_texts.h"
#include "ui_main_window.h"

namespace kora {

namespace {

// The status bar's measure of the module image: "FRAME 1236 / 65535 bytes".
std::string ImageSizeText(uint32_t length) {
  return Fill(Translate("MainWindow", "FRAME %1 / %2 bytes"),
              {std::to_string(length), std::to_string(kMaxFrameBlockSize)});
}

}  // namespace

void GroupListView::Refresh() {
  const QSignalBlocker blocker(list_);
  list_.clear();
  for (const Group& group : document_.project().groups) {
    list_.addItem(QString::fromStdString(TextOf(group.name)));
  }
  // An index of -1 leaves the box without a current group.
  list_.setCurrentIndex(document_.selection().selectedGroup);
}

void GroupListView::TakeChoice() {
  document_.selection().selectedGroup = list_.currentIndex();
}

bool GroupListView::HasFocus() const {
  return QApplication::focusWidget() == &list_;
}

void FrameListsView::Refresh() {
  Selection& selection = document_.selection();
  const Group* group = document_.project().group(selection.selectedGroup);
  for (FrameList list : {FrameList::Receive, FrameList::Send}) {
    QListWidget& widget = List(list);
    const QSignalBlocker blocker(widget);
    widget.clear();
    for (const std::string& row : FrameListRows(group, list)) {
      widget.addItem(QString::fromStdString(row));
    }
    const int row = selection.selectedRow;
    // Only the active list gets its row back. A row past the end, as after a deletion, is left
    // unselected.
    if (selection.activeList == list && row >= 0 && row < widget.count()) {
      widget.setCurrentRow(row);
    }
  }
  // The shown row of the newly selected group stands for its own slot.
  if (group != nullptr && selection.activeList != FrameList::None) {
    selection.selectedSlot = SlotOf(group, selection.activeList, selection.selectedRow);
  }
}

QListWidget& FrameListsView::List(FrameList list) const {
  return list == FrameList::Receive ? receive_ : send_;
}

FrameList FrameListsView::Focused() const {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return FrameList::None;
  if (focus == &receive_) return FrameList::Receive;
  if (focus == &send_) return FrameList::Send;
  return FrameList::None;
}

int FrameListsView::SelectedRow(FrameList list) const {
  QListWidget& widget = List(list);
  const QList<QListWidgetItem*> selected = widget.selectedItems();
  // The selected items are asked, not the current row: a Qt list can keep a current row after its
  // selection was cleared.
  return selected.isEmpty() ? -1 : widget.row(selected.first());
}

bool FrameListsView::TakeSelection(FrameList list) {
  const int row = SelectedRow(list);
  // With nothing selected the document's selection stays as it was.
  if (row < 0) return false;
  Selection& selection = document_.selection();
  selection.activeList = list;
  selection.selectedRow = row;
  selection.selectedSlot =
      SlotOf(document_.project().group(selection.selectedGroup), list, selection.selectedRow);
  // At most one of the two lists may show a selection, since the document holds a single active
  // list and row. The blocker keeps this clearing from being reported as a change by the user.
  QListWidget& other = List(list == FrameList::Receive ? FrameList::Send : FrameList::Receive);
  if (!other.selectedItems().isEmpty()) {
    const QSignalBlocker blocker(other);
    other.clearSelection();
  }
  return true;
}

bool FrameListsView::TakeFocus(FrameList list) {
  QListWidget& widget = List(list);
  if (widget.count() == 0) return false;
  // A list that has never had a current row gives -1, and its first row is taken instead.
  const int caret = widget.currentRow() < 0 ? 0 : widget.currentRow();
  {
    const QSignalBlocker blocker(widget);
    // This also selects the row, which TakeSelection needs because it reads the selected items.
    widget.setCurrentRow(caret);
  }
  return TakeSelection(list);
}

bool FrameListsView::FocusSelection() {
  const Selection& selection = document_.selection();
  if (selection.activeList == FrameList::None) return false;
  QListWidget& widget = List(selection.activeList);
  widget.setFocus();
  // With selectedRow 4 in a list of 3 rows, Refresh sets no current row, so -1 is compared with 4
  // and the result is false. The list has the focus even then.
  return widget.currentRow() == selection.selectedRow;
}

void FrameInfoView::Refresh() {
  const FrameInfoText info = DescribeSelection(document_.project(), document_.selection());
  ui_.frameInfoBox->setTitle(QString::fromStdString(info.caption));
  ui_.summaryLabel->setText(QString::fromStdString(info.summary));
  // The line may be longer than the window is wide.
  ui_.summaryLabel->setToolTip(ui_.summaryLabel->text());
  // CR LF pairs become a single LF, the line end that Qt's text widgets work with.
  ui_.segmentText->setPlainText(QString::fromStdString(info.segments).replace("\r\n", "\n"));
  const Frame* frame = ShownFrame(document_.project(), document_.selection());
  // The size label is filled before Arrange runs, so that the arrangement can go by the new text.
  // Without a shown frame the label is emptied.
  growth_.SizeLabel()->setText(QString::fromStdString(frame ? FrameSizeText(*frame) : ""));
  growth_.Arrange();
  RefreshImageSize();
}

void FrameInfoView::RefreshImageSize() {
  // The length is taken from the whole project, not from the selected frame, so it needs a refresh
  // after a change to the project even if the selection stays.
  imageSize_.setText(QString::fromStdString(ImageSizeText(FrameBlockLength(document_.project()))));
}

void FrameInfoView::RefreshLinkLabel() {
  ui_.linkLabel->setText(QString::fromStdString(LinkLabelText(document_.project().linkType)));
  // The layouts differ in the size of their records.
  RefreshImageSize();
}

void FrameInfoView::RefreshAsciiLabel() {
  ui_.asciiLabel->setText(
      QString::fromStdString(AsciiLabelText(document_.project(), document_.selection())));
}

void FrameInfoView::RefreshCpuLabel() {
  ui_.cpuLabel->setText(QString::fromStdString(CpuLabelText(document_.workspace().cpu)));
}

bool FrameInfoView::SegmentsHaveFocus() const {
  return QApplication::focusWidget() == ui_.segmentText;
}

void FrameInfoView::CopySegments() {
  ui_.segmentText->copy();
}

void TitleView::Refresh() {
  // "[*]" in a file name would be taken for the mark; doubled it stays as it is.
  QString title = QString::fromStdString(TitleText(document_.project()));
  title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
  // Qt shows the modified mark where this placeholder stands, so it must be in the title before
  // setWindowModified is called. A title "Kora Editor[a[*]]" is set as "Kora Editor[a[*][*]][*]",
  // where only the last one is the mark.
  window_.setWindowTitle(title + QLatin1String("[*]"));
  RefreshModified();
}

void TitleView::RefreshModified() {
  window_.setWindowModified(document_.project().modified);
}

void ProjectView::Refresh() {
  info.Refresh();
  title.Refresh();
  groups.Refresh();
  frames.Refresh();
  info.RefreshAsciiLabel();
}

// The CPU label is not part of this; it follows the connection and has its own refresh.
void ProjectView::RefreshAll() {
  Refresh();
  info.RefreshLinkLabel();
}

// The order matters: frames.Refresh works out the selected slot for the new group, and
// info.Refresh describes the frame from the selection, so it comes last.
void ProjectView::RefreshSelection() {
  groups.Refresh();
  frames.Refresh();
  info.RefreshAsciiLabel();
  info.Refresh();
}

}  // namespace kora
