// Save, Save As, Open and the question whether to save changes.
#pragma once

#include "image/module_image.h"

namespace kora {

// Forgets the current file.
void ResetFileState(Project& project);
// True when the file was written; false otherwise: modified then stays set,
// and the project keeps its file's path and name, also after a failed Save As.
[[nodiscard]] bool SaveProject(Project& project, HeldImages& images, Prompter& prompter,
                               bool saveAs);
// True when the file was read (even after a checksum message). At start-up
// the stored path is opened without a question or a dialog.
[[nodiscard]] bool OpenProject(Project& project, Selection& selection, HeldImages& images,
                               Prompter& prompter, bool atStartUp);
// Open with the file already chosen: a file named on the command line, a
// dropped file or a recent one. The save question comes first.
[[nodiscard]] bool OpenProjectFile(Project& project, Selection& selection, HeldImages& images,
                                   Prompter& prompter, const std::string& path);
// True when the caller may go on (modified is then clear), false when it must stop.
// The save question without its last step: the caller decides when the mark
// may go, so that a later cancel keeps the edits marked. False: stop.
[[nodiscard]] bool AskToSave(Project& project, HeldImages& images, Prompter& prompter);
[[nodiscard]] bool QuerySaveModified(Project& project, HeldImages& images, Prompter& prompter);

}  // namespace kora
