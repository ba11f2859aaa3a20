#include "image/file_commands.h"

#include <QFileInfo>

#include "image/project_file.h"

namespace kora {

namespace {

std::string FileNameOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

// The save question without its last step: the caller decides when the mark
// may go, so that a later cancel keeps the edits marked.
int AskToSave(Project& project, HeldImages& images, Prompter& prompter) {
  if (!project.modified) return 0;
  const Answer answer =
      prompter.Ask({MessageIcon::Question, kProgramTitle, "This file is Modified. Save this file?"},
                   MessageButtons::YesNoCancel);
  if (answer == Answer::Cancel) return -1;
  if (answer == Answer::Yes && SaveProject(project, images, prompter, false) != 0) return -1;
  return 0;
}

}  // namespace

void ResetFileState(Project& project) {
  project.filePath.clear();
  project.fileName.clear();
}

int SaveProject(Project& project, HeldImages& images, Prompter& prompter, bool saveAs) {
  if (BuildImages(project, ImageTarget::File, FrameArea::Primary, images, prompter) != 0) {
    return -1;
  }
  if (project.filePath.empty() || saveAs) {
    const auto path = prompter.ChooseFile({project.filePath, true});
    if (!path) return -1;
    project.filePath = *path;
    project.fileName = FileNameOf(*path);
  }
  Block bytes = *images.paraImage;
  bytes.insert(bytes.end(), images.frameImage->begin(), images.frameImage->end());
  std::string error;
  if (!WriteFileAtomically(project.filePath, bytes, error)) {
    prompter.Show({MessageIcon::Error, "Save File", "[" + project.filePath + "] Can't Save File!"});
    return -1;
  }
  images.Release();
  project.modified = false;
  return 0;
}

int OpenProject(Project& project, Selection& selection, HeldImages& images, Prompter& prompter,
                bool atStartUp) {
  std::string path = project.filePath;
  if (!atStartUp) {
    if (AskToSave(project, images, prompter) != 0) return -1;
    const auto chosen = prompter.ChooseFile({path, false});
    if (!chosen) return -1;
    path = *chosen;
  }
  Block bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, error)) {
    prompter.Show({MessageIcon::Error, "Open File", "[" + path + "] Can't Open File!"});
    return -1;
  }
  if (LoadProjectBytes(bytes, project, selection, prompter) != 0) return -1;
  project.filePath = path;
  project.fileName = FileNameOf(path);
  project.modified = false;
  return 0;
}

int QuerySaveModified(Project& project, HeldImages& images, Prompter& prompter) {
  if (AskToSave(project, images, prompter) != 0) return -1;
  project.modified = false;
  return 0;
}

}  // namespace kora
