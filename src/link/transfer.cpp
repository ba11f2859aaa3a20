/*
 * Moves parameter and frame blocks between a project and a module, one numbered request at a time,
 * and compares the two. WriteToModule builds the images, asks for confirmation, stops the module
 * and passes each image to SendImage. ReadFromModule and CompareWithModule both collect images
 * through ReceiveImage, the former into the job's project, the latter into a scratch project that
 * is then set against it. The TransferWatcher takes progress and gives cancel requests, while
 * LinkEvents asks and tells the user. A line fault from SendImage or ReceiveImage has been told
 * before it returns, so callers only pass it on.
 */
#include "link/transfer.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QtGlobal>

#include "image/byte_order.h"
#include "image/project_diff.h"
#include "link/exchange.h"
#include "model/i18n.h"

namespace kora {

// QT_TRANSLATE_NOOP only marks a text for the translation files; whoever shows it must still
// translate it, in the context "Link".
const char kCloseDuringTransferText[] =
    QT_TRANSLATE_NOOP("Link", "A transfer is running. Cancel it and close?");
const char kWaitingOnLineText[] = QT_TRANSLATE_NOOP("Link", "Waiting for the PLC\u2026");
const char kSameConfigurationText[] =
    QT_TRANSLATE_NOOP("Link", "The module holds the same configuration.");

namespace {

// The transfer's own end: the progress display goes with it.
struct WatchScope {
  // Begin and End are paired by the scope, so every early return of a transfer still ends the
  // display. The watcher is held by reference and must outlive the scope.
  explicit WatchScope(TransferWatcher& watcher, bool receiving) : watcher(watcher) {
    watcher.Begin(receiving);
  }
  ~WatchScope() { watcher.End(); }
  TransferWatcher& watcher;
};

}  // namespace

// Truncates rather than rounds, so 2 of 3 gives 66 and 100 is not shown before the end. With a
// total of 0, nothing done gives 0 and anything done gives 100, which avoids the division. A done
// beyond the total passes 100 (300 of 200 gives 150), so a caller that can get there must cap it.
int RatePercent(uint32_t done, uint32_t total) {
  if (total == 0) return done == 0 ? 0 : 100;
  return static_cast<int>(std::trunc(static_cast<double>(done) / total * 100.0));
}

// The SHA-1 of the frame block in hexadecimal, or an empty string when the frames cannot be built.
// It is built for the File target and the primary area whatever was sent to the module, so the
// same project gives the same value for either area. The build works on a copy and leaves the
// caller's project alone.
std::string FramesFingerprint(const Project& project) {
  Project copy = project;
  HeldImages images;
  if (!BuildImages(copy, ImageTarget::File, FrameArea::Primary, images).ok() || !images.frameImage)
    return {};
  const Block& block = *images.frameImage;
  return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(block.data()),
                                                 static_cast<qsizetype>(block.size())),
                                  QCryptographicHash::Sha1)
      .toHex()
      .toStdString();
}

DataKind FrameKindOf(FrameArea area) {
  return area == FrameArea::Alternate ? DataKind::AlternateFrameData : DataKind::FrameData;
}

// The port is purged first, so that bytes left from an earlier exchange are not taken for the
// answer to the stop request.
LinkFault StopModule(CpuConnection& cpu, const TransferTarget& target) {
  PurgeCpuPort(cpu);
  return AckExchange(cpu, StopBody(target.slot), 'z', kExchangeLimitMs, LinkStep::Stop);
}

// Rounds up: a length of kBlockBytes gives 1, one byte more gives 2, and 0 gives 0. It must match
// the way SendImage cuts the image, as the count stands beside its acknowledged blocks in the
// message.
size_t WriteBlockCount(size_t length) {
  return (length + kBlockBytes - 1) / kBlockBytes;
}

