// What every window of the editor shares: placement in dialog units, and the
// modal run that tests can replace with a script.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <deque>
#include <functional>

namespace kora {

// The form and its children were placed in dialog units (a quarter of the
// average character width, an eighth of the line height); converts them to
// pixels for the form's font and fixes the form's size, widening the layout
// evenly where a text would not fit (another language, a larger font).
void ApplyDialogUnits(QWidget* form);

// The editor's icon, from the resources built into kora_gui.
QIcon EditorIcon();

// Runs the dialog modally and returns its result; under a DialogScript, runs
// the script's next step instead of a modal loop.
int ExecDialog(QDialog& dialog);

// For tests: each dialog that ExecDialog runs is shown, handed to the next
// step, and rejected if the step left it open. A dialog with no step left is
// rejected at once and counted in unexpected.
class DialogScript {
 public:
  using Step = std::function<void(QDialog&)>;
  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  DialogScript& Then(Step step);
  int Run(QDialog& dialog);

  QStringList opened;  // the object names of the dialogs run, in order
  int unexpected = 0;
  size_t Pending() const { return steps_.size(); }

 private:
  std::deque<Step> steps_;
};

}  // namespace kora
