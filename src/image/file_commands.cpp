/*
 * Moves a project between memory and one file, with the user's answers deciding whether each step
 * goes on. Saving builds both blocks into the shared HeldImages, joins them and replaces the
 * target file; opening reads the bytes, loads them into the project and shows what the loader
 * reported. The modified flag ties the two together: it triggers the save question before an open,
 * and a finished save or read clears it. Every function that asks or does I/O returns false to
 * mean that the caller must stop.
 */
#include "image/file_commands.h"

#include <QCoreApplication>
#include <optional>

#include "image/file_io.h"
#include "image/module_image.h"
#include "image/project_file.h"
#include "model/i18n.h"

namespace kora {

bool AskToSave(Project& project, HeldImages& images, Prompter& prompter) {
  if (!project.modified) return true;
  const Answer answer = prompter.Ask({MessageIcon::Question, kProgramTitle,
                                      Translate("Files", "This file is Modified. Save this file?")},
                                     MessageButtons::YesNoCancel);
  if (answer == Answer::Cancel) return false;
  // Yes counts only if the save went through: an untitled project brings up the file dialog here,
  // and cancelling that stops the caller just as Cancel does.
  if (answer == Answer::Yes && !SaveProject(project, images, prompter, false)) return false;
  // After No the project is still marked modified; after Yes, SaveProject has already cleared the
  // mark.
  return true;
}

// With the path empty, the next SaveProject asks for a name even when saveAs is false. The
// modified flag is not touched.
void ResetFileState(Project& project) {
  project.filePath.clear();
  project.fileName.clear();
}

bool SaveProject(Project& project, HeldImages& images, Prompter& prompter, bool saveAs) {
  // Building comes before the file dialog, so a project too large for its FRAME block is refused
  // before a name is asked for. Success here is also what allows both optionals to be dereferenced
  // below.
  if (!Report(prompter, BuildImages(project, ImageTarget::File, FrameArea::Primary, images))) {
    return false;
  }
  // Stays empty when saving under the current name, so it later tells whether the project has a
  // new path to take.
  std::optional<std::string> chosen;
  if (project.filePath.empty() || saveAs) {
    chosen = prompter.ChooseFile({project.filePath, true});
    if (!chosen) return false;
  }
  const std::string path = chosen.value_or(project.filePath);
  // The file is the PARA block followed directly by the FRAME block: 64 bytes and, say, 500 give a
  // file of 564.
  Block bytes = *images.paraImage;
  bytes.insert(bytes.end(), images.frameImage->begin(), images.frameImage->end());
  // The project takes the new name only once its file exists: a failed Save
  // As keeps the caption, the next Save and the remembered file on the old one.
  if (!ReplaceFile(path, bytes)) {
    prompter.Show({MessageIcon::Error, Translate("Files", "Save File"),
                   Fill(Translate("Files", "[%1] Can't Save File!"), {path})});
    return false;
  }
  if (chosen) {
    project.filePath = path;
    project.fileName = FileNameOf(path);
  }
  images.Release();
  project.modified = false;
  return true;
}

namespace {

// A file may name a group, or a frame of a group, more than once; the editor
// keeps such a project as it is, and says so once, each name on a line.
std::optional<Message> NamesTwiceMessage(const Project& project, const std::string& path) {
  const std::vector<NameGivenTwice> names = NamesGivenTwice(project);
  if (names.empty()) return std::nullopt;
  std::string detail;
  for (const NameGivenTwice& twice : names) {
    const std::string name = Latin1ToUtf8(twice.name);
    const std::string count = std::to_string(twice.places.size());
    // The line break goes before every entry but the first, so the detail neither starts nor ends
    // with one. The group index is used only for repeated frames, whose line must say which group
    // holds them.
    detail +=
        (detail.empty() ? "" : "\n") +
        (twice.frames
             ? Fill(Translate("Files", "Group [%1]: %2 frames are named [%3]"),
                    {Latin1ToUtf8(TextOf(project.groups[static_cast<size_t>(twice.group)].name)),
                     count, name})
             : Fill(Translate("Files", "%1 groups are named [%2]"), {count, name}));
  }
  return Message{MessageIcon::Warning, Translate("Files", "Open File"),
                 Fill(Translate("Files",
                                "[%1] gives a name more than once. The frame editor "
                                "finds the first frame of a name; the module answers "
                                "an immediate response with the last."),
                      {path}),
                 false, detail};
}

bool ReadProjectAt(const std::string& path, Project& project, Selection& selection,
                   Prompter& prompter) {
  Block bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, error)) {
    // The reason goes under the text: no such file, a folder, no permission.
    prompter.Show({MessageIcon::Error, Translate("Files", "Open File"),
                   Fill(Translate("Files", "[%1] Can't Open File!"), {path}), false, error});
    return false;
  }
  ProjectLoadResult loaded = LoadProjectBytes(bytes, project, selection);
  // Only the invalid-file message gets a reason added. A 20-byte file is below the 36-byte header
  // and is told its size; one of 36 bytes or more is told that it lacks a block name.
  for (Message& message : loaded.messages) {
    if (message != InvalidFileMessage()) continue;
    const QString why =
        bytes.size() < kBlockHeaderSize
            ? QCoreApplication::translate("FileCommands",
                                          "%1: %2 bytes, too short for a project file")
                  .arg(QString::fromStdString(path))
                  .arg(bytes.size())
            : QCoreApplication::translate(
                  "FileCommands", "%1: not a project file; it does not begin with a block name")
                  .arg(QString::fromStdString(path));
    message.detail = why.toStdString();
  }
  // Shown before the result is tested, because a load can succeed and still have something to
  // report, such as a checksum error.
  ShowAll(prompter, loaded.messages);
  if (!loaded.read) return false;
  if (const std::optional<Message> twice = NamesTwiceMessage(project, path)) prompter.Show(*twice);
  // Reached only after a successful read, so a refused file never becomes the target of the next
  // Save.
  project.filePath = path;
  project.fileName = FileNameOf(path);
  project.modified = false;
  return true;
}

}  // namespace

bool OpenProject(Project& project, Selection& selection, HeldImages& images, Prompter& prompter,
                 bool atStartUp) {
  std::string path = project.filePath;
  if (!atStartUp) {
    if (!AskToSave(project, images, prompter)) return false;
    const auto chosen = prompter.ChooseFile({path, false});
    if (!chosen) return false;
    path = *chosen;
  }
  return ReadProjectAt(path, project, selection, prompter);
}

bool OpenProjectFile(Project& project, Selection& selection, HeldImages& images, Prompter& prompter,
                     const std::string& path) {
  if (!AskToSave(project, images, prompter)) return false;
  return ReadProjectAt(path, project, selection, prompter);
}

bool QuerySaveModified(Project& project, HeldImages& images, Prompter& prompter) {
  if (!AskToSave(project, images, prompter)) return false;
  // Needed for the No answer, which leaves the mark set.
  project.modified = false;
  return true;
}

}  // namespace kora