// Four whole sentences rather than assembled parts, so that each can be translated as one. The
// counts go in afterwards: 3 acknowledged of 12 reads "after 3 of 12 blocks".
std::string LeftBehindText(bool cancelled, bool frames, size_t acknowledged, size_t total) {
  const char* text =
      cancelled ? (frames ? QT_TRANSLATE_NOOP("Transfer",
                                              "Write cancelled after %1 of %2 blocks; the module's "
                                              "frame area may be incomplete.")
                          : QT_TRANSLATE_NOOP("Transfer",
                                              "Write cancelled after %1 of %2 blocks; the module's "
                                              "basic parameters may be incomplete."))
                : (frames ? QT_TRANSLATE_NOOP("Transfer",
                                              "Write failed after %1 of %2 blocks; the module's "
                                              "frame area may be incomplete.")
                          : QT_TRANSLATE_NOOP("Transfer",
                                              "Write failed after %1 of %2 blocks; the module's "
                                              "basic parameters may be incomplete."));
  return QCoreApplication::translate("Transfer", text).arg(acknowledged).arg(total).toStdString();
}

// Sends the image block by block and waits for each acknowledgement before the next one goes out.
// The acknowledged count, when asked for, grows only after a block's answer has passed every
// check, so after a fault it tells how much the module confirmed. An empty image sends nothing and
// counts as success.
LinkFault SendImage(CpuConnection& cpu, LinkEvents& events, TransferWatcher& watcher, int slot,
                    DataKind kind, BlockView image, size_t* acknowledged) {
  WatchScope scope(watcher, false);
  if (acknowledged != nullptr) *acknowledged = 0;
  PurgeCpuPort(cpu);
  const size_t length = image.size();
  size_t position = 0;
  int sequence = 0;
  while (position < length) {
    // Asked once per block, before sending: a cancel that comes during the wait for an answer
    // takes effect with the next block, and one during the last block is left to the caller to
    // notice.
    const bool cancelled = watcher.CancelRequested();
    const size_t remaining = length - position;
    const size_t count = std::min<size_t>(remaining, kBlockBytes);
    // A cancel goes out as the abort sub-command in the place of the next write, with the block
    // and sequence number that were due. The "more follows" flag is remaining > kBlockBytes, so a
    // remainder of exactly kBlockBytes is already marked as the last block.
    SendRequest(cpu,
                WriteBlockBody(cancelled ? AbortSubCommand(kind) : kSubWrite, slot, kind,
                               remaining > kBlockBytes, sequence, image.subspan(position, count)));
    sequence = NextSequence(sequence);
    position += count;
    // Returned without being told as a fault and without counting the block just sent.
    if (cancelled) return Fault(FaultKind::Cancelled, LinkStep::Write);
    // Progress counts what was sent, not what was acknowledged, so it shows 100 while the last
    // answer is still awaited.
    watcher.Progress(RatePercent(static_cast<uint32_t>(position), static_cast<uint32_t>(length)));
    const Response response = CollectResponse(cpu, 6, kWriteBlockLimitMs, false,
                                              [](const Response& r) { return AckBelongs(r, 'z'); });
    // The order matters: a time-out is settled first, then an answer that does not start with ACK,
    // and only an answer that does is checked in full.
    const LinkFault fault = response.timedOut        ? NoResponseFault(response, LinkStep::Write)
                            : response.At(0) != kAck ? NegativeFault(response, LinkStep::Write)
                                                     : CheckAck(response, 'z', LinkStep::Write);
    if (fault.Failed()) return Told(events, fault);
    if (acknowledged != nullptr) ++*acknowledged;
  }
  return NoFault();
}

namespace {

// A frame area as a difference names it: "primary", "alternate", or "code 7".
std::string FrameAreaWord(uint16_t code) {
  return code == static_cast<uint16_t>(FrameArea::Primary) ? Translate("Differences", "primary")
         : code == static_cast<uint16_t>(FrameArea::Alternate)
             ? Translate("Differences", "alternate")
             : Fill(Translate("Differences", "code %1"), {std::to_string(code)});
}

}  // namespace

