/*
 * Carries out the Edit menu's commands on the document's workspace and refreshes the views after a
 * change. Copy, Cut, Duplicate and Move Frame all start from SelectedFragment; whatever is put
 * into the project goes through PasteFragment. Cut and Move Frame first ask whether a frame may
 * leave its group, and only then touch the clipboard or the project. Find keeps its text so that
 * FindNext can go on from the selected frame.
 */
#include "app/edit_menu_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMainWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QtGlobal>

#include "app/basic_parameters_dialog.h"
#include "app/group_commands.h"
#include "app/menu_bar_view.h"
#include "app/project_view.h"
#include "editor/frame_editor.h"
#include "model/frame_info.h"
#include "model/project_texts.h"
#include "widgets/dialog_view.h"

namespace kora {

namespace {

std::string Tr(const char* text) {
  return QCoreApplication::translate("EditMenu", text).toStdString();
}

// Whether the frame may leave its group for `to` (none: the clipboard). A Send
// frame that Receive frames answer with takes those answers away, as Delete
// does, and a Receive frame leaves an answer behind that its new group does not
// hold: the user says so first.
bool MayTakeFrameOut(const Group& group, int slot, const Group* to, Prompter& prompter) {
  // The slot must hold a frame of this group; the callers pass the one SelectedFragment found.
  const Frame& frame = *group.frames[static_cast<size_t>(slot)];
  const std::string name = TextOf(frame.name);
  if (frame.direction == FrameDirection::Send) {
    // A Send frame not marked for immediate response sending, or one that is no target in this
    // group, leaves without a question.
    if (frame.immediateResponseSending == 0 || !IsImmediateResponseTarget(&group, name))
      return true;
    const QString detail =
        to == nullptr
            ? QCoreApplication::translate(
                  "EditMenu",
                  "Pasting the frame back does not give the Receive frames their "
                  "immediate response again.")
            : QCoreApplication::translate("EditMenu",
                                          "The Receive frames of group %1 cannot answer with a "
                                          "frame of group %2.")
                  .arg(QString::fromStdString(TextOf(group.name)),
                       QString::fromStdString(TextOf(to->name)));
    return ConfirmImmediateResponseChange(prompter, ClearImmediateResponseQuestion(name),
                                          detail.toStdString());
  }
  const std::string answer = TextOf(frame.immediateResponse);
  // Names decide here: a frame that answers with Ack moves without a question when the new group
  // has its own marked Send frame Ack. A frame going to the clipboard, or one without an answer,
  // is not asked about either.
  if (to == nullptr || answer.empty() || AnswersInGroup(to, answer)) return true;
  const QString question =
      QCoreApplication::translate(
          "EditMenu", "Move frame [%1] to group %2 without its immediate response [%3]?")
          .arg(QString::fromStdString(name), QString::fromStdString(TextOf(to->name)),
               QString::fromStdString(answer));
  const std::string detail = Tr("The frame it answers with stays in its group.");
  return prompter.Ask({MessageIcon::Question, kProgramTitle, question.toStdString(), false, detail},
                      MessageButtons::OkCancel) == Answer::Ok;
}

// Takes a frame out of its group as Delete does: the immediate responses that
// name it go with it, so that no Receive frame answers with a frame its group
// no longer holds. Undo brings both back.
void TakeFrameOut(Group* group, int slot) {
  const Frame& frame = *group->frames[static_cast<size_t>(slot)];
  const std::string name = TextOf(frame.name);
  if (frame.direction == FrameDirection::Send && frame.immediateResponseSending != 0 &&
      IsImmediateResponseTarget(group, name)) {
    // Done before RemoveFrame, after which the reference to the frame must not be used.
    ClearImmediateResponse(group, name);
  }
  RemoveFrame(group, slot);
}

}  // namespace

// The handlers capture this, so the object must outlive their use in the table. Undo and Redo are
// not marked as changes: recorded, they would become new steps of the history they walk through.
// Basic Parameters gives no undo name, so its step is named after what changed.
void EditMenuCommands::AddTo(CommandTable& table) {
  using namespace command;
  table[kUndo] = {[this](Notify) { c_.document.Undo(); }};
  table[kRedo] = {[this](Notify) { c_.document.Redo(); }};
  table[kCut] = {[this](Notify) { CopySelection(true); }, Changes::Yes,
                 QT_TRANSLATE_NOOP("ProjectHistory", "Cut")};
  table[kCopy] = {[this](Notify) { CopySelection(false); }};
  table[kPaste] = {[this](Notify) { PasteClipboard(); }, Changes::Yes,
                   QT_TRANSLATE_NOOP("ProjectHistory", "Paste")};
  table[kDuplicate] = {[this](Notify) {
                         if (const std::optional<Fragment> fragment = SelectedFragment()) {
                           Paste(*fragment);
                         }
                       },
                       Changes::Yes, QT_TRANSLATE_NOOP("ProjectHistory", "Duplicate")};
  table[kMoveFrame] = {[this](Notify) { MoveFrameToGroup(); }, Changes::Yes,
                       QT_TRANSLATE_NOOP("ProjectHistory", "Move Frame")};
  table[kFind] = {[this](Notify) { Find(); }};
  table[kFindNext] = {[this](Notify) { FindNext(false); }};
  table[kMoveUp] = {[this](Notify) { MoveInList(-1); }, Changes::Yes,
                    QT_TRANSLATE_NOOP("ProjectHistory", "Move Up")};
  table[kMoveDown] = {[this](Notify) { MoveInList(1); }, Changes::Yes,
                      QT_TRANSLATE_NOOP("ProjectHistory", "Move Down")};
  table[kBasicParameters] = {[this](Notify) {
                               ShowBasicParameters(&c_.window, c_.document.project(),
                                                   c_.document.prompter());
                             },
                             Changes::Yes};
}

std::optional<Fragment> EditMenuCommands::SelectedFragment(int* slotOut) const {
  const Project& project = c_.document.project();
  const Selection& selection = c_.document.selection();
  int slot = -1;
  // A selected frame counts only while one of the frame lists has the focus; otherwise the whole
  // selected group is taken. The slot is handed out only for a frame, so for a group the caller's
  // value stays as it was.
  if (c_.view.frames.Focused() != FrameList::None &&
      ShownFrame(project, selection, &slot) != nullptr) {
    if (slotOut != nullptr) *slotOut = slot;
    return CopyFrame(project, selection.selectedGroup, slot);
  }
  if (project.group(selection.selectedGroup) == nullptr) return std::nullopt;
  return CopyGroup(project, selection.selectedGroup);
}

void EditMenuCommands::CopySelection(bool cut) {
  // In the segment field the keys copy its text, as in any text.
  if (c_.view.info.SegmentsHaveFocus()) {
    // Cut does nothing here, so that the key does not take away a frame or group while the user is
    // in the text.
    if (!cut) c_.view.info.CopySegments();
    return;
  }
  int slot = -1;
  const std::optional<Fragment> fragment = SelectedFragment(&slot);
  if (!fragment) {
    QApplication::beep();
    return;
  }
  Workspace& w = c_.document.workspace();
  // Asked before the clipboard is written: a refusal leaves both the clipboard and the project as
  // they were.
  if (cut && fragment->kind == FragmentKind::Frames &&
      !MayTakeFrameOut(*w.project.group(w.selection.selectedGroup), slot, nullptr,
                       c_.document.prompter())) {
    return;
  }
  const QByteArray json = FragmentToJson(*fragment);
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kFragmentMimeType), json);
  data->setText(QString::fromUtf8(json));
  // The clipboard takes ownership of data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  if (!cut) return;
  // The fragment was copied before anything is removed, so the clipboard holds the frame or group
  // as it stood in the project.
  if (fragment->kind == FragmentKind::Frames) {
    TakeFrameOut(w.project.group(w.selection.selectedGroup), slot);
  } else {
    RemoveGroup(w.project, w.selection, w.selection.selectedGroup);
  }
  w.project.modified = true;
  c_.view.Refresh();
}

