#include "app/edit_menu_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMimeData>

#include "app/basic_parameters_dialog.h"
#include "app/dialog_view.h"
#include "app/main_window.h"
#include "model/frame_info.h"
#include "model/project_texts.h"

namespace kora {

namespace {

// Takes a frame out of its group as Delete does: the immediate responses that
// name it go with it, so that no Receive frame answers with a frame its group
// no longer holds. Undo brings both back.
void TakeFrameOut(Group* group, int slot) {
  const Frame& frame = *group->frames[static_cast<size_t>(slot)];
  const std::string name = TextOf(frame.name);
  if (frame.direction == FrameDirection::Send && frame.immediateResponseSending != 0 &&
      IsImmediateResponseTarget(group, name)) {
    ClearImmediateResponse(group, name);
  }
  RemoveFrame(group, slot);
}

}  // namespace

void EditMenuCommands::AddTo(CommandTable& table) {
  using namespace command;
  table[kUndo] = {[this](Notify) { window_.history_.undo(); }};
  table[kRedo] = {[this](Notify) { window_.history_.redo(); }};
  table[kCut] = {[this](Notify) { CopySelection(true); }, Changes::Yes, "Cut"};
  table[kCopy] = {[this](Notify) { CopySelection(false); }};
  table[kPaste] = {[this](Notify) { PasteClipboard(); }, Changes::Yes, "Paste"};
  table[kDuplicate] = {[this](Notify) {
                         if (const std::optional<Fragment> fragment = SelectedFragment()) {
                           Paste(*fragment);
                         }
                       },
                       Changes::Yes, "Duplicate"};
  table[kMoveFrame] = {[this](Notify) { MoveFrameToGroup(); }, Changes::Yes, "Move Frame"};
  table[kBasicParameters] = {[this](Notify) {
                               ShowBasicParameters(&window_, window_.workspace_.project,
                                                   window_.prompter_);
                             },
                             Changes::Yes};
}

std::optional<Fragment> EditMenuCommands::SelectedFragment(int* slotOut) const {
  const Project& project = window_.workspace_.project;
  const Selection& selection = window_.workspace_.selection;
  int slot = -1;
  if (window_.FocusedList() != FrameList::None &&
      ShownFrame(project, selection, &slot) != nullptr) {
    if (slotOut != nullptr) *slotOut = slot;
    return CopyFrame(project, selection.selectedGroup, slot);
  }
  if (project.group(selection.selectedGroup) == nullptr) return std::nullopt;
  return CopyGroup(project, selection.selectedGroup);
}

void EditMenuCommands::CopySelection(bool cut) {
  // In the segment field the keys copy its text, as in any text.
  if (QApplication::focusWidget() == window_.ui.segmentText) {
    if (!cut) window_.ui.segmentText->copy();
    return;
  }
  int slot = -1;
  const std::optional<Fragment> fragment = SelectedFragment(&slot);
  if (!fragment) {
    QApplication::beep();
    return;
  }
  const QByteArray json = FragmentToJson(*fragment);
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kFragmentMimeType), json);
  data->setText(QString::fromUtf8(json));
  QGuiApplication::clipboard()->setMimeData(data);
  if (!cut) return;
  Workspace& w = window_.workspace_;
  if (fragment->kind == FragmentKind::Frames) {
    TakeFrameOut(w.project.group(w.selection.selectedGroup), slot);
  } else {
    RemoveGroup(w.project, w.selection, w.selection.selectedGroup);
  }
  w.project.modified = true;
  window_.RefreshViews();
}

void EditMenuCommands::Paste(const Fragment& fragment) {
  Workspace& w = window_.workspace_;
  if (Report(window_.prompter_, PasteFragment(fragment, w.project, w.selection))) {
    window_.RefreshViews();
  }
}

void EditMenuCommands::PasteClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return;
  const QString type = QString::fromLatin1(kFragmentMimeType);
  const QByteArray json = data->hasFormat(type) ? data->data(type) : data->text().toUtf8();
  std::string error;
  const std::optional<Fragment> fragment = FragmentFromJson(json, error);
  if (!fragment) {
    // Text that is not ours: nothing to paste.
    QApplication::beep();
    return;
  }
  Paste(*fragment);
}

void EditMenuCommands::MoveFrameToGroup() {
  int slot = -1;
  const std::optional<Fragment> fragment = SelectedFragment(&slot);
  Workspace& w = window_.workspace_;
  Project& project = w.project;
  const int from = w.selection.selectedGroup;
  if (!fragment || fragment->kind != FragmentKind::Frames || project.groupCount() < 2) {
    QApplication::beep();
    return;
  }
  QStringList names;
  for (int g = 0; g < project.groupCount(); ++g) {
    if (g != from) names << QString::fromStdString(TextOf(project.groups[size_t(g)].name));
  }
  QInputDialog dialog(&window_);
  dialog.setObjectName(QStringLiteral("MoveFrameDialog"));
  dialog.setWindowTitle(QString::fromLatin1(kProgramTitle));
  dialog.setLabelText(QStringLiteral("Move the frame to group:"));
  dialog.setComboBoxItems(names);
  dialog.setComboBoxEditable(false);
  if (ExecDialog(dialog) != QDialog::Accepted) return;
  int to = names.indexOf(dialog.textValue());
  if (to < 0) return;
  if (to >= from) ++to;
  // Taken out and pasted in as one change; refused, the frame stays where it was.
  Project moved = project;
  Selection selection = w.selection;
  TakeFrameOut(moved.group(from), slot);
  selection.selectedGroup = to;
  if (!Report(window_.prompter_, PasteFragment(*fragment, moved, selection))) return;
  project = std::move(moved);
  w.selection = selection;
  window_.RefreshViews();
}

}  // namespace kora
