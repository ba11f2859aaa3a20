// Arbitrary bytes into every reader of outside input: the project file, the
// PARA and FRAME loaders in both layouts, and project JSON.
#include "project_fuzz.h"

#include <cstdio>
#include <cstdlib>

#include "image/module_image.h"
#include "image/project_file.h"
#include "image/project_json.h"

namespace {

using namespace kora;

// Prints which check failed and aborts, so the fuzzer counts the input as a crash and keeps it.
[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "project_fuzz: %s\n", what);
  std::abort();
}

// What loads must build again, and its JSON must import as the same file,
// names given twice included.
void CheckLoaded(Project& project) {
  RecordingPrompter prompter;
  std::optional<Block> file = ProjectFileBytes(project, prompter);
  if (file) {
    Project again;
    Selection selection;
    // The bytes are loaded under the link type of the project they were built from.
    const ProjectLoadResult result = LoadProjectBytes(*file, again, selection, project.linkType);
    if (!result.read || !result.paraLoaded || !result.frameLoaded) {
      Broken("a built project file does not load");
    }
    Project imported;
    std::string error;
    // The JSON is taken from the reloaded project, so one comparison at the end covers the whole
    // way round: file, project, JSON, project, file.
    if (!ProjectFromJson(ProjectToJson(again), imported, error)) Broken(error.c_str());
    const std::optional<Block> reimported = ProjectFileBytes(imported, prompter);
    if (!reimported || *reimported != *file) {
      Broken("export then import does not give the saved file back");
    }
  }
}

// Compares two exports rather than the input with an export, so spacing and key order in the input
// do not count as a difference.
void CheckJson(const Project& project) {
  const QByteArray json = ProjectToJson(project);
  Project again;
  std::string error;
  if (!ProjectFromJson(json, again, error)) Broken(error.c_str());
  if (ProjectToJson(again) != json) Broken("project JSON does not come back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the entry, modulo the 6 there are: 5 is Json, 6 is ProjectFile again, 7
  // is ParaKora. The size check above must come first, as this reads data[0].
  const auto entry = static_cast<fuzz::Entry>(data[0] % static_cast<uint8_t>(fuzz::Entry::Count));
  // A one-byte input leaves an empty view, which the readers must cope with too.
  const BlockView input(data + 1, size - 1);
  RecordingPrompter prompter;
  Project project;
  Selection selection;
  switch (entry) {
    case fuzz::Entry::ProjectFile: {
      const ProjectLoadResult result = LoadProjectBytes(input, project, selection);
      if (result.read && result.frameLoaded) {
        CheckLoaded(project);
      }
      break;
    }
    case fuzz::Entry::ParaKora:
    case fuzz::Entry::ParaKorax:
      // Set before the load, since it tells the loader which of the two layouts to read.
      project.linkType = entry == fuzz::Entry::ParaKorax ? LinkType::Korax : LinkType::Kora;
      static_cast<void>(LoadParaBlock(project, input));
      break;
    case fuzz::Entry::FrameKora:
    case fuzz::Entry::FrameKorax:
      project.linkType = entry == fuzz::Entry::FrameKorax ? LinkType::Korax : LinkType::Kora;
      if (LoadFrameBlock(project, selection, input).ok()) CheckLoaded(project);
      break;
    case fuzz::Entry::Json: {
      std::string error;
      const QByteArray json(reinterpret_cast<const char*>(input.data()),
                            static_cast<qsizetype>(input.size()));
      if (ProjectFromJson(json, project, error)) {
        CheckJson(project);
        CheckLoaded(project);
      }
      break;
    }
    // The modulo cannot give Count; the case is here so that the switch names each enumerator.
    case fuzz::Entry::Count:
      break;
  }
  return 0;
}
