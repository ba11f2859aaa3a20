// Arbitrary bytes as the far side of the serial line: the CPU's answers to
// connect, CPU selection, disconnect, stop, write and read (with the read
// blocks handed to the loaders), the module's remote-setting answers, and the
// PC's requests as the simulator parses them. Messages are expected; crashes,
// reads outside buffers and waits that do not end are not.
#include <cstdio>
#include <cstdlib>

#include "answer_fuzz.h"
#include "app/workspace.h"
#include "image/module_image.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/framing.h"
#include "link/transfer.h"
#include "online/line_messages.h"
#include "port/port_proxy.h"
#include "port/scripted_port.h"
#include "remote/remote_exchange.h"
#include "sim/cpu_simulator.h"

namespace {

using namespace kora;
using fuzz::AnswerEntry;

// Runs one exchange per input against scripted bytes and aborts when a result breaks a rule, which
// the fuzzer records as a crash. LLVMFuzzerTestOneInput picks the entry from the first byte and
// passes the rest to one of three runners. RunCpuLink and RunRemote queue the answers on a
// scripted port with a fake clock before the exchange starts. RunSimulator goes the other way: it
// feeds the bytes as requests and checks the answers that come back. The runners build their state
// anew, so one input does not affect the next.
[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "answer_fuzz: %s\n", what);
  std::abort();
}

// A timing of 0x05 delivers the whole answer after 160 ms; 0x85 delivers it at one character every
// 5 ms.
void Script(ScriptedPort& port, const std::vector<fuzz::ScriptedAnswer>& answers) {
  for (const fuzz::ScriptedAnswer& answer : answers) {
    if (answer.timing & 0x80) {
      port.Trickle(answer.bytes, answer.timing & 0x7F);
    } else {
      port.Answer(answer.bytes, static_cast<uint32_t>(answer.timing) * 32);
    }
  }
}

// A FRAME image of several blocks for the write entry.
Block SampleFrameImage(LinkType linkType) {
  // Depends on nothing in the input but the layout, so a failure to build is a fault of the
  // program and not of the bytes.
  Project project;
  project.linkType = linkType;
  for (const char* name : {"G1", "G2", "G3"}) {
    Group group;
    SetText(group.name, name);
    Frame frame;
    frame.direction = FrameDirection::Send;
    SetText(frame.name, "S1");
    frame.segments[0].type = SegmentType::Const;
    frame.segments[0].size = 2;
    group.frames[0] = frame;
    project.groups.push_back(group);
  }
  auto block = BuildFrameBlock(project, ImageTarget::Module, FrameArea::Primary);
  if (!block) Broken("the sample project does not build");
  return *block;
}

// Overrides nothing, so transfers run with the base class's own behaviour.
class NoWatcher : public TransferWatcher {};