// Compares the frame area, length and checksum words of two FRAME headers and gives one line for
// each that differs. A block shorter than the header gives no lines, which a quick compare takes
// as no difference found yet, and so it reads on.
std::vector<Difference> FrameHeaderDifferences(BlockView expected, BlockView module,
                                               LinkType layout) {
  std::vector<Difference> lines;
  if (expected.size() < kBlockHeaderSize || module.size() < kBlockHeaderSize) return lines;
  // The same two bytes give another number in each order: 00 01 is 1 big-endian and 256
  // little-endian.
  const bool bigEndian = layout == LinkType::Korax;
  // The name serves twice, untranslated as the identifier of the place and translated as the text
  // to show; word turns the 16-bit value into text.
  const auto field = [&](size_t offset, const char* where, auto word) {
    const uint16_t a = Get16(expected.data() + offset, bigEndian);
    const uint16_t b = Get16(module.data() + offset, bigEndian);
    if (a != b)
      lines.push_back(
          ValueDifference("", where, Translate("Differences", where), word(a), word(b)));
  };
  const auto number = [](uint16_t value) { return std::to_string(value); };
  field(kFrameAreaOffset, QT_TRANSLATE_NOOP("Differences", "frameArea"), FrameAreaWord);
  field(kLengthOffset, QT_TRANSLATE_NOOP("Differences", "frame data length"), number);
  field(kChecksumOffset, QT_TRANSLATE_NOOP("Differences", "frame data checksum"), number);
  return lines;
}

namespace {

// Where a FRAME block's header keeps the frame area it was built for.
constexpr size_t kFrameAreaHeaderOffset = 22;

}  // namespace

