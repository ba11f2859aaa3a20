// Undo and redo of the changes to the project: each change keeps the project's
// contents before and after it, and going back or forth puts one of them back.
#pragma once

#include <QUndoCommand>
#include <functional>
#include <string>
#include <vector>

#include "model/model.h"

namespace kora {

// What a change can alter: the contents of the project and where the window
// stood. The link type and the file are part of it only for a change that
// altered them (a Read), so that undoing an edit never takes back a Save As.
struct ProjectState {
  LinkType linkType = LinkType::Kora;
  BasicParameters parameters;
  std::vector<Group> groups;
  std::string fileName;
  std::string filePath;
  Selection selection;
};

ProjectState CaptureState(const Project& project, const Selection& selection);
// False when the contents are the same; the selection does not count.
bool ContentsDiffer(const ProjectState& a, const ProjectState& b);
// Puts the state back; from is the state that the change led away from or to.
void RestoreState(const ProjectState& state, const ProjectState& from, Project& project,
                  Selection& selection);
// The name a change gets in the Edit menu: "Add Group", "Delete Frame", ...
QString ChangeName(const ProjectState& before, const ProjectState& after);

class ProjectChange : public QUndoCommand {
 public:
  using Apply = std::function<void(const ProjectState& state, const ProjectState& from)>;
  // The change has been made already; the first redo does nothing.
  ProjectChange(const QString& name, ProjectState before, ProjectState after, Apply apply);
  void undo() override;
  void redo() override;
  // A change whose result has nothing to save, as a Read leaves it: the module
  // holds it. The state the last save left has nothing to save either.
  bool leavesUnmodified = false;

 private:
  ProjectState before_;
  ProjectState after_;
  Apply apply_;
  bool done_ = true;
};

}  // namespace kora
