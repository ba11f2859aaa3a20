// Writing the PARA and FRAME blocks to the module and reading them back, in
// blocks of 60 bytes. A transfer reports its progress to a watcher and takes a
// cancel request between blocks; the progress dialog is one such watcher.
#pragma once

#include "image/module_image.h"
#include "image/project_diff.h"
#include "link/cpu_connection.h"
#include "link/framing.h"
#include "link/link_fault.h"

namespace kora {

class TransferWatcher {
 public:
  virtual ~TransferWatcher() = default;
  // A transfer starts: "Sending" or "Receiving".
  virtual void Begin(bool receiving) { (void)receiving; }
  // The point between blocks where pending input is acted on; true once the
  // user has asked to cancel.
  virtual bool CancelRequested() { return false; }
  // True once a cancel was asked, without acting on pending input: the steps
  // between the blocks (the stop request, the next block) are then left out.
  virtual bool StopRequested() const { return false; }
  virtual void Progress(int percent) { (void)percent; }
  // The transfer ended (also after a cancel).
  virtual void End() {}
};

// Closing a window while a Write or Read runs asks this (title kProgramTitle).
extern const char kCloseDuringTransferText[];
// The status text while the program waits on the line.
extern const char kWaitingOnLineText[];

// The image buffer of a read.
constexpr size_t kImageBufferSize = 65535;
// The longest read-block answer: 11 + 2 x 60 characters.
constexpr size_t kReadResponseCapacity = 131;

// The truncated percentage of done / total.
int RatePercent(uint32_t done, uint32_t total);

// Stops the module's communication before a write.
LinkFault StopModule(CpuConnection& cpu, const TransferTarget& target);
// No fault when every write block was acknowledged; a fault told while the
// transfer is shown, or Cancelled after a cancel (one abort request sent, its
// answer not awaited). `acknowledged`, when given, counts the write blocks
// that the module took.
LinkFault SendImage(CpuConnection& cpu, LinkEvents& events, TransferWatcher& watcher, int slot,
                    DataKind kind, BlockView image, size_t* acknowledged = nullptr);
// The write blocks that an image of this many bytes takes.
size_t WriteBlockCount(size_t length);
// What a write that ended after `acknowledged` of `total` blocks of the basic
// parameters or the frame data leaves in the module, for the status bar and
// kora's stderr.
std::string LeftBehindText(bool cancelled, bool frames, size_t acknowledged, size_t total);

// What a read does when the first answer names the other layout than the
// project's. Refusing or declining sends nothing more: the read ends there.
enum class OtherLayout {
  Refuse,  // says so and loads nothing
  Adopt,   // loads the block in the layout its name gives
  Ask,     // says so and offers to switch the project's link type
};
struct [[nodiscard]] ReceiveResult {
  bool ok = false;
  LinkFault fault;                 // why it is not ok, told on the way
  std::optional<LinkType> layout;  // what the block's name said; none: not seen
  // Stopped after the first answer, whose header told a block other than the
  // one expected; the abort request was sent and nothing was loaded.
  bool differs = false;
  // The frame area a FRAME block's header says it was built for; none for a
  // PARA block or one too short to say.
  std::optional<uint16_t> frameArea;
};

// A read that may stop at its first answer: a FRAME block whose header (its
// length, checksum or frame area) is not that of the expected block cannot
// hold the same frames, and the rest of the read would only confirm it.
struct FirstAnswerCheck {
  BlockView expected;                   // the FRAME block the project builds for the module
  std::vector<Difference> differences;  // what the header told, once it stopped there
};
// "WHERE: EXPECTED -> MODULE" for each header field that differs; none when
// either header is short.
std::vector<Difference> FrameHeaderDifferences(BlockView expected, BlockView module,
                                               LinkType layout);

// Fetches a PARA block ("11") or a FRAME block and loads it into the project,
// in the layout of project.linkType, or in the block's own as `other` says.
// With a check, a FRAME block read stops after its first answer when that
// tells a difference.
ReceiveResult ReceiveImage(CpuConnection& cpu, LinkEvents& events, TransferWatcher& watcher,
                           Project& project, Selection& selection, int slot, DataKind kind,
                           OtherLayout other = OtherLayout::Refuse,
                           FirstAnswerCheck* check = nullptr);

// What one Write or Read works on, all of it owned by the caller: the project,
// the blocks built from it, the line, and the choices the dialogs remember.
struct TransferJob {
  Project& project;
  Selection& selection;
  HeldImages& images;
  CpuConnection& cpu;
  FrameArea frameArea;
  ImageTarget& imageTarget;
  TransferTarget& writeTarget;
  TransferTarget& readTarget;
};

// What tells one set of frames from another: a digest of the project's FRAME
// block as a file holds it; empty when the block cannot be built.
std::string FramesFingerprint(const Project& project);

// The data kind of frame data for an area.
DataKind FrameKindOf(FrameArea area);

// The end of a compare that found no difference.
extern const char kSameConfigurationText[];

// A compare: the blocks read as a Read reads them, into memory only.
struct [[nodiscard]] CompareResult {
  bool ok = false;  // false: the read failed or was cancelled, its fault told
  LinkFault fault;  // why it is not ok
  // "WHERE: PROJECT -> MODULE" or "WHERE: only in the project|the module".
  std::vector<Difference> differences;
  // A write that ended part way: what the module may hold now.
  std::string leftBehind = {};
};
// Reads what the option names from the module and words how it differs from
// the project. With chosen.quick, a module whose FRAME block header already
// differs is told from the first answer of that block (the differences then
// name the header's fields, not the frames). A module of the other layout,
// when `other` is Refuse, differs in its linkType alone. Neither the project
// nor its modified flag changes, except that the project's linkType becomes
// the module's when the user switches to it (`other` Ask) or the module is of
// the other layout.
CompareResult CompareWithModule(const TransferJob& job, const TransferTarget& chosen,
                                LinkEvents& events, TransferWatcher& watcher,
                                OtherLayout other = OtherLayout::Refuse);

// The Write button: builds the images for the module, asks, stops the module
// and sends what the option names. ok when everything chosen was written; with
// chosen.verify, what was written is then compared, and "Completed. Verified." ends it
// when the module holds the same. The caller keeps imageTarget Module until
// the dialog closes.
CompareResult WriteToModule(const TransferJob& job, const TransferTarget& chosen,
                            LinkEvents& events, TransferWatcher& watcher);
// The Read button: asks, then reads what the option names into the project.
LinkFault ReadFromModule(const TransferJob& job, const TransferTarget& chosen, LinkEvents& events,
                         TransferWatcher& watcher, OtherLayout other = OtherLayout::Refuse);

}  // namespace kora