void RunCpuLink(AnswerEntry entry, uint8_t selector,
                const std::vector<fuzz::ScriptedAnswer>& answers) {
  FakeClock clock;
  // Declared before the workspace, so it is destroyed after the connection whose ports refer to
  // it.
  ScriptedPort peer(clock);
  Script(peer, answers);
  Workspace workspace;
  workspace.project.linkType = (selector & fuzz::kKoraxFlag) ? LinkType::Korax : LinkType::Kora;
  CpuConnection& cpu = workspace.cpu;
  cpu.clock = &clock;
  // Each opening gets a new proxy over the same peer, so answers not yet used stay queued if the
  // port is opened again.
  cpu.makePort = [&peer] { return std::make_unique<PortProxy>(peer); };
  // The faults are worded as the windows word them.
  RecordingPrompter prompter;
  PromptedLine events(prompter);
  NoWatcher watcher;
  const bool adopt = (selector & fuzz::kAdoptLayoutFlag) != 0;
  // The two connect entries start with the port closed; the others need it open already.
  if (entry != AnswerEntry::Connect && entry != AnswerEntry::ConnectRedundant &&
      OpenCpuPort(cpu).Failed()) {
    Broken("the scripted port does not open");
  }
  switch (entry) {
    case AnswerEntry::Connect:
      // The outcome is dropped here and in the cases like it: success and failure are both
      // allowed, and only a crash or a hang counts.
      static_cast<void>(ConnectCpu(cpu, events, {}));
      break;
    case AnswerEntry::ConnectRedundant:
      // A connect has no layout to adopt, so the flag serves to choose the CPU asked for first.
      // The callback below accepts without changing it.
      cpu.mode = adopt ? CpuMode::RedundancyB : CpuMode::RedundancyA;
      static_cast<void>(ConnectCpu(cpu, events, [](CpuMode&) { return true; }));
      break;
    case AnswerEntry::Disconnect:
      static_cast<void>(DisconnectCpu(cpu, events));
      break;
    case AnswerEntry::Stop:
      static_cast<void>(Told(events, StopModule(cpu, TransferTarget{})));
      break;
    case AnswerEntry::Write: {
      // Named, because the view passed to SendImage points into it. The view covers the length
      // BlockLength gives for this layout.
      const Block image = SampleFrameImage(workspace.project.linkType);
      static_cast<void>(
          SendImage(cpu, events, watcher, 1, DataKind::FrameData,
                    BlockView(image.data(), BlockLength(image, workspace.project.linkType))));
      break;
    }
    case AnswerEntry::ReadPara:
    case AnswerEntry::ReadFrame:
    case AnswerEntry::ReadAlternate: {
      const DataKind kind = entry == AnswerEntry::ReadPara    ? DataKind::BasicParameters
                            : entry == AnswerEntry::ReadFrame ? DataKind::FrameData
                                                              : DataKind::AlternateFrameData;
      // The read-block decoder by itself, on each answer as it is scripted.
      for (const fuzz::ScriptedAnswer& answer : answers) {
        const ReadBlockAnswer decoded = DecodeReadBlockAnswer(
            std::span(reinterpret_cast<const uint8_t*>(answer.bytes.data()), answer.bytes.size()));
        if (decoded.fault == ReadBlockAnswer::Fault::None && decoded.data.size() != decoded.count)
          Broken("a read-block answer decoded to other than its count of bytes");
      }
      // Kept because a read that adopts the block's layout may change the project's; one that
      // fails must leave it as it was.
      const LinkType before = workspace.project.linkType;
      const ReceiveResult result =
          ReceiveImage(cpu, events, watcher, workspace.project, workspace.selection, 3, kind,
                       adopt ? OtherLayout::Adopt : OtherLayout::Refuse);
      if (!result.ok && workspace.project.linkType != before) {
        Broken("a refused read changed the layout");
      }
      // Parameters are left out, as they bring no frames to build again.
      if (result.ok && kind != DataKind::BasicParameters) {
        // What was read, built again, must load again.
        const auto again =
            BuildFrameBlock(workspace.project, ImageTarget::Module, FrameArea::Primary);
        Project reloaded;
        // The block was built in this layout, so the empty project has to be set to it before
        // loading. A project that does not build is accepted and skips the check.
        reloaded.linkType = workspace.project.linkType;
        if (again && !LoadFrameBlock(reloaded, workspace.selection, *again).ok()) {
          Broken("a frame block read from the module does not load once built again");
        }
      }
      break;
    }
    case AnswerEntry::ReadAll:
      static_cast<void>(ReadFromModule(workspace.Job(), TransferTarget{0, 232, TransferOption::All},
                                       events, watcher,
                                       adopt ? OtherLayout::Adopt : OtherLayout::Refuse));
      break;
    // The remote and simulator entries are sent elsewhere before this function is called.
    default:
      break;
  }
}

void RunRemote(AnswerEntry entry, const std::vector<fuzz::ScriptedAnswer>& answers) {
  FakeClock clock;
  // Remote-setting requests carry no end mark and may hold ETX bytes: each
  // write is a whole request.
  ScriptedPort port(clock, ScriptedPort::Framing::EachWrite);
  Script(port, answers);
  CpuConnection cpu;
  RecordingPrompter prompter;
  PromptedLine events(prompter);
  RemoteLink link{port, clock, RemoteDevice(cpu), cpu, events};
  if (entry == AnswerEntry::RemoteRead) {
    static_cast<void>(RemoteRead(link, [](const RemoteSettings&) {}));
  } else {
    static_cast<void>(RemoteWrite(link, RemoteSettings{1, 2, 200, 2, 0}));
  }
  // Holds for every outcome of the exchange, failed ones included.
  if (port.IsOpen()) Broken("the remote port stays open");
  // The checks by themselves, on whatever length the answer has.
  if (!answers.empty()) {
    // Called directly, these see lengths the exchange might not pass on, an empty answer among
    // them.
    const std::string& bytes = answers.front().bytes;
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    static_cast<void>(LinkFaultMessage(CheckRemoteAnswer(raw, bytes.size())));
    ParseRemoteReadAnswer(raw, bytes.size());
  }
}

