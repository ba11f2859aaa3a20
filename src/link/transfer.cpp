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

const char kCompletedText[] = QT_TRANSLATE_NOOP("Link", "Completed.");
const char kCloseDuringTransferText[] =
    QT_TRANSLATE_NOOP("Link", "A transfer is running. Cancel it and close?");
const char kWaitingOnLineText[] = QT_TRANSLATE_NOOP("Link", "Waiting for the PLC\u2026");
const char kVerifiedText[] = QT_TRANSLATE_NOOP("Link", "Completed. Verified.");
const char kSameConfigurationText[] =
    QT_TRANSLATE_NOOP("Link", "The module holds the same configuration.");

namespace {

constexpr char kUnknownResponseText[] = QT_TRANSLATE_NOOP("Link", "Unknown Response");
constexpr char kBccIncorrectText[] = QT_TRANSLATE_NOOP("Link", "BCC is incorrect. ");

// The transfer's own end: the progress display goes with it.
struct WatchScope {
  explicit WatchScope(TransferWatcher& watcher, bool receiving) : watcher(watcher) {
    watcher.Begin(receiving);
  }
  ~WatchScope() { watcher.End(); }
  TransferWatcher& watcher;
};

// Whether a block of the module's layout is taken, after the word that says so.
bool TakeOtherLayout(Prompter& prompter, LinkType module, LinkType editor, OtherLayout other) {
  if (other == OtherLayout::Adopt) return true;
  const std::string text = OtherLayoutText(module, editor);
  if (other == OtherLayout::Refuse) {
    prompter.Show({MessageIcon::Warning, kProgramTitle, text});
    return false;
  }
  const std::string question =
      text + "\n\n" +
      Fill(Translate("Link", "Switch the link type to %1?"), {LinkTypeName(module)});
  return prompter.Ask({MessageIcon::Question, kProgramTitle, question}, MessageButtons::YesNo) ==
         Answer::Yes;
}

// A module's block that does not load is the module's, not a file's: the
// message says what is wrong with it.
Message InvalidModuleBlock(bool basic, const std::string& problem) {
  const char* text =
      basic ? QT_TRANSLATE_NOOP("Transfer", "The module holds no valid basic parameters: %1")
            : QT_TRANSLATE_NOOP("Transfer", "The module holds no valid frame configuration: %1");
  return ProgramError(QCoreApplication::translate("Transfer", text)
                          .arg(QString::fromStdString(problem))
                          .toStdString());
}

}  // namespace

std::string OtherLayoutText(LinkType module, LinkType editor) {
  return Fill(Translate("Link", "The module holds a %1 configuration; the editor is set to %2."),
              {LinkTypeName(module), LinkTypeName(editor)});
}

int RatePercent(uint32_t done, uint32_t total) {
  if (total == 0) return done == 0 ? 0 : 100;
  return static_cast<int>(std::trunc(static_cast<double>(done) / total * 100.0));
}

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

bool StopModule(CpuConnection& cpu, Prompter& prompter, const TransferTarget& target) {
  PurgeCpuPort(cpu);
  // The stop exchange words its time-out without the full stop.
  return AckExchange(cpu, prompter, StopBody(target.slot), 'z', kExchangeLimitMs,
                     QT_TRANSLATE_NOOP("Link", "Time Out Error")) == 1;
}

size_t WriteBlockCount(size_t length) {
  return (length + kBlockBytes - 1) / kBlockBytes;
}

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

