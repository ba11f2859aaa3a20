// Writing the PARA and FRAME blocks to the module and reading them back, in
// blocks of 60 bytes. A transfer reports its progress to a watcher and takes a
// cancel request between blocks; the progress dialog is one such watcher.
#pragma once

#include "image/module_image.h"
#include "link/cpu_connection.h"
#include "link/framing.h"
#include "model/prompter.h"

namespace kora {

class TransferWatcher {
 public:
  virtual ~TransferWatcher() = default;
  // A transfer starts: "Sending" or "Receiving".
  virtual void Begin(bool receiving) { (void)receiving; }
  // The point between blocks where pending input is acted on; true once the
  // user has asked to cancel.
  virtual bool CancelRequested() { return false; }
  virtual void Progress(int percent) { (void)percent; }
  // The transfer ended (also after a cancel).
  virtual void End() {}
};

// The text of each finished transfer step's message.
extern const char kCompletedText[];  // "Completed."

// The image buffer of a read.
constexpr size_t kImageBufferSize = 65535;
// The longest read-block answer: 11 + 2 x 60 characters.
constexpr size_t kReadResponseCapacity = 131;

// The truncated percentage of done / total.
int RatePercent(uint32_t done, uint32_t total);

// 1 when the module's communication was stopped, else 0 after a message.
int StopModule(CpuConnection& cpu, Prompter& prompter, const TransferTarget& target);
// 1 when every write block was acknowledged; 0 after a message, or silently
// after a cancel (one abort request sent, its answer not awaited).
int SendImage(CpuConnection& cpu, Prompter& prompter, TransferWatcher& watcher, int slot,
              DataKind kind, BlockView image);

struct ReceiveResult {
  bool ok = false;
  int layout = -1;  // what the block's name said: 1 KORAX, 0 KORA, -1 not seen
};
// Fetches a PARA block ("11") or a FRAME block and loads it into the project,
// in the layout of project.linkType; with adoptLayout the layout is first
// taken from the block's name.
ReceiveResult ReceiveImage(CpuConnection& cpu, Prompter& prompter, TransferWatcher& watcher,
                           Project& project, Selection& selection, int slot, DataKind kind,
                           bool adoptLayout = false);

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

// The data kind of frame data for an area.
DataKind FrameKindOf(FrameArea area);

// The Write button: builds the images for the module, asks, stops the module
// and sends what the option names. True when everything chosen was written.
// The caller keeps imageTarget Module until the dialog closes.
bool WriteToModule(const TransferJob& job, const TransferTarget& chosen, Prompter& prompter,
                   TransferWatcher& watcher);
// The Read button: asks, then reads what the option names into the project.
bool ReadFromModule(const TransferJob& job, const TransferTarget& chosen, Prompter& prompter,
                    TransferWatcher& watcher, bool adoptLayout = false);

}  // namespace kora
