// Writes valid inputs for each entry of project_fuzz into a directory, so
// that fuzzing starts from real files rather than from nothing.
#include <QDir>
#include <QFile>
#include <cstdio>

#include "full_project.h"
#include "image/module_image.h"
#include "image/project_file.h"
#include "image/project_json.h"
#include "project_fuzz.h"

namespace {

using namespace kora;

// The bytes are copied to the start of the segment's data and must fit there. The size is given
// apart from them, since Array and Skip segments have a size but no bytes of their own. The format
// starts as Hex; a caller who wants another sets it afterwards.
Segment MakeSegment(SegmentType type, uint16_t size, std::initializer_list<uint8_t> data) {
  Segment segment;
  segment.type = type;
  segment.format = static_cast<uint16_t>(DataFormat::Hex);
  segment.size = size;
  std::copy(data.begin(), data.end(), segment.data.begin());
  return segment;
}

// Both groups hold the same two frames under the same names, as frame names need to differ within
// one group but not between groups. R1 names S1 as its immediate response, so the sample also
// covers a reference between frames.
Project Sample(LinkType linkType) {
  Project project;
  project.linkType = linkType;
  project.parameters.ipAddress = {192, 168, 0, 10};
  for (const char* name : {"G1", "G2"}) {
    Group group;
    SetText(group.name, name);
    group.asciiConversion = kAsciiConversionSet;
    Frame receive;
    receive.direction = FrameDirection::Receive;
    SetText(receive.name, "R1");
    SetText(receive.immediateResponse, "S1");
    SetText(receive.area, "%MW100");
    receive.segments[0] = MakeSegment(SegmentType::Const, 3, {0x41, 0x0D, 0x0A});
    // The three bytes are the letter A, carriage return and line feed, shown as text instead of
    // hex.
    receive.segments[0].format = static_cast<uint16_t>(DataFormat::Ascii);
    receive.segments[1] = MakeSegment(SegmentType::Array, kVariableSize, {});
    Frame send;
    send.direction = FrameDirection::Send;
    // Marks S1 as a frame that may be sent as an immediate response; without it R1 would name a
    // frame that does not answer.
    send.immediateResponseSending = 1;
    SetText(send.name, "S1");
    send.segments[0] = MakeSegment(SegmentType::Const, 2, {0x01, 0x02});
    // Segments 1 and 2 stay as constructed, so the used segments of this frame have a gap between
    // them.
    send.segments[3] = MakeSegment(SegmentType::Skip, 4, {});
    group.frames[0] = receive;
    group.frames[1] = send;
    project.groups.push_back(group);
  }
  return project;
}

// What a file may hold and the editor never makes: a group name given twice,
// and a frame name twice in its group.
Project NamesTwice(LinkType linkType) {
  Project project = Sample(linkType);
  // Both groups are now called G1.
  project.groups[1].name = project.groups[0].name;
  // S1 now stands in slots 1 and 2, so the immediate response of R1 matches two frames.
  project.groups[0].frames[2] = project.groups[0].frames[1];
  return project;
}

// Puts the entry's number in front of the bytes, where the fuzz target looks for it; each entry is
// below Count, so the target's modulo leaves it as it is. A file that does not open or takes fewer
// bytes than given makes this false.
bool Save(const QDir& dir, const QString& name, fuzz::Entry entry, const QByteArray& bytes) {
  QFile file(dir.filePath(name));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const char selector = static_cast<char>(entry);
  return file.write(&selector, 1) == 1 && file.write(bytes) == bytes.size();
}

QByteArray Bytes(const Block& block) {
  return QByteArray(reinterpret_cast<const char*>(block.data()),
                    static_cast<qsizetype>(block.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: project_fuzz_seeds DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  RecordingPrompter prompter;
  bool ok = true;
  for (LinkType linkType : {LinkType::Kora, LinkType::Korax}) {
    const bool korax = linkType == LinkType::Korax;
    const QString suffix = korax ? "-korax" : "-kora";
    Project empty;
    empty.linkType = linkType;
    const std::pair<const char*, Project> projects[] = {{"empty", empty},
                                                        {"sample", Sample(linkType)},
                                                        {"full", fuzz::FullSizeProject(linkType)},
                                                        {"twice", NamesTwice(linkType)}};
    // Taken by value: the array is const, and the copy gives each turn a project that can be
    // changed.
    for (auto [stem, project] : projects) {
      const QString name = stem + suffix;
      const std::optional<Block> file = ProjectFileBytes(project, prompter);
      if (!file) {
        std::fprintf(stderr, "project_fuzz_seeds: the %s project does not build\n", stem);
        return 1;
      }
      // Once a file fails, ok stays false and the remaining saves are skipped, so the message at
      // the end comes once. The link type is part of the name, as in sample-korax.kor, and also
      // picks the entry for the PARA and FRAME seeds.
      ok = ok && Save(dir, name + ".kor", fuzz::Entry::ProjectFile, Bytes(*file));
      ok = ok && Save(dir, name + ".para", korax ? fuzz::Entry::ParaKorax : fuzz::Entry::ParaKora,
                      Bytes(BuildParaBlock(project)));
      const auto frame = BuildFrameBlock(project, ImageTarget::Module, FrameArea::Primary);
      ok = ok && Save(dir, name + ".frame",
                      korax ? fuzz::Entry::FrameKorax : fuzz::Entry::FrameKora, Bytes(*frame));
      ok = ok && Save(dir, name + ".json", fuzz::Entry::Json, ProjectToJson(project));
    }
  }
  if (!ok) {
    std::fprintf(stderr, "project_fuzz_seeds: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