void EditMenuCommands::Paste(const Fragment& fragment) {
  Workspace& w = c_.document.workspace();
  // PasteFragment itself selects what it pasted and sets the modified mark; a refused paste has
  // changed nothing, so the views need no refresh.
  if (Report(c_.document.prompter(), PasteFragment(fragment, w.project, w.selection))) {
    c_.view.Refresh();
  }
}

void EditMenuCommands::PasteClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return;
  const QString type = QString::fromLatin1(kFragmentMimeType);
  // Plain text is tried when the clipboard lacks our own type, so a fragment that passed through a
  // text editor can still be pasted.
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
  Workspace& w = c_.document.workspace();
  Project& project = w.project;
  const int from = w.selection.selectedGroup;
  // SelectedFragment falls back to a group when no frame has the focus, hence the check of the
  // kind. With fewer than two groups there is nowhere to move to.
  if (!fragment || fragment->kind != FragmentKind::Frames || project.groupCount() < 2) {
    QApplication::beep();
    return;
  }
  QStringList names;
  for (int g = 0; g < project.groupCount(); ++g) {
    if (g != from) names << QString::fromStdString(TextOf(project.groups[size_t(g)].name));
  }
  QInputDialog dialog(&c_.window);
  // A DialogScript records this name among the dialogs it was given.
  dialog.setObjectName(QStringLiteral("MoveFrameDialog"));
  dialog.setWindowTitle(QString::fromLatin1(kProgramTitle));
  dialog.setLabelText(QCoreApplication::translate("MainWindow", "Move the frame to group:"));
  dialog.setComboBoxItems(names);
  dialog.setComboBoxEditable(false);
  if (ExecDialog(dialog) != QDialog::Accepted) return;
  int to = names.indexOf(dialog.textValue());
  if (to < 0) return;
  // The list leaves out the frame's own group, so entries from that place on stand one too low.
  // With three groups and from = 1, the list holds groups 0 and 2: entry 0 stays 0, entry 1
  // becomes 2.
  if (to >= from) ++to;
  if (!MayTakeFrameOut(*project.group(from), slot, project.group(to), c_.document.prompter()))
    return;
  // Taken out and pasted in as one change; refused, the frame stays where it was.
  Project moved = project;
  // The selection is copied too, since PasteFragment moves it to the pasted frame.
  Selection selection = w.selection;
  // Works on the copy of the project; the fragment was made earlier and still carries the frame.
  TakeFrameOut(moved.group(from), slot);
  selection.selectedGroup = to;
  if (!Report(c_.document.prompter(), PasteFragment(*fragment, moved, selection))) return;
  // Reached only after a successful paste. The assignment also brings over the modified mark that
  // PasteFragment set in the copy.
  project = std::move(moved);
  w.selection = selection;
  c_.view.Refresh();
}

