// Undo and redo of the changes to the project: each change keeps the project's
// contents before and after it, and going back or forth puts one of them back.
#pragma once

#include <QString>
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

// The steps that Undo and Redo go through, and the step the last save left.
class ProjectHistory {
 public:
  // Puts a state back: state is the one to show, from the one it replaces.
  using Apply = std::function<void(const ProjectState& state, const ProjectState& from)>;

  // Keeps the newest `limit` steps; older ones, and the save before them, go.
  ProjectHistory(int limit, Apply apply);

  // The change has been made already. A change whose result has nothing to
  // save, as a Read leaves it (the module holds it), leaves it unmodified.
  void Push(QString name, ProjectState before, ProjectState after, bool leavesUnmodified);
  void Undo();
  void Redo();
  // A new project's steps start afresh; an empty history stays as it is.
  void Clear();
  // The project as it stands is the one saved.
  void SetClean();

  bool IsClean() const { return clean_ == index_; }
  // Whether the state it stands at has something to save.
  bool Modified() const;
  int Index() const { return index_; }
  int Count() const { return static_cast<int>(steps_.size()); }
  bool CanUndo() const { return index_ > 0; }
  bool CanRedo() const { return index_ < Count(); }
  // The name of the step Undo or Redo would take; empty when there is none.
  QString UndoText() const;
  QString RedoText() const;

  // Called after every change of the history; moved says whether the step it
  // stands at changed.
  std::function<void(bool moved)> changed;

 private:
  struct Step {
    QString name;
    ProjectState before;
    ProjectState after;
    bool leavesUnmodified = false;
  };
  void Notify(bool moved) const;

  int limit_;
  Apply apply_;
  std::vector<Step> steps_;
  int index_ = 0;
  // The step the last save stands at; -1 when that step is gone.
  int clean_ = 0;
};

}  // namespace kora