// Reads one block into a buffer and loads it into the project only when the whole of it has
// arrived, so a fault or cancel on the way leaves the project as it was. Of the results, ok means
// loaded, differs means that the quick check ended the read early with nothing loaded, and
// otherwise fault holds the reason.
ReceiveResult ReceiveImage(CpuConnection& cpu, LinkEvents& events, TransferWatcher& watcher,
                           Project& project, Selection& selection, int slot, DataKind kind,
                           OtherLayout other, FirstAnswerCheck* check) {
  ReceiveResult result;
  // A fault is told while the transfer is still shown.
  const auto failed = [&](LinkFault fault) {
    result.fault = Told(events, std::move(fault));
    return result;
  };
  const auto damaged = [&](FaultKind what) { return failed(Fault(what, LinkStep::Read)); };
  const bool basic = kind == DataKind::BasicParameters;
  // Zero-filled, so that the name check on the first 20 bytes reads defined values even when the
  // first answer is shorter.
  std::vector<uint8_t> image(kImageBufferSize, 0);
  uint32_t received = 0;  // may pass the buffer: the rate check below then ends the read
  size_t stored = 0;      // never beyond the buffer
  // The length of a parameter block is known beforehand; that of a frame block stays 0 until the
  // first answer brings its header.
  uint32_t expected = basic ? kParaBlockSize : 0;
  int sequence = 0;
  bool more = true;
  bool first = true;
  LinkType layout = project.linkType;
  {
    // The scope ends before the block is loaded, so the progress display is gone by then.
    WatchScope scope(watcher, true);
    PurgeCpuPort(cpu);
    while (more) {
      const bool cancelled = watcher.CancelRequested();
      // A cancel is sent as the abort sub-command in place of the next read request, under the
      // sequence number that was due.
      SendRequest(
          cpu, ReadBlockBody(cancelled ? AbortSubCommand(kind) : kSubRead, slot, kind, sequence));
      sequence = NextSequence(sequence);
      if (cancelled) return failed(Fault(FaultKind::Cancelled, LinkStep::Read));

      const Response r = CollectResponse(cpu, kReadResponseCapacity, kExchangeLimitMs, false,
                                         ReadBlockBelongs, ReadBlockLength);
      if (r.timedOut) return failed(NoResponseFault(r, LinkStep::Read));
      // The same texts and title as every negative answer.
      if (r.At(0) == kNak) return failed(NegativeFault(r, LinkStep::Read));
      if (r.At(0) != kAck) return damaged(FaultKind::UnknownAnswer);
      // From here the answer is known to start with ACK; time-outs, negative answers and unknown
      // answers have left the function above.
      const ReadBlockAnswer answer = DecodeReadBlockAnswer(r.chars);
      more = answer.more;
      const size_t n = answer.count;
      // Sixty bytes fill the answer buffer; a longer count cannot be checked.
      // "More follows" with no data would keep the read asking without end.
      if (answer.fault != ReadBlockAnswer::Fault::None) return damaged(FaultKind::DamagedAnswer);
      // The two counters part only when the buffer is full: received keeps counting while stored
      // stops, so an overlong read shows up in the checks below without a write past the end.
      received += static_cast<uint32_t>(n);
      for (size_t i = 0; i < n && stored < image.size(); ++i) image[stored++] = answer.data[i];

      if (first) {
        // The block name tells which layout the module uses, and a name that fits neither makes
        // the block invalid. It is settled on the first answer because the byte order of the
        // length and frame area below depends on it.
        result.layout =
            CheckBlockName(basic ? BlockKind::Para : BlockKind::Frame, BlockView(image.data(), 20));
        if (!result.layout) {
          LinkFault fault = Fault(FaultKind::InvalidBlock, LinkStep::Read,
                                  BlockProblem(basic ? BlockKind::Para : BlockKind::Frame,
                                               BlockView(image.data(), stored), project.linkType));
          fault.basic = basic;
          return failed(std::move(fault));
        }
        if (*result.layout != project.linkType) {
          // Whether a block of the module's layout is taken, after the word
          // that says so.
          if (other == OtherLayout::Refuse) {
            LinkFault fault = Fault(FaultKind::OtherLayout, LinkStep::Read);
            fault.module = *result.layout;
            fault.editor = project.linkType;
            return failed(std::move(fault));
          }
          if (other == OtherLayout::Ask && !events.SwitchLayout(*result.layout, project.linkType))
            return failed(Fault(FaultKind::Cancelled, LinkStep::Read));
          // Only the local layout changes here; the project's link type follows after the last
          // block, so a read that breaks off does not leave the project switched.
          layout = *result.layout;
        }
        if (!basic) expected = BlockLength(BlockView(image.data(), stored), layout);
        // The word takes bytes 22 and 23, so at least 24 bytes must have been stored; otherwise
        // the frame area stays unset.
        if (!basic && stored >= kFrameAreaHeaderOffset + 2)
          // A KORAX image is big-endian throughout, its header too.
          result.frameArea = Get16(&image[kFrameAreaHeaderOffset], layout == LinkType::Korax);
        first = false;
      }
      // Capped because received may pass expected, and the check for that comes only on the next
      // line.
      watcher.Progress(std::min(RatePercent(received, expected), 100));
      if (received > expected) return damaged(FaultKind::UnknownAnswer);
      // A full image buffer ends the read, whatever the module still says.
      if (more && received >= kImageBufferSize) return damaged(FaultKind::DamagedAnswer);
      if (!answer.checkMatches) return damaged(FaultKind::DamagedAnswer);
      // The sum equals this answer's own count only on the first answer, so the headers are
      // compared once. When no more follows the whole block is already here, and it is loaded and
      // compared in full instead of being aborted.
      if (check && !basic && more && received == n) {
        check->differences =
            FrameHeaderDifferences(check->expected, BlockView(image.data(), stored), layout);
        if (!check->differences.empty()) {
          // The abort request ends the read as a cancel does. Its answer is
          // awaited here, so that it cannot come late and be taken for the
          // answer to the next request (the disconnect); what it says changes
          // nothing.
          SendRequest(cpu, ReadBlockBody(AbortSubCommand(kind), slot, kind, sequence));
          (void)CollectResponse(cpu, kReadResponseCapacity, kExchangeLimitMs);
          result.differs = true;
          return result;
        }
      }
    }
  }
  // The loaders get the project with the layout of the block just read; the old link type is kept
  // to be put back if the block is refused.
  const LinkType previous = project.linkType;
  project.linkType = layout;
  const BlockView block(image.data(), stored);
  const StepOutcome outcome =
      basic ? LoadParaBlock(project, block) : LoadFrameBlock(project, selection, block);
  if (!outcome.ok()) {
    project.linkType = previous;
    LinkFault fault =
        Fault(FaultKind::InvalidBlock, LinkStep::Read,
              BlockProblem(basic ? BlockKind::Para : BlockKind::Frame, block, layout));
    fault.basic = basic;
    // With no problem found in the block itself, the reason must be the loader's own, so the fault
    // becomes NotLoaded and carries the refusal.
    if (fault.detail.empty()) {
      fault.kind = FaultKind::NotLoaded;
      fault.refusal = outcome.refusal;
    }
    return failed(std::move(fault));
  }
  result.ok = true;
  return result;
}

