// Writes valid inputs for each entry of answer_fuzz into a directory: the
// answers the simulator gives to each exchange, and the requests the editor
// sends, so that fuzzing starts from good conversations.
#include <QDir>
#include <QFile>
#include <cstdio>

#include "answer_fuzz.h"
#include "full_project.h"
#include "image/module_image.h"
#include "link/framing.h"
#include "remote/remote_exchange.h"
#include "sim/cpu_simulator.h"

namespace {

using namespace kora;
using fuzz::AnswerEntry;
using fuzz::ScriptedAnswer;

// Builds a small project whose two groups hold frames with identical names and contents. The names
// repeat between groups but not inside one, which keeps each group well formed.
Project Sample(LinkType linkType) {
  Project project;
  project.linkType = linkType;
  project.parameters.ipAddress = {192, 168, 0, 10};
  for (const char* name : {"G1", "G2"}) {
    Group group;
    SetText(group.name, name);
    Frame receive;
    receive.direction = FrameDirection::Receive;
    SetText(receive.name, "R1");
    SetText(receive.area, "%MW100");
    receive.segments[0].type = SegmentType::Const;
    receive.segments[0].size = 2;
    receive.segments[0].data[0] = 0x41;
    receive.segments[0].data[1] = 0x0D;
    Frame send;
    send.direction = FrameDirection::Send;
    SetText(send.name, "S1");
    send.segments[0].type = SegmentType::Const;
    // Only the size is set, so the single constant byte keeps the value a new Segment starts with.
    send.segments[0].size = 1;
    group.frames[0] = receive;
    group.frames[1] = send;
    project.groups.push_back(group);
  }
  return project;
}

// The answers of the simulator holding block in slot 3 (and 0) to the reads
// of it, block by block.
std::vector<ScriptedAnswer> ReadAnswers(const Block& block, DataKind kind) {
  // Each call gets its own simulator, so answers for one block never depend on a block stored for
  // another.
  sim::CpuSimulator cpu;
  const std::string code(DataKindCode(kind));
  cpu.Store(3, code, block);
  std::vector<ScriptedAnswer> answers;
  // Rounds up so that a partly filled last block is still asked for: one byte beyond a multiple of
  // kBlockBytes costs one more request. An empty block gives no requests and an empty list.
  const size_t blocks = (block.size() + kBlockBytes - 1) / kBlockBytes;
  int sequence = 0;
  for (size_t i = 0; i < blocks; ++i) {
    const auto answer = cpu.Answer(FrameRequest(ReadBlockBody(kSubRead, 3, kind, sequence)));
    // When the simulator gives no answer, an empty one is recorded instead of skipping the step,
    // so entry i of the list still belongs to request i.
    answers.push_back({fuzz::kAtOnce, answer.value_or("")});
    // The number sent comes from NextSequence and not from i, so the requests follow the link's
    // own numbering rule however many blocks there are.
    sequence = NextSequence(sequence);
  }
  return answers;
}

// Frames the body and asks a newly made simulator, so the result reflects this one request and no
// earlier connect, stop or write.
std::string Ack(const std::string& body) {
  sim::CpuSimulator cpu;
  return cpu.Answer(FrameRequest(body)).value_or("");
}

// Copies by iterator range, so zero bytes inside an answer survive and do not end the string.
std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Succeeds only when the file opens and takes every byte; a short write counts as failure. Opening
// write-only replaces a seed left by an earlier run.
bool Save(const QDir& dir, const QString& name, const std::string& input) {
  QFile file(dir.filePath(name));
  return file.open(QIODevice::WriteOnly) &&
         file.write(input.data(), static_cast<qint64>(input.size())) ==
             static_cast<qint64>(input.size());
}

// Packs the entry and its layout flags into the one leading byte of an input. The flags are ORed
// in, so they must use bits that no entry number occupies.
uint8_t Selector(AnswerEntry entry, uint8_t flags = 0) {
  return static_cast<uint8_t>(static_cast<uint8_t>(entry) | flags);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: answer_fuzz_seeds DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  bool ok = true;
  // Once ok is false the && skips Save, so nothing is written through this helper after the first
  // failure. The message at the end of main covers them all.
  auto save = [&](const char* name, AnswerEntry entry, const std::vector<ScriptedAnswer>& answers,
                  uint8_t flags = 0) {
    ok = ok && Save(dir, name, fuzz::JoinAnswers(Selector(entry, flags), answers));
  };
  // These two replies are reused below: ackY also serves the disconnect seed, and ackZ serves stop
  // and each of the write entry's blocks.
  const std::string ackY = Ack(ConnectBody());
  const std::string ackZ = Ack(StopBody(0));
  save("connect", AnswerEntry::Connect, {{fuzz::kAtOnce, ackY}});
  // Holds the same answer as the seed before it and differs only in the timing value, 0x8A in
  // place of kAtOnce, so the pair isolates the effect of timing.
  save("connect-late", AnswerEntry::Connect, {{0x80 | 10, ackY}});
  // The order matters: the first answer belongs to the CPU selection request and the second to the
  // connect request that follows it.
  save("connect-redundant", AnswerEntry::ConnectRedundant,
       {{fuzz::kAtOnce, Ack(SelectCpuBody(false))}, {fuzz::kAtOnce, ackY}});
  // The literal is split because a hex escape takes every hex digit after it; joined up, \x1502FF
  // would be read as one escape. As written it yields six bytes: 0x15, the characters 0, 2, F, F,
  // and 0x04.
  save("connect-nak", AnswerEntry::Connect,
       {{fuzz::kAtOnce,
         "\x15"
         "02FF\x04"}});
  save("disconnect", AnswerEntry::Disconnect, {{fuzz::kAtOnce, ackY}});
  save("stop", AnswerEntry::Stop, {{fuzz::kAtOnce, ackZ}});
  // The write entry's image goes out in 15 blocks.
  save("write", AnswerEntry::Write, std::vector<ScriptedAnswer>(15, {fuzz::kAtOnce, ackZ}));

  // Every read seed is made once per layout. The flag in the selector must agree with the link
  // type the blocks were built with, except in the alternate read, which sets the opposite one on
  // purpose.
  for (const LinkType linkType : {LinkType::Kora, LinkType::Korax}) {
    const bool korax = linkType == LinkType::Korax;
    const uint8_t flags = korax ? fuzz::kKoraxFlag : 0;
    Project project = Sample(linkType);
    const Block para = BuildParaBlock(project);
    const Block frame = *BuildFrameBlock(project, ImageTarget::Module, FrameArea::Primary);
    const auto paraAnswers = ReadAnswers(para, DataKind::BasicParameters);
    const auto frameAnswers = ReadAnswers(frame, DataKind::FrameData);
    const std::string suffix = korax ? "-korax" : "-kora";
    auto name = [&](const char* stem) { return QString(stem) + QString::fromStdString(suffix); };
    ok = ok && Save(dir, name("read-para"),
                    fuzz::JoinAnswers(Selector(AnswerEntry::ReadPara, flags), paraAnswers));
    ok = ok && Save(dir, name("read-frame"),
                    fuzz::JoinAnswers(Selector(AnswerEntry::ReadFrame, flags), frameAnswers));
    // The other layout, taken from the block's name.
    ok = ok &&
         Save(dir, name("read-alternate-adopted"),
              fuzz::JoinAnswers(Selector(AnswerEntry::ReadAlternate,
                                         (korax ? 0 : fuzz::kKoraxFlag) | fuzz::kAdoptLayoutFlag),
                                ReadAnswers(frame, DataKind::AlternateFrameData)));
    // PARA answers come first and FRAME answers after them, as one script for the combined read.
    // Each part was produced by its own ReadAnswers call, so the block numbering starts again at 0
    // where FRAME begins.
    std::vector<ScriptedAnswer> all = paraAnswers;
    all.insert(all.end(), frameAnswers.begin(), frameAnswers.end());
    ok = ok &&
         Save(dir, name("read-all"), fuzz::JoinAnswers(Selector(AnswerEntry::ReadAll, flags), all));
    // The longest read there is: a FRAME block of nearly 65,535 bytes.
    Project full = fuzz::FullSizeProject(linkType);
    const Block fullFrame = *BuildFrameBlock(full, ImageTarget::Module, FrameArea::Primary);
    std::vector<ScriptedAnswer> fullAll =
        ReadAnswers(BuildParaBlock(full), DataKind::BasicParameters);
    const auto fullFrameAnswers = ReadAnswers(fullFrame, DataKind::FrameData);
    fullAll.insert(fullAll.end(), fullFrameAnswers.begin(), fullFrameAnswers.end());
    ok = ok && Save(dir, name("read-all-full"),
                    fuzz::JoinAnswers(Selector(AnswerEntry::ReadAll, flags), fullAll));
  }

  sim::RemoteResponder remote;
  // The write request below is built from these same settings, so it asks the responder to store
  // the values it was given here.
  remote.settings = RemoteSettings{5, 1, 200, 1, 3};
  const auto readRequest = BuildRemoteReadRequest();
  const auto writeRequest = BuildRemoteWriteRequest(remote.settings);
  save("remote-read", AnswerEntry::RemoteRead,
       {{fuzz::kAtOnce, Text(remote.Answer({readRequest.begin(), readRequest.end()}))}});
  save("remote-write", AnswerEntry::RemoteWrite,
       {{0x80 | 2, Text(remote.Answer({writeRequest.begin(), writeRequest.end()}))}});

  // The simulator's side: a session of requests, no fault chosen.
  std::string line(1, '\0');
  // From here the requests are simply appended in session order: connect, select, stop, write,
  // read back, abort, remote requests, disconnect.
  line += FrameRequest(ConnectBody());
  line += FrameRequest(SelectCpuBody(true));
  line += FrameRequest(StopBody(2));
  const Block para = BuildParaBlock(Sample(LinkType::Kora));
  // Cuts PARA into pieces of at most kBlockBytes, numbered from 0, with at as the offset of the
  // current piece. An empty block would add no write requests.
  for (size_t at = 0, sequence = 0; at < para.size(); at += kBlockBytes, ++sequence) {
    const size_t count = std::min<size_t>(kBlockBytes, para.size() - at);
    // The comparison is the "more follows" argument: true for every piece but the last. A block
    // two and a half pieces long gives true, true, false, with the last piece half the usual size.
    line += FrameRequest(WriteBlockBody(kSubWrite, 2, DataKind::BasicParameters,
                                        at + count < para.size(), static_cast<int>(sequence),
                                        std::span<const uint8_t>(para.data() + at, count)));
  }
  // Reads back from slot 2, the one just written, using sequence numbers 0 and 1 whatever the
  // number of pieces written above.
  line += FrameRequest(ReadBlockBody(kSubRead, 2, DataKind::BasicParameters, 0));
  line += FrameRequest(ReadBlockBody(kSubRead, 2, DataKind::BasicParameters, 1));
  line +=
      FrameRequest(ReadBlockBody(AbortSubCommand(DataKind::FrameData), 2, DataKind::FrameData, 0));
  // The remote requests go in as built, without FrameRequest, so the session mixes both kinds of
  // message on one line.
  line += std::string(readRequest.begin(), readRequest.end());
  line += std::string(writeRequest.begin(), writeRequest.end());
  line += FrameRequest(DisconnectBody());
  // Joined by hand and not with JoinAnswers, since this input carries requests: the entry byte,
  // the zero byte that line starts with, then the session.
  ok = ok && Save(dir, "simulator-session",
                  std::string(1, static_cast<char>(AnswerEntry::SimulatorLine)) + line);

  if (!ok) {
    std::fprintf(stderr, "answer_fuzz_seeds: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
