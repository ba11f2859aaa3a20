/*
 * Takes snapshots of the project and puts them back for undo and redo. CaptureState makes a
 * ProjectState, ContentsDiffer compares two of them, ChangeName derives a menu name from the pair,
 * and ProjectChange keeps the pair on the undo stack. Undo and redo hand that pair to the stored
 * callback in opposite orders, target state first.
 */
#include "app/project_history_view.h"

#include <QCoreApplication>

namespace kora {

namespace {

int FrameCount(const std::vector<Group>& groups) {
  int count = 0;
  for (const Group& group : groups) {
    // A list position may hold no frame; only the filled ones count.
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
  // A pending edit operation is not part of the state, so going back never starts it again.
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
  // The link type and file return only if the change altered them. With a.kor in both states and
  // the project since saved as b.kor, b.kor stays.
  if (state.linkType != from.linkType) project.linkType = state.linkType;
  if (state.fileName != from.fileName || state.filePath != from.filePath) {
    project.fileName = state.fileName;
    project.filePath = state.filePath;
  }
  selection = state.selection;
  // The stored selection may name a group that does not exist; the first group replaces it, or -1
  // when there are none.
  if (project.group(selection.selectedGroup) == nullptr) {
    selection.selectedGroup = project.groups.empty() ? -1 : 0;
  }
}

// The order of the tests decides the name. Going from 3 groups to 2 also loses their frames, yet
// it is "Delete Group" because groups are compared first. What no test catches, such as reordered
// frames with an equal count, ends as "Edit Frame".
QString ChangeName(const ProjectState& before, const ProjectState& after) {
  if (!(before.parameters == after.parameters))
    return QCoreApplication::translate("ProjectHistory", "Basic Parameters");
  if (after.groups.size() > before.groups.size())
    return QCoreApplication::translate("ProjectHistory", "Add Group");
  if (after.groups.size() < before.groups.size())
    return QCoreApplication::translate("ProjectHistory", "Delete Group");
  if (!SameGroupNames(before.groups, after.groups))
    return QCoreApplication::translate("ProjectHistory", "Edit Group");
  const int added = FrameCount(after.groups) - FrameCount(before.groups);
  if (added > 0) return QCoreApplication::translate("ProjectHistory", "Add Frame");
  if (added < 0) return QCoreApplication::translate("ProjectHistory", "Delete Frame");
  return QCoreApplication::translate("ProjectHistory", "Edit Frame");
}

ProjectChange::ProjectChange(const QString& name, ProjectState before, ProjectState after,
                             Apply apply)
    : QUndoCommand(name),
      before_(std::move(before)),
      after_(std::move(after)),
      apply_(std::move(apply)) {}

void ProjectChange::undo() {
  apply_(before_, after_);
}

void ProjectChange::redo() {
  // Pushing a change runs redo once; the change is in the project already.
  if (done_) {
    // Cleared by the push, so that each later redo applies the after state.
    done_ = false;
    return;
  }
  apply_(after_, before_);
}

}  // namespace kora