// Reads the module's blocks into a scratch project and lists where it departs from the job's
// project. An ok result means that the comparison was completed; the project matches only if the
// differences are empty as well. A cancel or a failed read comes back as a fault instead.
CompareResult CompareWithModule(const TransferJob& job, const TransferTarget& chosen,
                                LinkEvents& events, TransferWatcher& watcher, OtherLayout other) {
  CompareResult result;
  const auto ended = [&](LinkFault fault) {
    result.fault = std::move(fault);
    return result;
  };
  const auto cancelled = [&] { return ended(Fault(FaultKind::Cancelled, LinkStep::Read)); };
  // Each flag excludes only the opposite option, so an option that is neither Frames nor Basic
  // sets both.
  const bool basic = chosen.option != TransferOption::Frames;
  const bool frames = chosen.option != TransferOption::Basic;
  const std::string project = Translate("Differences", "the project");
  const std::string moduleName = Translate("Differences", "the module");
  // The module's blocks load into a project of their own; an empty one is what
  // the frame loader takes.
  Project module;
  // Starts with the project's link type, so that ReceiveImage takes a block of the same layout
  // without asking.
  module.linkType = job.project.linkType;
  Selection selection;
  // The FRAME block that the project would write, whose header a quick
  // compare holds the module's against.
  HeldImages built;
  // The check holds a view into the built frame block, so built must stay alive until the frame
  // read is over. If the images cannot be built the check stays empty and the frames are read in
  // full.
  std::optional<FirstAnswerCheck> check;
  if (chosen.quick && frames) {
    Project copy = job.project;
    if (BuildImages(copy, ImageTarget::Module, job.frameArea, built).ok() && built.frameImage)
      check = FirstAnswerCheck{BlockView(*built.frameImage), {}};
  }
  // A module of the other layout, refused and told, does not hold
  // the project: that is a difference, not a compare that failed.
  const auto otherLayout = [&](const ReceiveResult& received) {
    if (received.fault.kind != FaultKind::OtherLayout) return false;
    // The layout is set whenever this fault is, as ReceiveImage refuses a layout only after
    // recognising the block name.
    module.linkType = *received.layout;
    result.differences =
        ProjectDifferences(job.project, module, "the project", "the module", {true, false, false});
    job.project.linkType = module.linkType;
    result.ok = true;
    return true;
  };
  if (watcher.StopRequested()) return cancelled();
  if (basic) {
    const ReceiveResult received = ReceiveImage(job.cpu, events, watcher, module, selection,
                                                chosen.slot, DataKind::BasicParameters, other);
    // Tested before ok, because a refused layout also leaves ok false and would otherwise end as a
    // failed compare.
    if (otherLayout(received)) return result;
    if (!received.ok) return ended(received.fault);
  }
  std::optional<uint16_t> moduleArea;
  if (frames) {
    if (watcher.StopRequested()) return cancelled();
    const ReceiveResult received =
        ReceiveImage(job.cpu, events, watcher, module, selection, chosen.slot,
                     FrameKindOf(job.frameArea), other, check ? &*check : nullptr);
    if (otherLayout(received)) return result;
    // The frames were not loaded here, so the project comparison leaves them out and the header
    // differences that stopped the read stand in for them. The check is present, since differs is
    // set only when one was passed.
    if (received.differs) {
      job.project.linkType = module.linkType;
      result.differences = ProjectDifferences(job.project, module, project, moduleName,
                                              {false, basic, false, chosen.bySlot});
      result.differences.insert(result.differences.end(), check->differences.begin(),
                                check->differences.end());
      result.ok = true;
      return result;
    }
    if (!received.ok) return ended(received.fault);
    moduleArea = received.frameArea;
  }
  // Switching to the module's layout was the user's choice.
  job.project.linkType = module.linkType;
  result.differences = ProjectDifferences(job.project, module, project, moduleName,
                                          {false, basic, frames, chosen.bySlot});
  // Frames built for the other area sit at the other load address: the module
  // does not hold the project, however alike the frames read.
  if (moduleArea && *moduleArea != static_cast<uint16_t>(job.frameArea)) {
    result.differences.insert(
        result.differences.begin(),
        ValueDifference("", "frameArea", Translate("Differences", "frameArea"),
                        FrameAreaWord(static_cast<uint16_t>(job.frameArea)),
                        FrameAreaWord(*moduleArea)));
  }
  result.ok = true;
  return result;
}