// A simulator without faults answers in frames the editor can judge.
void CheckSimulatorAnswer(const std::string& request, const std::string& answer) {
  // Request and answer must both be non-empty, as their first bytes are read at once; RunSimulator
  // passes no empty answer.
  const auto* bytes = reinterpret_cast<const uint8_t*>(answer.data());
  const size_t n = answer.size();
  if (static_cast<uint8_t>(request.front()) == kRemoteEnq) {
    const LinkFault refusal = CheckRemoteAnswer(bytes, n);
    // A refusal by NAK is a proper answer; any other fault means that the answer itself is
    // malformed.
    if (refusal.Failed() && refusal.kind != FaultKind::Nak)
      Broken("a remote answer the editor refuses");
    return;
  }
  if (bytes[0] == kNak) {
    if (n != 6 || bytes[n - 1] != kEot) Broken("a negative answer of the wrong form");
    return;
  }
  // The sum covers what lies between the ACK and the two hex digits: in 10 bytes, positions 1 to
  // 6, with digits at 7 and 8 and EOT at 9. The length is tested first, as n - 4 would wrap around
  // for shorter answers.
  if (bytes[0] != kAck || n < 5 || bytes[n - 1] != kEot ||
      ByteSum(std::span<const uint8_t>(bytes + 1, n - 4)) !=
          DecodeHexPair(bytes[n - 3], bytes[n - 2])) {
    Broken("a positive answer of the wrong form");
  }
  if (n > kReadResponseCapacity) Broken("an answer longer than the editor takes");
}

void RunSimulator(const uint8_t* data, size_t size) {
  sim::CpuSimulator cpu;
  sim::RemoteResponder remote;
  // The first byte picks faults, so that the bent answers are made too.
  bool faultless = true;
  if (size > 0) {
    const uint8_t pick = data[0];
    // All choices come from the one byte, so they are not independent. 0xA9 gives request kind 1,
    // type 1, nth 1 and remote kind 0, with 0xA9 itself as both codes.
    if (pick & 0x80) {
      sim::Fault fault;
      fault.kind = static_cast<sim::RequestKind>(pick % 7);
      fault.type = static_cast<sim::Fault::Type>((pick >> 3) % 5);
      fault.nakCode = pick;
      fault.nth = (pick >> 5) & 0x03;
      cpu.AddFault(fault);
      remote.fault.kind = static_cast<sim::RemoteFault::Kind>((pick >> 2) % 6);
      remote.fault.errorCode = pick;
      faultless = false;
    }
    // The first byte is used up even when it sets no fault, so requests start at the second.
    ++data;
    --size;
  }
  sim::LineReader reader(cpu, remote);
  for (size_t i = 0; i < size; ++i) {
    const auto answer = reader.Feed(data[i]);
    // Faults bend answers on purpose, so only a simulator without them is checked. The last
    // recorded request is the one just answered.
    if (faultless && answer && !answer->empty())
      CheckSimulatorAnswer(reader.requests.back(), *answer);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  // Values 12 to 15 wrap round to the first four entries: 0x2D gives 13 % 12 = 1,
  // ConnectRedundant, with the 0x20 flag set.
  const auto entry =
      static_cast<AnswerEntry>((selector & 0x0F) % static_cast<uint8_t>(AnswerEntry::Count));
  // Comes before the split, because here 0xFF is an ordinary request byte and not the end of an
  // answer.
  if (entry == AnswerEntry::SimulatorLine) {
    RunSimulator(data + 1, size - 1);
    return 0;
  }
  const auto answers = fuzz::SplitAnswers(data + 1, size - 1);
  if (entry == AnswerEntry::RemoteRead || entry == AnswerEntry::RemoteWrite) {
    RunRemote(entry, answers);
  } else {
    RunCpuLink(entry, selector, answers);
  }
  return 0;
}
