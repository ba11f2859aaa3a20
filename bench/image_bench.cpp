// Building and loading the largest project whose FRAME block still fits its
// 16-bit length, in both layouts.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "image/module_image.h"
#include "image/project_file.h"

namespace {

using namespace kora;

// Silent: a benchmark shows no messages.
class QuietPrompter : public Prompter {
 public:
  void Show(const Message&) override {}
  // Answers each question with the first answer its buttons offer, so that a build or a save never
  // waits for a user.
  Answer Ask(const Message&, MessageButtons buttons) override { return FirstAnswer(buttons); }
  std::optional<std::string> ChooseFile(const FileChoice&) override { return std::nullopt; }
};

// 20 groups of Receive and Send frames with full CONST segments, added round
// the groups one segment at a time for as long as the FRAME block stays below
// 65536 bytes.
Project Largest(LinkType linkType) {
  Project project;
  project.linkType = linkType;
  // All groups exist before the first frame is added, so the loop below can go round them slot by
  // slot.
  for (int g = 0; g < kMaxGroups; ++g) {
    Group group;
    SetText(group.name, "GROUP" + std::to_string(g));
    group.asciiConversion = kAsciiConversionNone;
    project.groups.push_back(group);
  }
  Segment segment;
  segment.type = SegmentType::Const;
  segment.format = static_cast<uint16_t>(DataFormat::Hex);
  segment.size = kConstDataBytes;
  for (int i = 0; i < kConstDataBytes; ++i) segment.data[static_cast<size_t>(i)] = uint8_t(i + 1);

  // Captures the project by reference, so each call measures it with whatever was added last.
  const auto length = [&] { return MeasureFrameBlock(project); };
  // The slot is the outer loop, so a group gets its next frame only when every group has the one
  // before. When the space runs out, no group is more than one frame ahead of another.
  for (int slot = 0; slot < kMaxFramesPerGroup; ++slot) {
    for (Group& group : project.groups) {
      Frame frame;
      const bool receive = slot < kMaxReceiveFrames;
      frame.direction = receive ? FrameDirection::Receive : FrameDirection::Send;
      frame.immediateResponseSending = receive ? 0 : 1;
      SetText(frame.name, (receive ? "RECV" : "SEND") + std::to_string(slot));
      // RECV0 names SEND8, RECV1 names SEND9 and so on: slots that the outer loop reaches only
      // later.
      if (receive) SetText(frame.immediateResponse, "SEND" + std::to_string(slot + 8));
      auto& place = group.frames[static_cast<size_t>(slot)];
      place = frame;
      // A frame takes space even without segments, so it is measured before any are added. If it
      // alone exceeds the limit it is removed again, which keeps the returned project within the
      // size; a block of exactly kMaxFrameBlockSize is accepted.
      if (length() > kMaxFrameBlockSize) {
        place.reset();
        return project;
      }
      for (auto& s : place->segments) {
        s = segment;
        if (length() > kMaxFrameBlockSize) {
          // Only the segment that went over is emptied. The frame stays with the segments that did
          // fit, which may be none.
          s = Segment{};
          return project;
        }
      }
    }
  }
  // Reached only if every slot of every group is full and the limit was never passed.
  return project;
}

void BuildImagesOfLargest(benchmark::State& state, LinkType linkType) {
  // Filling the project measures the block after each step, which is slow, so it happens once and
  // outside the timed loop.
  Project project = Largest(linkType);
  QuietPrompter prompter;
  HeldImages images;
  for (auto _ : state) {
    // A failed build ends the run with an exception, so no time is reported for work that was not
    // done.
    if (!BuildImages(project, ImageTarget::Module, FrameArea::Primary, images).ok()) {
      throw std::logic_error("the largest project does not build");
    }
    benchmark::DoNotOptimize(images.frameImage->data());
  }
  // The images of the last iteration are still held here, so the size is that of a block really
  // built.
  state.counters["frameBlockBytes"] = static_cast<double>(images.frameImage->size());
  int frames = 0;
  int segments = 0;
  for (const Group& group : project.groups) {
    // Largest assigns neither frameCount nor segmentCount, so these totals show what the project
    // holds once BuildImages has run.
    frames += group.frameCount;
    for (const auto& frame : group.frames) segments += frame ? frame->segmentCount : 0;
  }
  state.counters["frames"] = frames;
  state.counters["segments"] = segments;
  // An iteration counts as both blocks, the FRAME image and a parameter block of kParaBlockSize.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(images.frameImage->size() + kParaBlockSize));
}

void LoadLargest(benchmark::State& state, LinkType linkType) {
  Project project = Largest(linkType);
  QuietPrompter prompter;
  const Block file = *ProjectFileBytes(project, prompter);
  for (auto _ : state) {
    // Each iteration loads into a new project and selection, so nothing is left from the one
    // before; making them is part of the measured time.
    Project loaded;
    Selection selection;
    const ProjectLoadResult result = LoadProjectBytes(file, loaded, selection);
    if (!result.paraLoaded || !result.frameLoaded) {
      throw std::logic_error("the largest project does not load");
    }
    benchmark::DoNotOptimize(loaded.groups.data());
  }
  // What remains of the file after the parameter block is counted as the FRAME block.
  state.counters["frameBlockBytes"] = static_cast<double>(file.size() - kParaBlockSize);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

// The second argument only names the case, as in BuildImagesOfLargest/Kora; the third is passed to
// the function.
BENCHMARK_CAPTURE(BuildImagesOfLargest, Kora, LinkType::Kora);
BENCHMARK_CAPTURE(BuildImagesOfLargest, Korax, LinkType::Korax);
BENCHMARK_CAPTURE(LoadLargest, Kora, LinkType::Kora);
BENCHMARK_CAPTURE(LoadLargest, Korax, LinkType::Korax);

}  // namespace
