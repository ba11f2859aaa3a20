// The kora file commands, run as the real binary on small fixtures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "image/module_image.h"
#include "image/project_file.h"
#include "image/project_json.h"
#include "project_builder.h"
#include "run_program.h"

namespace kora {
namespace {

using test::LargerThan4KiB;
using test::ProjectBuilder;

using KoraRun = test::RunResult;

// Each test runs the real program in a temporary folder of its own. A test lays down input with
// Write, starts kora through Kora or KoraRaw, and then compares exit code, output and files with
// values worked out in this process. The program runs in that same folder, so a bare name in the
// arguments and the same name given to Path, Read or Write mean one file. gtest builds a new
// fixture for each test, so tests share no files, but the rows of a loop inside one test do.
class KoraCli : public ::testing::Test {
 protected:
  // Turns the arguments into UTF-8 and hands them to KoraRaw without a size limit. A name that is
  // not valid UTF-8 cannot pass through QString unchanged, so such names go to KoraRaw directly.
  KoraRun Kora(const QStringList& arguments) const {
    std::vector<std::string> bytes;
    for (const QString& argument : arguments) bytes.push_back(argument.toStdString());
    return KoraRaw(bytes);
  }
  // Runs kora in the test's directory with arguments given as bytes (a name
  // need not be UTF-8), with its files limited to fileLimit bytes when that is
  // not 0, and stdout into `out` when given.
  KoraRun KoraRaw(const std::vector<std::string>& arguments, rlim_t fileLimit = 0,
                  const char* out = nullptr) const {
    // The four run settings are the working folder, the file-size limit, the file that takes
    // stdout and the file that feeds stdin. A null `out` is replaced by an empty string, because a
    // std::string must not be built from a null pointer.
    return test::RunKora(arguments, {dir_.path().toStdString(), fileLimit, out ? out : "", ""});
  }
  // Gives a full path, so the helpers do not depend on the working folder of the test process
  // itself.
  QString Path(const char* name) const { return QDir(dir_.path()).filePath(name); }
  // The bytes of a file named by bytes, or "(missing)".
  std::string ReadRaw(const std::string& name) const {
    // Joined as bytes and opened with the system call: a round trip through QString would replace
    // bytes that are not UTF-8 and so look for another file.
    const std::string path = dir_.path().toStdString() + "/" + name;
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return "(missing)";
    char chunk[4096];
    // read returns 0 at the end of the file and a negative number on failure; either ends the
    // loop. The count is passed to append, so zero bytes in a block are kept.
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
    ::close(fd);
    return bytes;
  }
  // The names directly in the test's folder, used to compare it before and after a run.
  // QDir::System is needed to list FIFOs and links whose target does not exist. Subfolders appear
  // by name, but what they hold is not listed.
  QStringList Entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  }
  // Replaces a file's content, since WriteOnly empties a file that is there already. The bytes are
  // flushed when `file` goes out of scope, so they are on disk before the next program starts. A
  // failed ASSERT returns from this helper only: the test is marked as failed but goes on.
  void Write(const char* name, const QByteArray& bytes) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Same for a saved block. The size is passed along because the bytes may hold zeros, which would
  // otherwise end the text early.
  void Write(const char* name, const Block& bytes) const {
    Write(name, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qsizetype>(bytes.size())));
  }
  // A file that cannot be opened reads as "(missing)", so a comparison fails with a readable value
  // instead of an empty one that could pass for an empty file.
  QByteArray Read(const char* name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }
  // Brings file content into the form that test::ToHex gives for a Block, so both sides of a
  // comparison are hex text and a mismatch can be read in the failure message.
  static std::string Hex(const QByteArray& bytes) {
    return test::ToHex(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  // The expected content of a project file, made in this process without the program. The project
  // is taken by value, so the caller's copy stays as it was. Prompts raised on the way go to a
  // local prompter and are dropped, and value() requires that the project can be saved.
  static Block SavedBytes(Project project) {
    RecordingPrompter prompter;
    return ProjectFileBytes(project, prompter).value();
  }

  // Deletes the folder and its content when the fixture ends, so it must outlive each run that
  // works there.
  QTemporaryDir dir_;
};

// The project that most expectations below are written against. G1 holds R1 in slot 00, with an
// ASCII and an array segment, and S1 in slot 01, with the single segment 01 02; G2 has no frames.
// Changing a name, slot or byte here changes the literal texts expected from info and diff.
Project Sample(LinkType linkType) {
  return ProjectBuilder()
      .linkType(linkType)
      .group("G1", kAsciiConversionSet)
      .receive("R1")
      .immediateResponse("S1")
      .area("%MW10")
      .constAscii("A[CR][LF]")
      .array(kVariableSize)
      .send("S1", true)
      .constHex("0102")
      .group("G2")
      .build();
}

// Both directions are held against SavedBytes and ProjectToJson called in this process, which
// shows that the commands add and lose nothing around them. The export reads the file that the
// import has just written, so the import must succeed first.
TEST_F(KoraCli, ImportWritesWhatTheEditorSavesAndExportGivesTheJsonBack) {
  for (LinkType linkType : {LinkType::Kora, LinkType::Korax}) {
    SCOPED_TRACE(linkType == LinkType::Korax ? "KORAX" : "KORA");
    const Project project = Sample(linkType);
    Write("in.json", ProjectToJson(project));

    const KoraRun import = Kora({"import", "in.json", "-o", "out.kor"});
    ASSERT_EQ(import.exitCode, 0) << import.err;
    EXPECT_EQ(Hex(Read("out.kor")), test::ToHex(SavedBytes(project)));

    const KoraRun toStdout = Kora({"export", "out.kor"});
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, ProjectToJson(project).toStdString());
    // With -o the file must hold exactly what the run without it printed.
    EXPECT_EQ(Kora({"export", "out.kor", "-o", "again.json"}).exitCode, 0);
    EXPECT_EQ(Read("again.json").toStdString(), toStdout.out);
  }
}

// A file that names a group twice and a frame twice in a group comes back
// through its JSON byte for byte, read from a pipe; each name warned of once.
TEST_F(KoraCli, NamesGivenTwiceComeBackThroughTheirJson) {
  // R, S and S take slots 0, 1 and 2 of the first group, and the second group repeats the name G1.
  // The two S frames differ in their data, 06 and 15, so mixing them up on the way back would show
  // in the bytes.
  const Block saved = SavedBytes(ProjectBuilder()
                                     .group("G1")
                                     .receive("R")
                                     .immediateResponse("S")
                                     .constHex("01")
                                     .send("S", true)
                                     .constHex("06")
                                     .send("S", true)
                                     .constHex("15")
                                     .group("G1")
                                     .build());
  Write("twice.kor", saved);
  const KoraRun exported = Kora({"export", "twice.kor", "-o", "twice.json"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  const std::string json = Path("twice.json").toStdString();
  // The file named `json` feeds stdin, and "-" as FILE makes import read it from there. The
  // warnings then name "-" as their source.
  const KoraRun imported =
      test::RunKora({"import", "-", "-o", "back.kor"}, {dir_.path().toStdString(), 0, "", json});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(Hex(Read("back.kor")), test::ToHex(saved));
  // Indexes count from 0, and each warning sits at the later holder of a name and points to the
  // earlier one: frames[2] to frames[1], groups[1] to groups[0].
  EXPECT_EQ(imported.err,
            "kora: warning: -: groups[0].frames[2].name: \"S\" is also the name of "
            "groups[0].frames[1].name\n"
            "kora: warning: -: groups[1].name: \"G1\" is also the name of groups[0].name\n");
  // A repeated name is a warning and no error, so image also accepts this project.
  const KoraRun image = Kora({"image", "twice.json", "--para", "para.bin", "--frame", "frame.bin"});
  EXPECT_EQ(image.exitCode, 0) << image.err;
}

TEST_F(KoraCli, ExportLinkForcesTheLayout) {
  // A KORAX file whose PARA block carries the KORA name: the name is outside
  // the checksum, so only the layout read decides.
  Block bytes = SavedBytes(Sample(LinkType::Korax));
  // The first 20 bytes are cleared before the 14 characters of the new name go in. Without that,
  // the end of the longer KORAX name would remain behind it.
  std::fill(bytes.begin(), bytes.begin() + 20, 0);
  const std::string koraName = "NOVA KORA PARA";
  std::copy(koraName.begin(), koraName.end(), bytes.begin());
  Write("renamed.kor", bytes);

  // Left to itself, export goes by the name and reads KORAX bytes in the KORA layout, which fails.
  // Only the forced layout below gives the project back.
  EXPECT_EQ(Kora({"export", "renamed.kor"}).exitCode, 1);
  const KoraRun forced = Kora({"export", "renamed.kor", "--link", "KORAX"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(forced.out, ProjectToJson(Sample(LinkType::Korax)).toStdString());
}

// Six runs, three option sets for each of two layouts. Each is compared with BuildImages called in
// this process with the target and area that the options should select.
TEST_F(KoraCli, ImageWritesTheBlocksAsTheyGoToTheModule) {
  struct Case {
    const char* name;
    QStringList options;
    ImageTarget target;
    FrameArea area;
  };
  // The first row passes no options and so fixes the defaults: the module as target and the
  // primary area.
  const Case cases[] = {
      {"Default", {}, ImageTarget::Module, FrameArea::Primary},
      {"Alternate", {"--area", "alternate"}, ImageTarget::Module, FrameArea::Alternate},
      {"File", {"--target", "file"}, ImageTarget::File, FrameArea::Primary},
  };
  for (LinkType linkType : {LinkType::Kora, LinkType::Korax}) {
    for (const Case& row : cases) {
      SCOPED_TRACE(std::string(row.name) + (linkType == LinkType::Korax ? " KORAX" : " KORA"));
      Project project = Sample(linkType);
      Write("in.json", ProjectToJson(project));
      const KoraRun run = Kora(
          QStringList{"image", "in.json", "--para", "p.bin", "--frame", "f.bin"} + row.options);
      // This must stop the test: p.bin and f.bin have the same names in each row, so after a
      // failed run the files of the row before could be compared instead.
      ASSERT_EQ(run.exitCode, 0) << run.err;
      HeldImages images;
      RecordingPrompter prompter;
      ASSERT_TRUE(BuildImages(project, row.target, row.area, images).ok());
      EXPECT_EQ(Hex(Read("p.bin")), test::ToHex(*images.paraImage));
      EXPECT_EQ(Hex(Read("f.bin")), test::ToHex(*images.frameImage));
    }
  }
}

// Fixed bytes for the smallest useful project, one group with one frame and one segment. Unlike
// the test above, it does not take its expectation from BuildImages, so a change of layout shows
// here even if program and library change together.
TEST_F(KoraCli, ImageOfTheOneSegmentExampleForThePrimaryArea) {
  Write("in.json",
        ProjectToJson(ProjectBuilder().group("G1").receive("R1").constHex("0102").build()));
  ASSERT_EQ(Kora({"image", "in.json", "--para", "p.bin", "--frame", "f.bin"}).exitCode, 0);
  const QByteArray frame = Read("f.bin");
  // Checked first because mid() past the end gives fewer bytes without complaint. The same 360 is
  // 0x0168, stored low byte first as 68 01 in the length word below.
  ASSERT_EQ(frame.size(), 360);
  EXPECT_EQ(Hex(frame.mid(32, 4)), "0A006801");        // checksum, length
  // The entries form a chain, low byte first. 02 01 is 0x0102 = 258, where the group record
  // starts; its frameOffsets entry at 258 + 22 holds 9E, which is 158, the frame record; that
  // record's segmentOffsets entry at 158 + 68 holds 76, which is 118. A record that changes size
  // moves these numbers together.
  EXPECT_EQ(Hex(frame.mid(38, 4)), "02010080");        // group table entry 0
  EXPECT_EQ(Hex(frame.mid(158 + 68, 4)), "76000080");  // segmentOffsets entry 0
  EXPECT_EQ(Hex(frame.mid(258 + 22, 4)), "9E000080");  // frameOffsets entry 0
}

// Bytes after the last block are read past, as the old tool did, and info says so.
TEST_F(KoraCli, InfoTellsOfBytesAfterTheFrameBlock) {
  // The rows cover no extra byte, one byte with its singular wording, and 64 bytes copied from the
  // start of the file itself, which must not be taken for a further block.
  const Block saved = SavedBytes(Sample(LinkType::Kora));
  struct Case {
    const char* name;
    std::string after;
    std::string line;
  } const cases[] = {
      {"none", "", ""},
      {"one", "\n", "1 byte after the FRAME block, ignored\n"},
      {"aWholeBlock", std::string(reinterpret_cast<const char*>(saved.data()), 64),
       "64 bytes after the FRAME block, ignored\n"},
  };
  for (const auto& c : cases) {
    Block bytes = saved;
    bytes.insert(bytes.end(), c.after.begin(), c.after.end());
    Write("trailing.kor", bytes);
    Write("plain.kor", saved);
    const KoraRun run = Kora({"info", "trailing.kor"});
    ASSERT_EQ(run.exitCode, 0) << c.name << run.err;
    const KoraRun plain = Kora({"info", "plain.kor"});
    // Drops the "File:" line, the one line that differs by name between the two runs. What remains
    // must follow the notice unchanged, so trailing bytes affect nothing else that info prints.
    const std::string rest = plain.out.substr(plain.out.find('\n') + 1);
    EXPECT_EQ(run.out, "File: trailing.kor\n" + c.line + rest) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
  }
}

// The whole text is compared, including the tabs before the colons of segment lines. The sample
// sets no basic parameters, so the values shown are the defaults. The array of kVariableSize
// prints as FFFF, and so does the size of the frame that holds it, while S1 with its two fixed
// bytes prints as 2byte.
TEST_F(KoraCli, InfoDescribesTheProject) {
  Write("sample.kor", SavedBytes(Sample(LinkType::Korax)));
  const KoraRun run = Kora({"info", "sample.kor"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "File: sample.kor\n"
            "LINK : KORAX\n"
            "Basic parameters\n"
            "  IP Address                     : 0.0.0.0\n"
            "  Subnet Mask                    : 255.255.255.0\n"
            "  Gateway                        : 0.0.0.0\n"
            "  HS Station No                  : 0\n"
            "  Retry Limit                    : 2\n"
            "  Connection No                  : 3\n"
            "  TTL                            : 50\n"
            "  Connection Waiting Time-Out    : 20\n"
            "  Disconnection Waiting Time-Out : 10\n"
            "  Rx Waiting Time-Out            : 5\n"
            "  Media                          : AUTO\n"
            "Groups: 2\n"
            "\n"
            "Group \"G1\"\n"
            "  ASCII Conversion : set\n"
            "  Frame Information[00:R1]\n"
            "    Receive, FFFF ,Immediate Response:S1, Receiving Area:%MW10\n"
            "    ASCII\t: A[CR][LF]\n"
            "    ARRAY\t: FFFF\n"
            "  Frame Information[01:S1]\n"
            "    Send, 2byte, Immediate Response Sending\n"
            "    HEX\t: 0102\n"
            "\n"
            "Group \"G2\"\n"
            "  ASCII Conversion : none\n"
            "  (no frames)\n");
}

// Compares an unchanged sample, a.kor, with one altered copy per row. Groups are met by name:
// swapping G1 and G2 gives only a line on their order, and renaming G2 to G3 gives one group
// missing on each side rather than a changed name.
TEST_F(KoraCli, DiffNamesEachDifference) {
  struct Case {
    const char* name;
    Project b;
    std::string out;
  };
  BasicParameters parameters;
  parameters.ttl = 60;
  parameters.gateway = {10, 0, 0, 1};
  Project renamed = Sample(LinkType::Kora);
  SetText(renamed.groups[0].frames[0]->name, "R9");
  renamed.groups[0].frames[1]->segments[0].data[1] = 0x03;
  // Leaves segments[1] empty and fills the third place. The report counts segments from 1 while
  // frame slots count from 00, so segments[2] appears as "segment 3" in "frame 01".
  renamed.groups[0].frames[1]->segments[2] = renamed.groups[0].frames[1]->segments[0];
  Project regrouped = Sample(LinkType::Kora);
  SetText(regrouped.groups[1].name, "G3");
  regrouped.groups[0].frames[1].reset();
  regrouped.groups[0].asciiConversion = kAsciiConversionNone;
  Project reordered = Sample(LinkType::Kora);
  std::swap(reordered.groups[0], reordered.groups[1]);
  Project tails = Sample(LinkType::Kora);
  // Index 5 lies behind the zero that ends "S1", so both names print alike. The files still
  // differ, and diff then adds the raw bytes: 53 31 00 00 00 78, where 78 is the 'x'.
  tails.groups[0].frames[1]->name[5] = 'x';  // left behind the terminator
  const Case cases[] = {
      {"Same", Sample(LinkType::Kora), ""},
      {"GroupOrder", reordered, "group order: \"G1\", \"G2\" -> \"G2\", \"G1\"\n"},
      {"BytesBehindAName", tails,
       "group \"G1\", frame 01 S1: name: \"S1\" -> \"S1\" (bytes "
       "533100000078000000000000000000000000)\n"},
      {"Parameters",
       [&] {
         Project b = Sample(LinkType::Kora);
         b.parameters = parameters;
         return b;
       }(),
       "parameters.ttl: 50 -> 60\nparameters.gateway: 0.0.0.0 -> 10.0.0.1\n"},
      {"FramesAndSegments", renamed,
       "group \"G1\", frame 00 R1: name: \"R1\" -> \"R9\"\n"
       "group \"G1\", frame 01 S1, segment 1: data: 0102 -> 0103\n"
       "group \"G1\", frame 01 S1, segment 3: only in b.kor\n"},
      {"Groups", regrouped,
       "group \"G1\": asciiConversion: set -> none (1)\n"
       "group \"G1\", frame 01 S1: only in a.kor\n"
       "group \"G2\": only in a.kor\n"
       "group \"G3\": only in b.kor\n"},
  };
  Write("a.kor", SavedBytes(Sample(LinkType::Kora)));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Write("b.kor", SavedBytes(row.b));
    const KoraRun run = Kora({"diff", "a.kor", "b.kor"});
    // diff exits with 0 when it finds nothing and with 1 when it finds a difference, so the
    // expected code follows from the expected text.
    EXPECT_EQ(run.exitCode, row.out.empty() ? 0 : 1) << run.err;
    EXPECT_EQ(run.out, row.out);
  }
}

// Each difference comes as data too, so that a name holding ": " or " -> "
// cannot be mistaken for the line's own punctuation.
TEST_F(KoraCli, DiffJsonCarriesEachDifferenceAsData) {
  struct Case {
    const char* name;
    std::function<void(Project&)> change;
    QJsonArray changes;
  };
  // Builds one expected entry. `a` and `b` hold the values as the text report prints them, so a
  // number is the string "50" and a name keeps its quotes; a side that lacks the item is null.
  // `text` is the line of the plain report without its line break.
  const auto change = [](const char* where, const char* what, QJsonValue a, QJsonValue b,
                         const char* text) {
    return QJsonObject{{"where", where}, {"what", what}, {"a", a}, {"b", b}, {"text", text}};
  };
  const Case cases[] = {
      {"Parameter",
       [](Project& p) { p.parameters.ttl = 7; },
       {change("parameters", "ttl", "50", "7", "parameters.ttl: 50 -> 7")}},
      {"NameWithPunctuation",
       [](Project& p) { SetText(p.groups[0].frames[1]->name, "a: b -> c"); },
       {change("group \"G1\", frame 01 S1", "name", "\"S1\"", "\"a: b -> c\"",
               "group \"G1\", frame 01 S1: name: \"S1\" -> \"a: b -> c\"")}},
      {"SegmentOnOneSide",
       [](Project& p) { p.groups[0].frames[1]->segments[2] = p.groups[0].frames[1]->segments[0]; },
       {change("group \"G1\", frame 01 S1, segment 3", "segment", QJsonValue::Null,
               "group \"G1\", frame 01 S1, segment 3",
               "group \"G1\", frame 01 S1, segment 3: only in b.kor")}},
      {"Moved",
       [](Project& p) {
         // The copy must come before the reset; the other way round, slot 2 would receive an empty
         // frame. Since the name stays S1, the change counts as a move from 01 to 02 and not as
         // one frame lost and one added.
         p.groups[0].frames[2] = p.groups[0].frames[1];
         p.groups[0].frames[1].reset();
       },
       {change("group \"G1\", frame S1", "slot", "01", "02",
               "group \"G1\", frame S1: moved from slot 01 to 02")}},
  };
  Write("a.kor", SavedBytes(Sample(LinkType::Kora)));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Project b = Sample(LinkType::Kora);
    row.change(b);
    Write("b.kor", SavedBytes(b));
    const KoraRun run = Kora({"diff", "--json", "a.kor", "b.kor"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    // Arrays compare in order, objects regardless of key order. Output that is not JSON parses to
    // an empty object, so the comparison fails and prints what the program wrote.
    EXPECT_EQ(answer["changes"].toArray(), row.changes) << run.out;
  }
}

// What --json shows of the blocks is what the files receive, for either layout.
TEST_F(KoraCli, ImageJsonShowsTheBlocksItWrites) {
  // One run gives both the JSON and the two files, so they can be compared directly. The area is
  // set to alternate to show that the option reaches the JSON as well.
  for (const LinkType layout : {LinkType::Kora, LinkType::Korax}) {
    SCOPED_TRACE(layout == LinkType::Korax ? "KORAX" : "KORA");
    Write("in.kor", SavedBytes(Sample(layout)));
    const KoraRun run = Kora({"image", "in.kor", "--json", "--area", "alternate", "--para", "p.bin",
                              "--frame", "f.bin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    EXPECT_EQ(answer["area"].toString(), "alternate");
    EXPECT_EQ(answer["project"].toObject()["groups"].toArray().size(), 2);
    for (const char* name : {"para", "frame"}) {
      const QJsonObject block = answer[name].toObject();
      QFile file(Path(name == std::string("para") ? "p.bin" : "f.bin"));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      EXPECT_EQ(block["hex"].toString().toLatin1(), bytes.toHex().toUpper()) << name;
      EXPECT_EQ(block["size"].toInt(), bytes.size()) << name;
      const bool big = layout == LinkType::Korax;
      // Reads a 16-bit word from the block: KORAX stores the high byte first, KORA the low byte.
      // The bytes 68 01 in a KORA block give 1 * 256 + 104 = 360. The casts are needed because
      // char may be signed, and a byte of 80 or more would then count as negative.
      const auto word = [&](int at) {
        const auto hi = static_cast<uint8_t>(bytes[at + (big ? 0 : 1)]);
        const auto lo = static_cast<uint8_t>(bytes[at + (big ? 1 : 0)]);
        return hi * 256 + lo;
      };
      EXPECT_EQ(block["checksum"].toInt(), word(kChecksumOffset)) << name;
      EXPECT_EQ(block["length"].toInt(), word(kLengthOffset)) << name;
    }
  }
}

// Frames meet by name: a Receive frame inserted before a Send frame is one
// frame added and one moved, not every later slot changed; --by-slot keeps
// the slot-by-slot view.
TEST_F(KoraCli, DiffMeetsFramesByNameAndBySlotOnRequest) {
  // The sample with a Receive frame ERROR put between R1 and S1, which pushes S1 from slot 01 to
  // 02. With `renamed` the pushed frame is also called S2, so its name no longer matches anything
  // in a.kor.
  const auto inserted = [](bool renamed) {
    ProjectBuilder builder;
    builder.group("G1", kAsciiConversionSet)
        .receive("R1")
        .immediateResponse("S1")
        .area("%MW10")
        .constAscii("A[CR][LF]")
        .array(kVariableSize)
        .receive("ERROR")
        .constHex("15")
        .send(renamed ? "S2" : "S1", true)
        .constHex("0102")
        .group("G2");
    return builder.build();
  };
  Project swapped = Sample(LinkType::Kora);
  SetText(swapped.groups[0].frames[0]->name, "R9");
  struct Case {
    const char* name;
    Project b;
    QStringList options;
    std::string out;
  };
  // The first two rows compare the same pair of files. By name the insertion takes two lines; by
  // slot, S1 is set against ERROR field by field and the frame in slot 02 appears as new. In
  // MovedAndRenamed, ERROR and S1 share slot 01 and are still listed apart; one is a Receive frame
  // and the other a Send frame.
  const Case cases[] = {
      {"InsertedByName",
       inserted(false),
       {},
       "group \"G1\", frame 01 ERROR: only in b.kor\n"
       "group \"G1\", frame S1: moved from slot 01 to 02\n"},
      {"InsertedBySlot",
       inserted(false),
       {"--by-slot"},
       "group \"G1\", frame 01 S1: name: \"S1\" -> \"ERROR\"\n"
       "group \"G1\", frame 01 S1: direction: Send -> Receive\n"
       "group \"G1\", frame 01 S1: immediateResponseSending: 1 -> 0\n"
       "group \"G1\", frame 01 S1, segment 1: size: 2 -> 1\n"
       "group \"G1\", frame 01 S1, segment 1: data: 0102 -> 15\n"
       "group \"G1\", frame 02 S1: only in b.kor\n"},
      // Moved and renamed at once: nothing is left to meet it by.
      {"MovedAndRenamed",
       inserted(true),
       {},
       "group \"G1\", frame 01 ERROR: only in b.kor\n"
       "group \"G1\", frame 01 S1: only in a.kor\n"
       "group \"G1\", frame 02 S2: only in b.kor\n"},
      // Renamed in its slot: the frame left without a namesake meets its slot.
      {"RenamedInPlace", swapped, {}, "group \"G1\", frame 00 R1: name: \"R1\" -> \"R9\"\n"},
  };
  Write("a.kor", SavedBytes(Sample(LinkType::Kora)));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Write("b.kor", SavedBytes(row.b));
    const KoraRun run = Kora(QStringList{"diff", "a.kor", "b.kor"} + row.options);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, row.out);
  }
}

TEST_F(KoraCli, BadInputIsRefusedAndNothingIsOverwritten) {
  Write("good.json", ProjectToJson(Sample(LinkType::Kora)));
  Block damaged = SavedBytes(Sample(LinkType::Kora));
  // XOR with a value other than zero is sure to change the byte, so the stored checksum no longer
  // fits.
  damaged[200] ^= 0x55;
  Write("damaged.kor", damaged);
  Block invalid = SavedBytes(Sample(LinkType::Kora));
  // Breaks the name at the start of the file. That name is outside the checksum, so the expected
  // message is the one about an invalid file and not the checksum error.
  invalid[0] = 'X';
  Write("invalid.kor", invalid);
  // The second name has 17 letters, one more than the limit of 16, while the first is valid. The
  // message must therefore point to frames[1].
  Write("long.json",
        R"({"groups": [{"name": "G", "frames": [{"slot": 0, "name": "A", "direction": "Send"},
            {"slot": 1, "name": "ABCDEFGHIJKLMNOPQ", "direction": "Send"}]}]})");
  Write("syntax.json", "{\"groups\": [");
  // Makes 20 * 16 = 320 frames with 8 skips each, 2560 in all, which is more frame data than a
  // project may hold.
  ProjectBuilder large;
  for (int g = 0; g < 20; ++g) {
    large.group("G" + std::to_string(g));
    for (int f = 0; f < 16; ++f) {
      large.send("F" + std::to_string(f));
      for (int s = 0; s < 8; ++s) large.skip(1);
    }
  }
  // Its JSON is longer than any project file can be, and is still read whole.
  Write("large.json", ProjectToJson(large.build()));
  Write("kept.kor", QByteArray("old content"));

  struct Case {
    const char* name;
    QStringList arguments;
    int exit;
    const char* err;
  };
  // Wrong usage, input that cannot be read and faulty JSON exit with 2; a damaged or oversized
  // project and a failed write exit with 1. diff is the exception: its 1 already means that the
  // files differ, so a damaged file gives 2 there. The BadLink row names a damaged file and yet
  // expects the complaint about the option, which fixes that options are checked before the
  // content.
  const Case cases[] = {
      {"NoFile", {"export"}, 2, "kora export: FILE is required\n"},
      {"TwoFiles", {"info", "a.kor", "b.kor"}, 2, "kora info: unexpected argument 'b.kor'"},
      {"UnknownOption",
       {"export", "good.json", "--lnk", "KORA"},
       2,
       "kora export: unknown option '--lnk'\n"},
      {"BadLink",
       {"export", "damaged.kor", "--link", "KORB"},
       2,
       "kora export: --link: must be KORA|KORAX, not 'KORB'\n"},
      {"NoOutput", {"import", "good.json"}, 2, "kora import: --output is required\n"},
      {"NoFrameFile",
       {"image", "good.json", "--para", "p.bin"},
       2,
       "kora image: --frame is required\n"},
      {"BadTarget",
       {"image", "good.json", "--para", "p", "--frame", "f", "--target", "disk"},
       2,
       "kora image: --target: must be file|module, not 'disk'\n"},
      {"Unreadable", {"info", "missing.kor"}, 2, "kora info: cannot read missing.kor"},
      {"Damaged", {"info", "damaged.kor"}, 1, "Kora Editor: File CheckSum Error!\n"},
      {"Invalid", {"export", "invalid.kor"}, 1, "Kora Editor: This file is invalid!\n"},
      {"DamagedInDiff",
       {"diff", "damaged.kor", "damaged.kor"},
       2,
       "Kora Editor: File CheckSum Error!\n"},
      {"LongName",
       {"import", "long.json", "-o", "kept.kor"},
       2,
       "long.json: groups[0].frames[1].name: more than 16 characters"},
      {"Syntax", {"import", "syntax.json", "-o", "kept.kor"}, 2, "syntax.json: not JSON at offset"},
      {"TooLarge",
       {"import", "large.json", "-o", "kept.kor"},
       1,
       "Kora Editor: Editing Error : Frame data is too large!"},
      {"TooLargeImage",
       {"image", "large.json", "--para", "kept.kor", "--frame", "frame.bin"},
       1,
       "Kora Editor: Editing Error : Frame data is too large!"},
      {"Unwritable",
       {"import", "good.json", "-o", "no/such/dir/x.kor"},
       1,
       "kora: cannot write no/such/dir/x.kor: No such file or directory\n"},
      {"UnwritableFrameFile",
       {"image", "good.json", "--para", "kept.kor", "--frame", "no/such/dir/f.bin"},
       1,
       "kora: cannot write no/such/dir/f.bin: No such file or directory\n"},
      {"SameBlockFileTwice",
       {"image", "good.json", "--para", "kept.kor", "--frame", "./kept.kor"},
       2,
       "kora image: --para and --frame name the same file 'kept.kor'"},
      {"SameNewFileTwice",
       {"image", "good.json", "--para", "new.bin", "--frame", "./new.bin"},
       2,
       "kora image: --para and --frame name the same file 'new.bin'"},
      {"SameNewFileByFullPath",
       {"image", "good.json", "--para", Path("new.bin"), "--frame", "new.bin"},
       2,
       "kora image: --para and --frame name the same file"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const KoraRun run = Kora(row.arguments);
    EXPECT_EQ(run.exitCode, row.exit) << run.err;
    // Searched for as a part, since some rows give only the start of the message and leave out the
    // text or system reason that follows.
    EXPECT_NE(run.err.find(row.err), std::string::npos) << run.err;
    // Matters most for the rows where kept.kor is the --para file and the frame file cannot be
    // written: the first output must not be replaced before the second is known to work.
    EXPECT_EQ(Read("kept.kor"), "old content");
    EXPECT_FALSE(QFile::exists(Path("new.bin")));
  }
}

// Each command that writes files runs under a limit of 4096 bytes with output that is larger. It
// must report the error itself, with exit code 1, instead of being ended by the signal that the
// limit raises.
TEST_F(KoraCli, AWriteThatFailsSaysWhyAndLeavesTheOldFile) {
  Write("big.json", ProjectToJson(LargerThan4KiB()));
  Write("big.kor", SavedBytes(LargerThan4KiB()));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* failing;  // the file named in the message
  };
  // For image the message names the frame file, so the para block alone stays within the limit.
  // old.para must keep its content all the same, because the two blocks are replaced together or
  // not at all.
  const Case cases[] = {
      {"import", {"import", "big.json", "-o", "old.kor"}, "old.kor"},
      {"export", {"export", "big.kor", "-o", "old.json"}, "old.json"},
      {"image", {"image", "big.json", "--para", "old.para", "--frame", "old.frame"}, "old.frame"},
      {"report", {"report", "big.kor", "-o", "old.pdf"}, "old.pdf"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Reset for each row, because the closing run without a limit replaces the outputs of the row
    // before.
    for (const char* name : {"old.kor", "old.json", "old.para", "old.frame", "old.pdf"}) {
      Write(name, QByteArray("old content"));
    }
    const QStringList entries = Entries();
    const KoraRun run = KoraRaw(row.arguments, 4096);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string("kora: cannot write ") + row.failing + ": File too large\n");
    for (const char* name : {"old.kor", "old.json", "old.para", "old.frame", "old.pdf"}) {
      EXPECT_EQ(Read(name), "old content") << name;
    }
    EXPECT_EQ(Entries(), entries);                  // no half-written file left beside them
    EXPECT_EQ(KoraRaw(row.arguments).exitCode, 0);  // and without the limit it works
  }

  // /dev/full refuses each write for lack of space, which tests the error path of stdout, where
  // there is no old file to keep.
  const KoraRun full = KoraRaw({"export", "big.kor"}, 0, "/dev/full");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "kora: cannot write the standard output: No space left on device\n");
}

// An output named by a link is written through it, whether its target exists
// or not yet; the link itself is never replaced by a file.
TEST_F(KoraCli, AnOutputLinkIsWrittenThrough) {
  Write("good.json", ProjectToJson(ProjectBuilder().group("G1").build()));
  // The same import to an ordinary name gives the bytes that each link target is later compared
  // with.
  ASSERT_EQ(Kora({"import", "good.json", "-o", "expected.kor"}).exitCode, 0);
  const std::string expected = ReadRaw("expected.kor");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  struct Case {
    const char* name;
    // Links are made in this order, and a target may not exist yet. A relative target counts from
    // the folder that holds the link: sub/hop.kor pointing to rel.kor means sub/rel.kor, not
    // rel.kor in the test's folder.
    std::vector<std::pair<const char*, const char*>> links;  // name, target
    const char* written;                                     // nullptr: refused
    const char* err;
  } const cases[] = {
      {"live", {{"out.kor", "sub/live.kor"}}, "sub/live.kor", ""},
      {"dangling", {{"out.kor", "sub/new.kor"}}, "sub/new.kor", ""},
      {"danglingChain", {{"out.kor", "hop.kor"}, {"hop.kor", "sub/end.kor"}}, "sub/end.kor", ""},
      {"relativeToItsFolder",
       {{"out.kor", "sub/hop.kor"}, {"sub/hop.kor", "rel.kor"}},
       "sub/rel.kor",
       ""},
      {"danglingIntoNoFolder",
       {{"out.kor", "none/x.kor"}},
       nullptr,
       "kora: cannot write out.kor: No such file or directory\n"},
      {"loop",
       {{"out.kor", "back.kor"}, {"back.kor", "out.kor"}},
       nullptr,
       "kora: cannot write out.kor: Too many levels of symbolic links\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what earlier rows left, under each name that a row uses. An old link would make
    // symlink fail, and an old target would turn a dangling link into a live one. Removing a link
    // does not touch its target, so the targets are listed too.
    for (const char* name : {"out.kor", "hop.kor", "back.kor", "sub/hop.kor", "sub/live.kor",
                             "sub/new.kor", "sub/end.kor", "sub/rel.kor"})
      QFile::remove(Path(name));
    Write("sub/live.kor", QByteArray("old content"));
    for (const auto& [name, target] : c.links)
      ASSERT_EQ(::symlink(target, Path(name).toLocal8Bit().constData()), 0) << name;
    // Taken after the links are made, so that for a refused row any further name in the folder
    // comes from the program.
    const QStringList entries = Entries();
    const KoraRun run = Kora({"import", "good.json", "-o", "out.kor"});
    EXPECT_EQ(run.exitCode, c.written ? 0 : 1);
    EXPECT_EQ(run.err, c.err);
    // symLinkTarget is empty for anything that is not a link, so this fails if the program has put
    // a regular file in a link's place.
    for (const auto& [name, target] : c.links)
      EXPECT_EQ(QFile::symLinkTarget(Path(name)).isEmpty(), false) << name << " is still a link";
    EXPECT_EQ(QFileInfo(Path("out.kor")).isSymLink(), true);
    if (c.written) {
      EXPECT_EQ(ReadRaw(c.written), expected);
    } else {
      EXPECT_EQ(Entries(), entries) << "nothing left beside the link";
    }
  }
}

// Neither program is ended by the file-size limit's signal: their version line,
// longer than the limit, is cut short and the program ends by itself.
TEST_F(KoraCli, TheFileSizeLimitEndsNoProgram) {
  for (const char* program : {"kora", "kora-editor"}) {
    const std::string out = Path("version.txt").toStdString();
    // The limit is 5 bytes and stdout goes to a file, since the limit applies to files and not to
    // pipes. Exactly 5 bytes in that file show that the limit was really met, and exit code 0 that
    // the program still finished normally.
    const test::RunResult run = test::Run({test::BinDir() + "/" + program, "--version"},
                                          {dir_.path().toStdString(), 5, out, ""});
    EXPECT_EQ(run.exitCode, 0) << program << " ended by a signal";
    EXPECT_EQ(Read("version.txt").size(), 5) << program;
  }
}

// The FIFOs have no writer and /dev/zero has no end, so a program that simply opened and read them
// would hang. The kind of file must be checked before any reading, for project files and JSON
// alike.
TEST_F(KoraCli, OnlyRegularFilesAreReadAsProjects) {
  ASSERT_EQ(::mkfifo(Path("pipe.kor").toLocal8Bit().constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(Path("pipe.json").toLocal8Bit().constData(), 0600), 0);
  struct Case {
    const char* name;
    QStringList arguments;
    const char* err;
  };
  const Case cases[] = {
      {"FIFO", {"info", "pipe.kor"}, "kora info: cannot read pipe.kor: not a regular file\n"},
      {"FIFO of JSON",
       {"import", "pipe.json", "-o", "x.kor"},
       "kora import: cannot read pipe.json: not a regular file\n"},
      {"device",
       {"export", "/dev/zero"},
       "kora export: cannot read /dev/zero: not a regular file\n"},
      {"folder", {"info", "."}, "kora info: cannot read .: not a regular file\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const KoraRun run = Kora(row.arguments);  // a FIFO opened for reading would wait for ever
    EXPECT_EQ(run.exitCode, 2);
    // Cuts off the usage text, if any, and compares the rest in full. When "Usage:" is absent,
    // find gives npos and substr keeps the whole message.
    EXPECT_EQ(run.err.substr(0, run.err.find("Usage:")), row.err);
  }
}

TEST_F(KoraCli, NamesThatAreNotUtf8AreUsedAsTheyAre) {
  // The bytes FF, FE and FD never occur in UTF-8. The third name also holds C3 A9, a valid
  // two-byte letter, so both kinds must survive side by side. A hex escape takes in all hex digits
  // that follow, and here the dot ends it; a letter from a to f in that place would change the
  // byte.
  const std::string kor = "x\xff.kor";
  const std::string json = "y\xfe.json";
  const std::string again = "z\xfd\xc3\xa9.kor";
  const Block saved = SavedBytes(Sample(LinkType::Kora));
  {
    // Created with system calls because the Write helper takes its name through QString, which
    // would alter the byte FF.
    const int fd =
        ::open((dir_.path().toStdString() + "/" + kor).c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, saved.data(), saved.size()), static_cast<ssize_t>(saved.size()));
    ::close(fd);
  }
  const KoraRun info = KoraRaw({"info", kor});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  // The name must come back on stdout byte for byte, with no replacement character for the byte
  // FF.
  EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "File: " + kor);

  // Export and then import, so a raw name is used as input and as output by both commands, and the
  // final file must equal the first.
  EXPECT_EQ(KoraRaw({"export", kor, "-o", json}).exitCode, 0);
  EXPECT_EQ(ReadRaw(json), ProjectToJson(Sample(LinkType::Kora)).toStdString());
  EXPECT_EQ(KoraRaw({"import", json, "-o", again}).exitCode, 0);
  EXPECT_EQ(ReadRaw(again), std::string(saved.begin(), saved.end()));

  // Nothing has this name, so the raw bytes must also pass unchanged into the error message.
  const KoraRun missing = KoraRaw({"info", "w\xff.kor"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err.substr(0, missing.err.find('\n')),
            "kora info: cannot read w\xff.kor: No such file or directory");

  // The temporary folder cannot name these itself.
  for (const std::string& name : {kor, json, again}) {
    ::unlink((dir_.path().toStdString() + "/" + name).c_str());
  }
}

}  // namespace
}  // namespace kora