// Builds, confirms, stops the module, sends the basic parameters and then the frames, and verifies
// if asked. Building comes first, so a project that cannot be built neither raises the question
// nor stops the module. The job is const, yet assigning to its image target and write target
// changes what the caller sees.
CompareResult WriteToModule(const TransferJob& job, const TransferTarget& chosen,
                            LinkEvents& events, TransferWatcher& watcher) {
  CompareResult result;
  const auto ended = [&](LinkFault fault) {
    result.fault = std::move(fault);
    return result;
  };
  const auto cancelled = [&] { return ended(Fault(FaultKind::Cancelled, LinkStep::Write)); };
  const bool verify = chosen.verify;
  job.imageTarget = ImageTarget::Module;
  if (const StepOutcome built =
          BuildImages(job.project, ImageTarget::Module, job.frameArea, job.images);
      !built.ok()) {
    LinkFault fault = Fault(FaultKind::NotBuilt, LinkStep::Write);
    fault.refusal = built.refusal;
    return ended(Told(events, std::move(fault)));
  }
  // The target is remembered even if the user then declines, but the fingerprint of the frames
  // last written is carried over, since it may change only once new frames have been sent.
  const std::string framesWritten = job.writeTarget.framesWritten;
  job.writeTarget = chosen;
  job.writeTarget.portType = kRs232PortType;
  job.writeTarget.framesWritten = framesWritten;
  const TransferOption option = chosen.option;
  const bool basic = option != TransferOption::Frames;
  const bool frames = option != TransferOption::Basic;
  if (!events.Confirm({true, option, chosen.slot, job.frameArea == FrameArea::Alternate}))
    return cancelled();
  CpuConnection& cpu = job.cpu;
  // The last point at which a cancel costs nothing: the next request stops the module.
  if (watcher.StopRequested()) return cancelled();
  if (LinkFault stopped = StopModule(cpu, chosen); stopped.Failed())
    return ended(Told(events, std::move(stopped)));

  // An image goes out as far as its header's length reaches, never past its end.
  // A verified write ends with the verdict in place of its last "Completed.".
  const auto send = [&](const Block& image, DataKind kind, LinkNotice done, bool last) {
    // The smaller of the two, so a header that gives more than the buffer holds cannot make the
    // view run past its end.
    const size_t length = std::min<size_t>(BlockLength(image, job.project.linkType), image.size());
    size_t acknowledged = 0;
    result.fault = SendImage(cpu, events, watcher, chosen.slot, kind,
                             BlockView(image.data(), length), &acknowledged);
    // SendImage has already told its fault; here only the note on what the module is left with is
    // added.
    if (result.fault.Failed()) {
      result.leftBehind = LeftBehindText(watcher.StopRequested(), kind != DataKind::BasicParameters,
                                         acknowledged, WriteBlockCount(length));
      return false;
    }
    // One "Completed." for the whole write, rather than a box between the
    // blocks that holds the frames back until it is answered.
    if (!verify && last) events.Noticed(done);
    return true;
  };
  // The basic parameters are the last part only when no frames follow, so the notice is given here
  // just for a write without frames.
  if (basic && !send(job.images.paraImage.value(), DataKind::BasicParameters,
                     LinkNotice::BasicWritten, !frames))
    return result;
  // A cancel while the last block of the basic parameters was acknowledged.
  if (frames && watcher.StopRequested()) {
    // SendImage polls for a cancel only before a block, so one that arrives during its last wait
    // is caught here. The note set now travels in the same result that cancelled() returns.
    result.leftBehind = Translate(
        "Transfer", "Write cancelled after the basic parameters; the frames were not written.");
    return cancelled();
  }
  if (frames && !send(job.images.frameImage.value(), FrameKindOf(job.frameArea),
                      LinkNotice::FramesWritten, true))
    return result;
  // Reached only after every frame block was acknowledged; a failed or cancelled frame write keeps
  // the earlier fingerprint. It is recorded before the verify and stays whatever that finds.
  if (frames) job.writeTarget.framesWritten = FramesFingerprint(job.project);
  if (!verify) {
    result.ok = true;
    return result;
  }
  // Replaces the whole result, so ok and the differences are now those of the compare: a verify
  // that finds differences still returns ok, with the list filled and no notice given.
  result = CompareWithModule(job, chosen, events, watcher);
  if (result.ok && result.differences.empty())
    events.Noticed(frames ? LinkNotice::FramesVerified : LinkNotice::BasicVerified);
  // A cancel while the last block was acknowledged lands in the verify: the
  // module took every block, and that is said.
  if (!result.ok && watcher.StopRequested())
    result.leftBehind = Translate("Transfer", "Written in full; the verify was cancelled.");
  return result;
}

