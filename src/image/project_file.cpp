#include "image/project_file.h"

#include "image/byte_order.h"
#include "image/file_io.h"

namespace kora {

std::optional<Block> ProjectFileBytes(Project& project, Prompter& prompter) {
  HeldImages images;
  if (!BuildImages(project, ImageTarget::File, FrameArea::Primary, images, prompter)) {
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

bool LoadProjectBytes(BlockView file, Project& project, Selection& selection, Prompter& prompter) {
  ProjectLoadResult result;
  return LoadProjectBytes(file, project, selection, prompter, std::nullopt, result);
}

bool LoadProjectBytes(BlockView file, Project& project, Selection& selection, Prompter& prompter,
                      std::optional<LinkType> forcedLayout, ProjectLoadResult& result) {
  result = {};
  const std::optional<LinkType> named = CheckBlockName(BlockKind::Para, file, prompter);
  if (!named) return false;
  CheckBlockVersion(file, prompter);  // a message only: the file is read all the same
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
  }

  RemoveAllGroups(project, selection);
  selection.selectedGroup = -1;
  result.paraLoaded = LoadParaBlock(project, para, prompter);
  result.frameLoaded = LoadFrameBlock(project, selection, frame, prompter);
  return true;
}

}  // namespace kora