void EditMenuCommands::Find() {
  QInputDialog dialog(&c_.window);
  dialog.setObjectName(QStringLiteral("FindDialog"));
  dialog.setWindowTitle(QCoreApplication::translate("EditMenu", "Find"));
  dialog.setLabelText(QCoreApplication::translate(
      "EditMenu", "Find a frame by &name, or by bytes of its CONST data (HEX pairs):"));
  dialog.setTextValue(QString::fromStdString(findText_));
  if (ExecDialog(dialog) != QDialog::Accepted) return;
  findText_ = dialog.textValue().trimmed().toStdString();
  FindNext(true);
}

void EditMenuCommands::FindNext(bool fromSelected) {
  Workspace& w = c_.document.workspace();
  // Find calls back into this method, so an empty entry opens the dialog again until there is text
  // or the user cancels.
  if (findText_.empty()) {
    Find();
    return;
  }
  // The search goes on after this place, and slot -1 stands before the group's first frame. With
  // slot 3 selected, Find passes 2, so that frame 3 itself can match, and Find Next passes 3.
  FramePlace from{w.selection.selectedGroup, -1};
  int slot = -1;
  if (w.selection.activeList != FrameList::None && ShownFrame(w.project, w.selection, &slot)) {
    // Find starts at the selected frame, F3 after it.
    from.slot = fromSelected ? slot - 1 : slot;
  }
  // The matches are looked up anew each time, so frames changed since the last search are taken as
  // they are now.
  const std::optional<FramePlace> next = NextPlace(FindFrames(w.project, findText_), from);
  if (!next) {
    QApplication::beep();
    c_.window.statusBar()->showMessage(
        QCoreApplication::translate("EditMenu", "No frame matches \"%1\".")
            .arg(QString::fromStdString(findText_)));
    return;
  }
  const Group* group = w.project.group(next->group);
  const Frame& frame = *group->frames[static_cast<size_t>(next->slot)];
  const bool receive = frame.direction == FrameDirection::Receive;
  Selection& selection = w.selection;
  selection.selectedGroup = next->group;
  selection.activeList = receive ? FrameList::Receive : FrameList::Send;
  selection.selectedSlot = next->slot;
  // Slots run through both lists with the Receive frames first, while rows start at 0 in each
  // list. With three Receive frames, slot 5 is row 2 of the Send list.
  selection.selectedRow =
      receive ? next->slot : next->slot - CountFrames(group, FrameDirection::Receive);
  c_.window.statusBar()->clearMessage();
  // The focus follows the selection, because Copy, Cut and the move commands act on a frame only
  // when its list has the focus.
  c_.view.RefreshSelection();
  (void)c_.view.frames.FocusSelection();
}

void EditMenuCommands::MoveInList(int step) {
  Workspace& w = c_.document.workspace();
  const FrameList list = c_.view.frames.Focused();
  int slot = -1;
  if (list == FrameList::None || !ShownFrame(w.project, w.selection, &slot)) {
    QApplication::beep();
    return;
  }
  // Step is -1 for up and 1 for down. The result is the frame's new slot, or negative when it
  // cannot move that way; the selection and the modified mark are then left alone.
  const int to = MoveFrameInList(w.project.group(w.selection.selectedGroup), slot, step);
  if (to < 0) {
    QApplication::beep();
    return;
  }
  w.selection.selectedSlot = to;
  // Slot and row differ by a fixed offset within one list, so the row moves by the same step.
  w.selection.selectedRow += step;
  w.project.modified = true;
  c_.view.frames.Refresh();
  c_.view.info.Refresh();
}

}  // namespace kora