// Reads the chosen parts straight into the job's project, the basic parameters first. Each part is
// loaded as soon as it is complete, so if the frames then fail or are cancelled, the parameters
// already read stay in the project.
LinkFault ReadFromModule(const TransferJob& job, const TransferTarget& chosen, LinkEvents& events,
                         TransferWatcher& watcher, OtherLayout other) {
  // Remembered before the question, so the choice is kept even when the user declines.
  job.readTarget = chosen;
  job.readTarget.portType = kRs232PortType;
  const TransferOption option = chosen.option;
  const LinkFault cancelled = Fault(FaultKind::Cancelled, LinkStep::Read);
  if (!events.Confirm({false, option, chosen.slot, false})) return cancelled;
  CpuConnection& cpu = job.cpu;
  if (watcher.StopRequested()) return cancelled;
  if (option != TransferOption::Frames) {
    const ReceiveResult received = ReceiveImage(cpu, events, watcher, job.project, job.selection,
                                                chosen.slot, DataKind::BasicParameters, other);
    if (!received.ok) return received.fault;
    events.Noticed(LinkNotice::BasicRead);
  }
  // If the user accepted the other layout for the basic parameters, the project has it by now, and
  // frames of that same layout do not raise the question again.
  if (option != TransferOption::Basic) {
    if (watcher.StopRequested()) return cancelled;
    const ReceiveResult received = ReceiveImage(cpu, events, watcher, job.project, job.selection,
                                                chosen.slot, FrameKindOf(job.frameArea), other);
    if (!received.ok) return received.fault;
    job.project.modified = true;
    events.Noticed(LinkNotice::FramesRead);
  }
  return NoFault();
}

}  // namespace kora
