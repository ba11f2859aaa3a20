#include "image/project_file.h"

#include "image/byte_order.h"
#include "image/file_io.h"

namespace kora {

std::optional<Block> ProjectFileBytes(Project& project, Prompter& prompter) {
  HeldImages images;
  if (!Report(prompter, BuildImages(project, ImageTarget::File, FrameArea::Primary, images))) {
    return std::nullopt;
  }
  Block bytes = std::move(*images.paraImage);
  bytes.insert(bytes.end(), images.frameImage->begin(), images.frameImage->end());
  return bytes;
}

bool WriteFileAtomically(const std::string& path, BlockView bytes, std::string& error) {
  const FileOutcome written = ReplaceFile(path, bytes);
  error = written.error;
  return written.ok;
}

bool ReadFileBytes(const std::string& path, Block& bytes, std::string& error) {
  const FileOutcome read = ReadRegularFile(path, kMaxProjectFileSize, bytes);
  error = read.error;
  return read.ok;
}

ProjectLoadResult LoadProjectBytes(BlockView file, Project& project, Selection& selection,
                                   std::optional<LinkType> forcedLayout) {
  ProjectLoadResult result;
  const std::optional<LinkType> named = CheckBlockName(BlockKind::Para, file);
  if (!named) {
    result.messages.push_back(InvalidFileMessage());
    return result;
  }
  result.read = true;
  auto note = [&result](const StepOutcome& outcome) {
    if (outcome.refusal) result.messages.push_back(*outcome.refusal);
    return outcome.ok();
  };
  note(CheckBlockVersion(file));  // a message only: the file is read all the same
  // The block names its layout; reading it in the other one would misplace
  // every length and offset.
  project.linkType = forcedLayout.value_or(*named);

  // A length that runs past the bytes read hands the loader a short block,
  // which it refuses with its checksum message.
  const size_t paraLength = BlockLength(file, project.linkType);
  const BlockView para = file.first(std::min(paraLength, file.size()));
  BlockView frame;
  if (paraLength < file.size()) {
    const BlockView rest = file.subspan(paraLength);
    frame = rest.first(std::min<size_t>(BlockLength(rest, project.linkType), rest.size()));
    result.trailingBytes = rest.size() - frame.size();
  }

  RemoveAllGroups(project, selection);
  selection.selectedGroup = -1;
  result.paraLoaded = note(LoadParaBlock(project, para));
  result.frameLoaded = note(LoadFrameBlock(project, selection, frame));
  return result;
}

}  // namespace kora