bool SendImage(CpuConnection& cpu, Prompter& prompter, TransferWatcher& watcher, int slot,
               DataKind kind, BlockView image, size_t* acknowledged) {
  WatchScope scope(watcher, false);
  if (acknowledged != nullptr) *acknowledged = 0;
  PurgeCpuPort(cpu);
  const size_t length = image.size();
  size_t position = 0;
  int sequence = 0;
  while (position < length) {
    const bool cancelled = watcher.CancelRequested();
    const size_t remaining = length - position;
    const size_t count = std::min<size_t>(remaining, kBlockBytes);
    SendRequest(cpu,
                WriteBlockBody(cancelled ? AbortSubCommand(kind) : kSubWrite, slot, kind,
                               remaining > kBlockBytes, sequence, image.subspan(position, count)));
    sequence = NextSequence(sequence);
    position += count;
    if (cancelled) return false;
    watcher.Progress(RatePercent(static_cast<uint32_t>(position), static_cast<uint32_t>(length)));
    const Response response = CollectResponse(cpu, 6, kWriteBlockLimitMs, false,
                                              [](const Response& r) { return AckBelongs(r, 'z'); });
    if (response.timedOut) {
      ShowTimeOut(prompter, response.note);
      return false;
    }
    if (response.At(0) != kAck) {
      ReportNegative(response, prompter);
      return false;
    }
    if (!CheckAck(response, 'z', prompter)) return false;
    if (acknowledged != nullptr) ++*acknowledged;
  }
  return true;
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

std::vector<Difference> FrameHeaderDifferences(BlockView expected, BlockView module,
                                               LinkType layout) {
  std::vector<Difference> lines;
  if (expected.size() < kBlockHeaderSize || module.size() < kBlockHeaderSize) return lines;
  const bool bigEndian = layout == LinkType::Korax;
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

ReceiveResult ReceiveImage(CpuConnection& cpu, Prompter& prompter, TransferWatcher& watcher,
                           Project& project, Selection& selection, int slot, DataKind kind,
                           OtherLayout other, FirstAnswerCheck* check) {
  ReceiveResult result;
  const bool basic = kind == DataKind::BasicParameters;
  std::vector<uint8_t> image(kImageBufferSize, 0);
  uint32_t received = 0;  // may pass the buffer: the rate check below then ends the read
  size_t stored = 0;      // never beyond the buffer
  uint32_t expected = basic ? kParaBlockSize : 0;
  int sequence = 0;
  bool more = true;
  bool first = true;
  LinkType layout = project.linkType;
  {
    WatchScope scope(watcher, true);
    PurgeCpuPort(cpu);
    while (more) {
      const bool cancelled = watcher.CancelRequested();
      SendRequest(
          cpu, ReadBlockBody(cancelled ? AbortSubCommand(kind) : kSubRead, slot, kind, sequence));
      sequence = NextSequence(sequence);
      if (cancelled) return result;

      const Response r = CollectResponse(cpu, kReadResponseCapacity, kExchangeLimitMs, false,
                                         ReadBlockBelongs, ReadBlockLength);
      if (r.timedOut) {
        ShowTimeOut(prompter, r.note);
        return result;
      }
      if (r.At(0) == kNak) {
        ReportNegative(r, prompter);  // the same texts and title as every negative answer
        return result;
      }
      if (r.At(0) != kAck) {
        ShowInfo(prompter, kCommunicationErrorTitle, kUnknownResponseText);
        return result;
      }
      more = DecodeHexPair(r.At(2), r.At(3)) != 0;
      const size_t n = DecodeHexPairAnyCase(r.At(6), r.At(7));
      // Sixty bytes fill the answer buffer; a longer count cannot be checked.
      // "More follows" with no data would keep the read asking without end.
      if (n > kBlockBytes || (more && n == 0)) {
        ShowInfo(prompter, kCommunicationErrorTitle, kBccIncorrectText);
        return result;
      }
      received += static_cast<uint32_t>(n);
      for (size_t i = 0; i < n && stored < image.size(); ++i)
        image[stored++] = DecodeHexPair(r.At(8 + 2 * i), r.At(9 + 2 * i));

      if (first) {
        result.layout =
            CheckBlockName(basic ? BlockKind::Para : BlockKind::Frame, BlockView(image.data(), 20));
        if (!result.layout) {
          prompter.Show(InvalidModuleBlock(
              basic, BlockProblem(basic ? BlockKind::Para : BlockKind::Frame,
                                  BlockView(image.data(), stored), project.linkType)));
          return result;
        }
        if (*result.layout != project.linkType) {
          if (!TakeOtherLayout(prompter, *result.layout, project.linkType, other)) return result;
          layout = *result.layout;
        }
        if (!basic) expected = BlockLength(BlockView(image.data(), stored), layout);
        if (!basic && stored >= kFrameAreaHeaderOffset + 2)
          // A KORAX image is big-endian throughout, its header too.
          result.frameArea = Get16(&image[kFrameAreaHeaderOffset], layout == LinkType::Korax);
        first = false;
      }
      watcher.Progress(std::min(RatePercent(received, expected), 100));
      if (received > expected) {
        ShowInfo(prompter, kCommunicationErrorTitle, kUnknownResponseText);
        return result;
      }
      // A full image buffer ends the read, whatever the module still says.
      if (more && received >= kImageBufferSize) {
        ShowInfo(prompter, kCommunicationErrorTitle, kBccIncorrectText);
        return result;
      }
      const uint8_t sum = ByteSum(std::span<const uint8_t>(r.chars).subspan(1, 7 + 2 * n));
      if (sum != DecodeHexPair(r.At(8 + 2 * n), r.At(9 + 2 * n))) {
        ShowInfo(prompter, kCommunicationErrorTitle, kBccIncorrectText);
        return result;
      }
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
  const LinkType previous = project.linkType;
  project.linkType = layout;
  const BlockView block(image.data(), stored);
  const StepOutcome outcome =
      basic ? LoadParaBlock(project, block) : LoadFrameBlock(project, selection, block);
  if (!outcome.ok()) {
    const std::string problem =
        BlockProblem(basic ? BlockKind::Para : BlockKind::Frame, block, layout);
    if (problem.empty()) {
      (void)Report(prompter, outcome);
    } else {
      prompter.Show(InvalidModuleBlock(basic, problem));
    }
    project.linkType = previous;
    return result;
  }
  result.ok = true;
  return result;
}

CompareResult CompareWithModule(const TransferJob& job, const TransferTarget& chosen,
                                Prompter& prompter, TransferWatcher& watcher, OtherLayout other) {
  CompareResult result;
  const bool basic = chosen.option != TransferOption::Frames;
  const bool frames = chosen.option != TransferOption::Basic;
  const std::string project = Translate("Differences", "the project");
  const std::string moduleName = Translate("Differences", "the module");
  // The module's blocks load into a project of their own; an empty one is what
  // the frame loader takes.
  Project module;
  module.linkType = job.project.linkType;
  Selection selection;
  // The FRAME block that the project would write, whose header a quick
  // compare holds the module's against.
  HeldImages built;
  std::optional<FirstAnswerCheck> check;
  if (chosen.quick && frames) {
    Project copy = job.project;
    if (BuildImages(copy, ImageTarget::Module, job.frameArea, built).ok() && built.frameImage)
      check = FirstAnswerCheck{BlockView(*built.frameImage), {}};
  }
  // A module of the other layout, refused after its message, does not hold
  // the project: that is a difference, not a compare that failed.
  const auto otherLayout = [&](const ReceiveResult& received) {
    if (other != OtherLayout::Refuse || !received.layout ||
        *received.layout == job.project.linkType)
      return false;
    module.linkType = *received.layout;
    result.differences =
        ProjectDifferences(job.project, module, "the project", "the module", {true, false, false});
    job.project.linkType = module.linkType;
    result.ok = true;
    return true;
  };
  if (watcher.StopRequested()) return result;
  if (basic) {
    const ReceiveResult received = ReceiveImage(job.cpu, prompter, watcher, module, selection,
                                                chosen.slot, DataKind::BasicParameters, other);
    if (otherLayout(received) || !received.ok) return result;
  }
  std::optional<uint16_t> moduleArea;
  if (frames) {
    if (watcher.StopRequested()) return result;
    const ReceiveResult received =
        ReceiveImage(job.cpu, prompter, watcher, module, selection, chosen.slot,
                     FrameKindOf(job.frameArea), other, check ? &*check : nullptr);
    if (otherLayout(received)) return result;
    if (received.differs) {
      job.project.linkType = module.linkType;
      result.differences = ProjectDifferences(job.project, module, project, moduleName,
                                              {false, basic, false, chosen.bySlot});
      result.differences.insert(result.differences.end(), check->differences.begin(),
                                check->differences.end());
      result.ok = true;
      return result;
    }
    if (!received.ok) return result;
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

CompareResult WriteToModule(const TransferJob& job, const TransferTarget& chosen,
                            Prompter& prompter, TransferWatcher& watcher) {
  CompareResult result;
  const bool verify = chosen.verify;
  job.imageTarget = ImageTarget::Module;
  if (!Report(prompter, BuildImages(job.project, ImageTarget::Module, job.frameArea, job.images)))
    return result;
  const std::string framesWritten = job.writeTarget.framesWritten;
  job.writeTarget = chosen;
  job.writeTarget.portType = kRs232PortType;
  job.writeTarget.framesWritten = framesWritten;
  const TransferOption option = chosen.option;
  const char* question = option == TransferOption::Basic
                             ? QT_TRANSLATE_NOOP("Link", "Write basic parameters?")
                         : option == TransferOption::Frames
                             ? QT_TRANSLATE_NOOP("Link", "Write frame data?")
                             : QT_TRANSLATE_NOOP("Link", "Write basic parameters and frame data?");
  const bool basic = option != TransferOption::Frames;
  const bool frames = option != TransferOption::Basic;
  // Where it goes, under the question: a slot holds two frame areas.
  const char* where = !frames ? QT_TRANSLATE_NOOP("Transfer", "Slot %1.")
                      : job.frameArea == FrameArea::Alternate
                          ? QT_TRANSLATE_NOOP("Transfer", "Slot %1, alternate area.")
                          : QT_TRANSLATE_NOOP("Transfer", "Slot %1, primary area.");
  const std::string detail =
      QCoreApplication::translate("Transfer", where).arg(chosen.slot).toStdString();
  if (prompter.Ask({MessageIcon::Question, Translate("Link", "Write"), Translate("Link", question),
                    false, detail},
                   MessageButtons::OkCancel) != Answer::Ok)
    return result;
  CpuConnection& cpu = job.cpu;
  if (watcher.StopRequested() || !StopModule(cpu, prompter, chosen)) return result;

  const char* const basicTitle = QT_TRANSLATE_NOOP("Link", "Transfer Basic Parameters");
  const char* const framesTitle = QT_TRANSLATE_NOOP("Link", "Transfer Frame Data");
  // An image goes out as far as its header's length reaches, never past its end.
  // A verified write ends with the verdict in place of its last "Completed.".
  const auto send = [&](const Block& image, DataKind kind, const char* doneTitle, bool last) {
    const size_t length = std::min<size_t>(BlockLength(image, job.project.linkType), image.size());
    size_t acknowledged = 0;
    if (!SendImage(cpu, prompter, watcher, chosen.slot, kind, BlockView(image.data(), length),
                   &acknowledged)) {
      result.leftBehind = LeftBehindText(watcher.StopRequested(), kind != DataKind::BasicParameters,
                                         acknowledged, WriteBlockCount(length));
      return false;
    }
    // One "Completed." for the whole write, rather than a box between the
    // blocks that holds the frames back until it is answered.
    if (!verify && last) ShowInfo(prompter, doneTitle, kCompletedText);
    return true;
  };
  if (basic && !send(job.images.paraImage.value(), DataKind::BasicParameters, basicTitle, !frames))
    return result;
  // A cancel while the last block of the basic parameters was acknowledged.
  if (frames && watcher.StopRequested()) {
    result.leftBehind = Translate(
        "Transfer", "Write cancelled after the basic parameters; the frames were not written.");
    return result;
  }
  if (frames && !send(job.images.frameImage.value(), FrameKindOf(job.frameArea), framesTitle, true))
    return result;
  if (frames) job.writeTarget.framesWritten = FramesFingerprint(job.project);
  if (!verify) {
    result.ok = true;
    return result;
  }
  result = CompareWithModule(job, chosen, prompter, watcher);
  if (result.ok && result.differences.empty())
    ShowInfo(prompter, frames ? framesTitle : basicTitle, kVerifiedText);
  // A cancel while the last block was acknowledged lands in the verify: the
  // module took every block, and that is said.
  if (!result.ok && watcher.StopRequested())
    result.leftBehind = Translate("Transfer", "Written in full; the verify was cancelled.");
  return result;
}

bool ReadFromModule(const TransferJob& job, const TransferTarget& chosen, Prompter& prompter,
                    TransferWatcher& watcher, OtherLayout other) {
  job.readTarget = chosen;
  job.readTarget.portType = kRs232PortType;
  const TransferOption option = chosen.option;
  const char* question = option == TransferOption::Basic
                             ? QT_TRANSLATE_NOOP("Link", "Read basic parameters?")
                         : option == TransferOption::Frames
                             ? QT_TRANSLATE_NOOP("Link", "Read frame data?")
                             : QT_TRANSLATE_NOOP("Link", "Read basic parameters and frame data?");
  if (prompter.Ask({MessageIcon::Question, Translate("Link", "Read"), Translate("Link", question)},
                   MessageButtons::OkCancel) != Answer::Ok)
    return false;
  CpuConnection& cpu = job.cpu;
  if (watcher.StopRequested()) return false;
  if (option != TransferOption::Frames) {
    if (!ReceiveImage(cpu, prompter, watcher, job.project, job.selection, chosen.slot,
                      DataKind::BasicParameters, other)
             .ok)
      return false;
    ShowInfo(prompter, QT_TRANSLATE_NOOP("Link", "Receive Basic Parameters"), kCompletedText);
  }
  if (option != TransferOption::Basic) {
    if (watcher.StopRequested()) return false;
    if (!ReceiveImage(cpu, prompter, watcher, job.project, job.selection, chosen.slot,
                      FrameKindOf(job.frameArea), other)
             .ok)
      return false;
    job.project.modified = true;
    ShowInfo(prompter, QT_TRANSLATE_NOOP("Link", "Receive Frame Data"), kCompletedText);
  }
  return true;
}

}  // namespace kora
