// Save, Save As, Open and the question whether to save changes.
#pragma once

#include "image/module_image.h"

namespace kora {

// Forgets the current file.
void ResetFileState(Project& project);
// 0 when the file was written, -1 otherwise: modified then stays set, and the
// project keeps its file's path and name, also after a failed Save As.
[[nodiscard]] int SaveProject(Project& project, HeldImages& images, Prompter& prompter,
                              bool saveAs);
// 0 when the file was read (even after a checksum message), -1 otherwise. At
// start-up the stored path is opened without a question or a dialog.
[[nodiscard]] int OpenProject(Project& project, Selection& selection, HeldImages& images,
                              Prompter& prompter, bool atStartUp);
// 0 when the caller may go on (modified is then clear), -1 when it must stop.
[[nodiscard]] int QuerySaveModified(Project& project, HeldImages& images, Prompter& prompter);

}  // namespace kora
