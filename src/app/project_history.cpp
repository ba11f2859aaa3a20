/*
 * Takes snapshots of the project, puts them back and walks through a bounded list of them. index_
 * counts the steps that are applied, so Undo takes step index_ - 1 and Redo step index_. clean_ is
 * the value index_ had at the last save. A snapshot pair goes to apply_ in either order, and
 * Notify then reports the move.
 */
#include "app/project_history.h"

#include <QCoreApplication>

namespace kora {

namespace {

int FrameCount(const std::vector<Group>& groups) {
  int count = 0;
  for (const Group& group : groups) {
    // A slot may be empty; only the filled ones count.
    for (const auto& frame : group.frames) count += frame ? 1 : 0;
  }
  return count;
}

bool SameGroupNames(const std::vector<Group>& a, const std::vector<Group>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Group& x, const Group& y) {
    return x.name == y.name && x.asciiConversion == y.asciiConversion;
  });
}

}  // namespace

ProjectState CaptureState(const Project& project, const Selection& selection) {
  Selection shown = selection;
  // Putting the state back must not revive an edit operation that was under way at the capture.
  shown.operation = EditOperation::None;
  return {project.linkType, project.parameters, project.groups,
          project.fileName, project.filePath,   shown};
}

bool ContentsDiffer(const ProjectState& a, const ProjectState& b) {
  return a.linkType != b.linkType || !(a.parameters == b.parameters) || a.groups != b.groups ||
         a.fileName != b.fileName || a.filePath != b.filePath;
}

void RestoreState(const ProjectState& state, const ProjectState& from, Project& project,
                  Selection& selection) {
  project.parameters = state.parameters;
  project.groups = state.groups;
  // The link type and the file go back only when this step changed them. After an edit in file A
  // and a Save As to B, both snapshots of the edit say A, so undoing it leaves B in place.
  if (state.linkType != from.linkType) project.linkType = state.linkType;
  if (state.fileName != from.fileName || state.filePath != from.filePath) {
    project.fileName = state.fileName;
    project.filePath = state.filePath;
  }
  selection = state.selection;
  // The restored groups may not include the selected one; the first group takes its place, or -1
  // when there are none.
  if (project.group(selection.selectedGroup) == nullptr) {
    selection.selectedGroup = project.groups.empty() ? -1 : 0;
  }
}

// The first difference found gives the name, so the order of the tests matters: the frame count is
// compared only once the groups are known to match in number and name.
QString ChangeName(const ProjectState& before, const ProjectState& after) {
  if (!(before.parameters == after.parameters))
    return QCoreApplication::translate("ProjectHistory", "Basic Parameters");
  if (after.groups.size() > before.groups.size())
    return QCoreApplication::translate("ProjectHistory", "Add Group");
  if (after.groups.size() < before.groups.size())
    return QCoreApplication::translate("ProjectHistory", "Delete Group");
  if (!SameGroupNames(before.groups, after.groups))
    return QCoreApplication::translate("ProjectHistory", "Edit Group");
  // Going from 5 frames to 4 gives -1, a deletion; an equal count means that a frame was altered
  // in place.
  const int added = FrameCount(after.groups) - FrameCount(before.groups);
  if (added > 0) return QCoreApplication::translate("ProjectHistory", "Add Frame");
  if (added < 0) return QCoreApplication::translate("ProjectHistory", "Delete Frame");
  return QCoreApplication::translate("ProjectHistory", "Edit Frame");
}

ProjectHistory::ProjectHistory(int limit, Apply apply) : limit_(limit), apply_(std::move(apply)) {}

void ProjectHistory::Push(QString name, ProjectState before, ProjectState after,
                          bool leavesUnmodified) {
  // A change made after an undo takes the steps that could be redone away,
  // and the saved state with them when it was one of those.
  steps_.erase(steps_.begin() + index_, steps_.end());
  if (clean_ > index_) clean_ = -1;
  steps_.push_back({std::move(name), std::move(before), std::move(after), leavesUnmodified});
  // With a limit of 3 and three applied steps, a fourth drops one: index_ goes from 3 to 2 and the
  // increment below makes it 3 again. A save at 2 moves to 1, and one at 0 is lost.
  if (Count() > limit_) {
    const int dropped = Count() - limit_;
    steps_.erase(steps_.begin(), steps_.begin() + dropped);
    index_ -= dropped;
    if (clean_ != -1) clean_ = clean_ < dropped ? -1 : clean_ - dropped;
  }
  ++index_;
  Notify(true);
}

void ProjectHistory::Undo() {
  if (!CanUndo()) return;
  const Step& step = steps_[static_cast<size_t>(index_ - 1)];
  // apply_ gets references into steps_ and runs before index_ moves, so it must not push to this
  // history or clear it.
  apply_(step.before, step.after);
  --index_;
  Notify(true);
}

void ProjectHistory::Redo() {
  if (!CanRedo()) return;
  const Step& step = steps_[static_cast<size_t>(index_)];
  apply_(step.after, step.before);
  ++index_;
  Notify(true);
}

void ProjectHistory::Clear() {
  if (steps_.empty()) return;
  steps_.clear();
  index_ = 0;
  clean_ = 0;
  Notify(true);
}

void ProjectHistory::SetClean() {
  clean_ = index_;
  Notify(false);
}

bool ProjectHistory::Modified() const {
  // A Read at step 3 with the save at 1 counts as unmodified because of its flag. Undoing it
  // brings index_ to 2, where the flag of step 2 decides.
  const bool lastLeavesUnmodified =
      index_ > 0 && steps_[static_cast<size_t>(index_ - 1)].leavesUnmodified;
  return !IsClean() && !lastLeavesUnmodified;
}

QString ProjectHistory::UndoText() const {
  return CanUndo() ? steps_[static_cast<size_t>(index_ - 1)].name : QString();
}

QString ProjectHistory::RedoText() const {
  return CanRedo() ? steps_[static_cast<size_t>(index_)].name : QString();
}

void ProjectHistory::Notify(bool moved) const {
  // The callback may be unset, and calling an empty std::function throws.
  if (changed) changed(moved);
}

}  // namespace kora
