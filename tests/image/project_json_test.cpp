/*
 * Checks the JSON form of a project against its file form: a project exported and imported again
 * must give the same file bytes and the same JSON, under both link types. The sample projects come
 * from ProjectBuilder, and some have raw bytes and odd values put in afterwards. Other tests pin
 * the exact layout of the export, the defaults that import fills in, the warnings for repeated
 * names and the error text for refused input. A refused import must also leave the caller's
 * project as it was.
 */
#include "image/project_json.h"

#include <gtest/gtest.h>

#include <functional>

#include "image/project_file.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// Gives the bytes of the project's file, which serve as the yardstick for comparing two projects.
// The project is taken by value, so nothing ProjectFileBytes does to it reaches the caller's copy.
// If no bytes come back, the test is marked as failed and the caller gets an empty block instead
// of reading an empty optional.
Block FileBytes(Project project) {
  RecordingPrompter prompter;
  std::optional<Block> bytes = ProjectFileBytes(project, prompter);
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(Block{});
}

// Imports JSON that is expected to load. A refusal fails the test without stopping it, and the
// failure prints both the import's error and the JSON itself.
Project Imported(const QByteArray& json) {
  Project project;
  std::string error;
  EXPECT_TRUE(ProjectFromJson(json, project, error)) << error << "\n" << json.toStdString();
  return project;
}

// Projects as the editor saves them, and as damaged files leave them.
Project Varied() {
  // Apart from media, each value set here differs from the default that ExportLayout shows, so a
  // parameter lost on the way would come back as its default and change the file bytes.
  BasicParameters parameters;
  parameters.ipAddress = {192, 168, 10, 2};
  parameters.hsStationNo = 63;
  parameters.subnetMask = {255, 255, 0, 0};
  parameters.ttl = 255;
  parameters.retryLimit = 7;
  parameters.connectionWaitTimeout = 320;
  parameters.disconnectionWaitTimeout = 1;
  parameters.rxWaitTimeout = 0;
  parameters.connectionNo = 16;
  parameters.media = kKoraMedia10BT;
  parameters.gateway = {192, 168, 10, 254};
  // Two entries sit on a limit: the constant running from 01 to 20 in hex is 32 bytes and fills a
  // segment's data, and slot 19 is the highest the import takes. The last group has no frames, so
  // an empty frame list has to survive as well.
  return ProjectBuilder()
      .parameters(parameters)
      .group("ALPHA", kAsciiConversionSet)
      .receive("REQ")
      .immediateResponse("ANS")
      .area("%MW100")
      .constAscii("AB[CR][LF]")
      .array(10)
      .skip(2)
      .receive("VAR")
      .constHex("00")
      .array(kVariableSize)
      .send("ANS", true)
      .area("%MB7")
      .constHex("0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20")
      .send("PLAIN")
      .at(3)
      .constHex("FF00")
      .group("BETA")
      .slot(19)
      .send("LAST")
      .skip(2048)
      .group("EMPTY", 0)
      .build();
}

// Starts from a well-formed project and then overwrites fields with values out of the ordinary.
// The builder's order fixes the segment indexes used below: 0 is the first constant, 1 the array,
// 2 the skip and 3 the constant 41.
Project Damaged() {
  Project project = ProjectBuilder()
                        .group("G")
                        .receive("R")
                        .constHex("01020300")
                        .array(4)
                        .skip(8)
                        .constHex("41")
                        .build();
  project.groups[0].reserved = 0x1234;
  Frame& frame = *project.groups[0].frames[0];
  frame.direction = FrameDirection{7};
  frame.immediateResponseSending = 3;
  // Byte 5 lies past the array's size of 4, so an export that stopped at the size would lose it.
  frame.segments[1].data[5] = 0xAB;  // left from an earlier CONST
  frame.segments[2].type = SegmentType{9};
  frame.segments[2].format = 5;
  frame.segments[3].format = 0;
  frame.segments[3].size = 40;  // more than the data holds: all 32 bytes show
  return project;
}

// Fields as files from the field hold them and the editor saves them again:
// a shorter name typed over a longer one, a name without terminator, a byte
// above 0x7F.
Project BytesBehindNames() {
  // Frame R becomes frames[0] and frame S frames[1]; the changes below depend on that order.
  Project project =
      ProjectBuilder().group("G").receive("R").immediateResponse("S").send("S", true).build();
  Group& group = project.groups[0];
  // The text of the name ends at the zero after G, so these two bytes are invisible in it. Offset
  // 17 is the last byte of the 18-byte field.
  group.name[6] = 'x';
  group.name[17] = 'y';
  Frame& receive = *group.frames[0];
  // Fills the whole field with the letters from A to R, which leaves no zero at the end. Whatever
  // reads the name has to stop at the width of the field.
  for (size_t i = 0; i < kNameWidth; ++i) receive.name[i] = static_cast<char>('A' + i);
  receive.immediateResponse[16] = 1;
  // The import refuses a text character above 0x7F, so this byte cannot come back through the text
  // of the area alone.
  group.frames[1]->area[0] = static_cast<char>(0xB0);
  return project;
}

// A named way to make a project. Since make is a function, the project is built when the test runs
// and not while the static table of cases is set up.
struct RoundTripCase {
  const char* name;
  std::function<Project()> make;
};

// Pairs each project with a link type, so that neither has to be repeated in the table of cases.
class ProjectJsonRoundTrip : public ::testing::TestWithParam<std::tuple<RoundTripCase, LinkType>> {
};

TEST(ProjectJsonTest, FieldBytesTheTextCannotTellAreWrittenOut) {
  const std::string json = ProjectToJson(BytesBehindNames()).toStdString();
  // 47 is the G, 78 the x at offset 6 and 79 the y at offset 17, with zeros between them: 18 bytes
  // as 36 digits. The search string also fixes that the bytes directly follow the text they belong
  // to.
  EXPECT_NE(json.find("\"name\": \"G\",\n      \"nameBytes\": "
                      "\"470000000000780000000000000000000079\",\n"),
            std::string::npos)
      << json;
  // The text shows byte B0 as the escaped character U+00B0. The search ends after the first byte
  // of the field.
  EXPECT_NE(json.find("\"area\": \"\\u00B0\",\n          \"areaBytes\": \"B0"), std::string::npos)
      << json;
  // 53 is the S, followed by fifteen zero bytes and the 01 at offset 16. The search string stops
  // there, so the last byte of the field is not compared.
  EXPECT_NE(json.find("\"immediateResponseBytes\": \"5300000000000000000000000000000001"),
            std::string::npos)
      << json;
  // A plain field has its text only.
  EXPECT_NE(json.find("\"name\": \"S\",\n          \"direction\""), std::string::npos) << json;
}

TEST_P(ProjectJsonRoundTrip, ExportThenImportGivesTheSameFile) {
  Project project = std::get<0>(GetParam()).make();
  // Replaces whatever link type the case came with, so every project is tried under both.
  project.linkType = std::get<1>(GetParam());
  const Block original = FileBytes(project);

  const QByteArray json = ProjectToJson(project);
  Project imported = Imported(json);
  // The bytes are compared as hex text, so a failure prints something that can be read and
  // searched.
  EXPECT_EQ(test::ToHex(FileBytes(imported)), test::ToHex(original));
  // A second export has to repeat the first exactly. This catches a difference in the JSON that
  // leaves the file bytes alone.
  EXPECT_EQ(ProjectToJson(imported), json);
}

// The names go into the names of the tests, where GoogleTest takes only letters, digits and
// underscores and wants no repeats.
const RoundTripCase kRoundTripCases[] = {
    {"NoGroups", [] { return Project{}; }},
    {"OneConstSegment",
     [] { return ProjectBuilder().group("G1").receive("R1").constHex("0102").build(); }},
    {"Varied", Varied},
    {"DamagedValues", Damaged},
    {"BytesBehindNames", BytesBehindNames},
};

// Five projects times two link types give ten tests.
INSTANTIATE_TEST_SUITE_P(Layouts, ProjectJsonRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kRoundTripCases),
                                            ::testing::Values(LinkType::Kora, LinkType::Korax)),
                         [](const auto& info) {
                           // The link type is added to keep the names apart: Varied becomes
                           // VariedKora and VariedKorax.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == LinkType::Korax ? "Korax" : "Kora");
                         });

TEST(ProjectJsonTest, ExportLayout) {
  Project project = ProjectBuilder()
                        .korax()
                        .group("G1")
                        .receive("R1")
                        .constHex("0100")
                        .array(kVariableSize)
                        .send("S\"1", true)
                        .build();
  // Puts a byte at offset 1 of the array's data. The export shows it as 007E: the zero before it
  // is kept and the zeros after it are left off, although the size is 65535. The constant of size
  // 2 keeps its closing zero in 0100.
  project.groups[0].frames[0]->segments[1].data[1] = 0x7E;
  // The text is compared as a whole, with its indents, key order and final line break, so any
  // change to the layout has to be made in this literal too. The quote in the name S"1 checks that
  // text is escaped.
  EXPECT_EQ(ProjectToJson(project).toStdString(),
            R"({
  "linkType": "KORAX",
  "parameters": {
    "ipAddress": "0.0.0.0",
    "hsStationNo": 0,
    "subnetMask": "255.255.255.0",
    "ttl": 50,
    "retryLimit": 2,
    "connectionWaitTimeout": 20,
    "disconnectionWaitTimeout": 10,
    "rxWaitTimeout": 5,
    "connectionNo": 3,
    "media": 0,
    "gateway": "0.0.0.0"
  },
  "groups": [
    {
      "name": "G1",
      "asciiConversion": 1,
      "reserved": 0,
      "frames": [
        {
          "slot": 0,
          "name": "R1",
          "direction": "Receive",
          "immediateResponseSending": 0,
          "area": "",
          "immediateResponse": "",
          "segments": [
            { "index": 0, "type": "CONST", "format": "HEX", "size": 2, "data": "0100" },
            { "index": 1, "type": "ARRAY", "format": "HEX", "size": 65535, "data": "007E" }
          ]
        },
        {
          "slot": 1,
          "name": "S\"1",
          "direction": "Send",
          "immediateResponseSending": 1,
          "area": "",
          "immediateResponse": "",
          "segments": []
        }
      ]
    }
  ]
}
)");
}

TEST(ProjectJsonTest, DamagedValuesAreWrittenAsIntegers) {
  const std::string json = ProjectToJson(Damaged()).toStdString();
  // Direction 7, type 9 and format 5 have no name in the JSON and appear as bare numbers, where a
  // known value would be quoted text.
  EXPECT_NE(json.find("\"direction\": 7,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"type\": 9, \"format\": 5,"), std::string::npos) << json;
  // Format 0 does have a name, NONE. Size 40 is more than the 32 data bytes, so all of them are
  // written: 41 and then 31 zero bytes, which are the 62 zeros.
  EXPECT_NE(json.find("\"format\": \"NONE\", \"size\": 40, \"data\": \"41" + std::string(62, '0') +
                      "\" }"),
            std::string::npos)
      << json;
}

TEST(ProjectJsonTest, ImportFillsWhatIsLeftOut) {
  // The frame and the segment are each the first in their list, but slot 4 and index 6 decide
  // where they are stored. The link type, the parameters and the conversion are left out on
  // purpose.
  const Project project = Imported(R"({"groups": [{"name": "G", "frames": [
      {"slot": 4, "name": "F", "direction": "Send",
       "segments": [{"index": 6, "type": "CONST", "format": "ASCII", "size": 3, "data": "4a"}]}]}]})");
  EXPECT_EQ(project.linkType, LinkType::Kora);
  EXPECT_EQ(project.parameters, BasicParameters{});
  ASSERT_EQ(project.groupCount(), 1);
  EXPECT_EQ(project.groups[0].asciiConversion, kAsciiConversionNone);
  ASSERT_TRUE(project.groups[0].frames[4].has_value());
  const Segment& segment = project.groups[0].frames[4]->segments[6];
  EXPECT_EQ(segment.type, SegmentType::Const);
  EXPECT_EQ(segment.size, 3);
  // One data byte is given for a size of 3, which is allowed; the rest of the data has to be zero.
  // The lower-case digits 4a are read as 0x4A.
  std::array<uint8_t, kConstDataBytes> data{};
  data[0] = 0x4A;
  EXPECT_EQ(segment.data, data);
}

// A project file may name a group twice, or a frame twice in its group; its
// JSON loads all the same, with one warning for each such name.
TEST(ProjectJsonTest, NamesGivenTwiceAreTakenWithAWarningEach) {
  // F stands at positions 0, 2 and 3 of the first group, and G1 at positions 0, 2 and 3 of the
  // groups. The F in the last group repeats no name within its own group, so it adds no warning.
  const Project project = ProjectBuilder()
                              .group("G1")
                              .receive("F")
                              .receive("R")
                              .receive("F")
                              .send("F")
                              .group("G2")
                              .group("G1")
                              .group("G1")
                              .receive("F")
                              .build();
  Project loaded;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(ProjectFromJson(ProjectToJson(project), loaded, error, &warnings)) << error;
  EXPECT_EQ(FileBytes(loaded), FileBytes(project));
  // A warning gathers all repeats of one name and points to its first holder, so three uses of F
  // give one entry and not two. The warning about frames comes before the one about groups.
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "groups[0].frames[2].name, groups[0].frames[3].name: \"F\" is also the name of "
                "groups[0].frames[0].name",
                "groups[2].name, groups[3].name: \"G1\" is also the name of groups[0].name"}));
  // The list still holds the two warnings from the first import, so the import has to empty it
  // before it adds its own.
  ASSERT_TRUE(ProjectFromJson(ProjectToJson(Varied()), loaded, error, &warnings)) << error;
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// One input the import must refuse. The error is the complete text, as a rule the path to the bad
// value, a colon and the reason.
struct BadJsonCase {
  const char* name;
  const char* json;
  const char* error;
};

class ProjectJsonRefuses : public ::testing::TestWithParam<BadJsonCase> {};

TEST_P(ProjectJsonRefuses, NamingThePathAndLeavingTheProject) {
  // The project already holds a group, so an import that stored part of its input before failing
  // would be noticed.
  Project project = ProjectBuilder().group("KEEP").build();
  std::string error;
  EXPECT_FALSE(ProjectFromJson(GetParam().json, project, error));
  EXPECT_EQ(error, GetParam().error);
  // Many of the inputs begin with valid parts, such as group G and frame F; none of that may have
  // reached the project.
  ASSERT_EQ(project.groupCount(), 1);
  EXPECT_EQ(TextOf(project.groups[0].name), "KEEP");
}

// Makes body the second frame of group G. Frame F already holds slot 0, so errors in body are
// reported under frames[1], and slot 0 in body counts as a repeat. The body must be a string
// literal, since it is joined to the text on either side; a raw string is a single token, so its
// commas do not split the macro's argument.
#define FRAME(body)                                                                              \
  R"({"groups": [{"name": "G", "frames": [{"slot": 0, "name": "F", "direction": "Send"}, )" body \
  "]}]}"
// Makes body the segment list of frame R in slot 1, which is why the errors begin with
// groups[0].frames[1].segments.
#define SEGMENT(body) \
  FRAME(R"({"slot": 1, "name": "R", "direction": "Receive", "segments": [)" body "]}")

// Several entries are one step past a limit: 21 groups, a name of 17 characters, slot 20, index 8,
// ttl 65536 and 33 data bytes. In FieldBytesDisagree the bytes begin with 47, a G, while the text
// says H. In DuplicateSpelledOtherwise the second key decodes to ttl, so keys have to be compared
// after their escapes are resolved. KeyWithControls expects control characters to be escaped in
// the message, not copied into it.
const BadJsonCase kBadJson[] = {
    {"Syntax", "{\"groups\": [}", "not JSON at offset 13: object is missing after a comma"},
    {"NotAnObject", "[]", "top level: not an object"},
    {"UnknownKey", R"({"linktype": "KORA"})", "linktype: unknown key"},
    {"LinkType", R"({"linkType": "KORAC"})", "linkType: not one of \"KORA\", \"KORAX\""},
    {"LinkTypeNumber", R"({"linkType": 2})", "linkType: not one of \"KORA\", \"KORAX\""},
    {"Address", R"({"parameters": {"gateway": "10.0.0.256"}})",
     "parameters.gateway: not a dotted address such as 192.168.0.1"},
    {"ShortAddress", R"({"parameters": {"ipAddress": "10.0.1"}})",
     "parameters.ipAddress: not a dotted address such as 192.168.0.1"},
    {"WordTooLarge", R"({"parameters": {"ttl": 65536}})", "parameters.ttl: outside 0..65535"},
    {"Fraction", R"({"parameters": {"media": 1.5}})", "parameters.media: not an integer"},
    {"TextNumber", R"({"parameters": {"media": "1"}})", "parameters.media: not an integer"},
    {"TooManyGroups",
     R"({"groups": [{"name":"1"},{"name":"2"},{"name":"3"},{"name":"4"},{"name":"5"},
        {"name":"6"},{"name":"7"},{"name":"8"},{"name":"9"},{"name":"10"},{"name":"11"},
        {"name":"12"},{"name":"13"},{"name":"14"},{"name":"15"},{"name":"16"},{"name":"17"},
        {"name":"18"},{"name":"19"},{"name":"20"},{"name":"21"}]})",
     "groups: more than 20 groups"},
    {"GroupNameMissing", R"({"groups": [{"frames": []}]})", "groups[0].name: missing"},
    {"LongName", FRAME(R"({"slot": 1, "name": "ABCDEFGHIJKLMNOPQ", "direction": "Send"})"),
     "groups[0].frames[1].name: more than 16 characters"},
    {"NonAsciiArea", FRAME(R"({"slot": 1, "name": "R", "direction": "Send", "area": "\u00e9"})"),
     "groups[0].frames[1].area: a character outside 0x01..0x7F"},
    {"SlotTwice", FRAME(R"({"slot": 0, "name": "R", "direction": "Send"})"),
     "groups[0].frames[1].slot: used twice in the group"},
    {"SlotOutside", FRAME(R"({"slot": 20, "name": "R", "direction": "Send"})"),
     "groups[0].frames[1].slot: outside 0..19"},
    {"Direction", FRAME(R"({"slot": 1, "name": "R", "direction": "Both"})"),
     "groups[0].frames[1].direction: not one of \"Send\", \"Receive\""},
    {"IndexTwice", SEGMENT(R"({"index": 2, "type": "SKIP", "format": "HEX", "size": 1},
                {"index": 2, "type": "SKIP", "format": "HEX", "size": 1})"),
     "groups[0].frames[1].segments[1].index: used twice in the frame"},
    {"IndexOutside", SEGMENT(R"({"index": 8, "type": "SKIP", "format": "HEX", "size": 1})"),
     "groups[0].frames[1].segments[0].index: outside 0..7"},
    {"TypeNone", SEGMENT(R"({"index": 0, "type": 0, "format": "HEX", "size": 1})"),
     "groups[0].frames[1].segments[0].type: outside 1..65535"},
    {"SizeMissing", SEGMENT(R"({"index": 0, "type": "ARRAY", "format": "HEX"})"),
     "groups[0].frames[1].segments[0].size: missing"},
    {"DataTooLong", SEGMENT(R"({"index": 0, "type": "CONST", "format": "HEX", "size": 1,
                 "data": "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20"})"),
     "groups[0].frames[1].segments[0].data: more than 32 bytes"},
    {"DataOdd",
     SEGMENT(R"({"index": 0, "type": "CONST", "format": "HEX", "size": 1, "data": "012"})"),
     "groups[0].frames[1].segments[0].data: an odd number of hex digits"},
    {"FieldBytesShort", R"({"groups": [{"name": "G", "nameBytes": "4700"}]})",
     "groups[0].nameBytes: not 18 bytes (36 hex digits)"},
    {"FieldBytesDisagree",
     R"({"groups": [{"name": "H", "nameBytes": "470000000000000000000000000000000001"}]})",
     "groups[0].name: does not match nameBytes"},
    {"DuplicateKey", R"({"groups": [{"name": "G"}], "groups": []})", "groups: duplicate key"},
    {"DuplicateSpelledOtherwise", R"({"parameters": {"ttl": 1, "t\u0074l": 2}})",
     "parameters.ttl: duplicate key"},
    {"DuplicateInAnElement", FRAME(R"({"slot": 1, "name": "R", "direction": "Send", "name": "S"})"),
     "groups[0].frames[1].name: duplicate key"},
    {"KeyWithControls", "{\"\\u001b[2J\x07\\u202e\": 1}", "\\u001B[2J\\u0007\\u202E: unknown key"},
    {"DataNotHex",
     SEGMENT(R"({"index": 0, "type": "CONST", "format": "HEX", "size": 1, "data": "0G"})"),
     "groups[0].frames[1].segments[0].data: not hex digits"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProjectJsonRefuses, ::testing::ValuesIn(kBadJson),
                         [](const auto& info) { return std::string(info.param.name); });

// A key of 10 MB is named by its first 40 characters, not echoed whole.
TEST(ProjectJsonTest, LongKeysAreCutInMessages) {
  const QByteArray key(10'000'000, 'k');
  const std::string shown = std::string(40, 'k') + "...";
  // The cut has to hold for both messages that repeat a key from the input, and the path in front
  // of the key does not count towards the 40 characters.
  const struct {
    QByteArray json;
    std::string error;
  } cases[] = {
      {"{\"" + key + "\": 1}", shown + ": unknown key"},
      {"{\"parameters\": {\"" + key + "\": 1, \"" + key + "\": 2}}",
       "parameters." + shown + ": duplicate key"},
  };
  for (const auto& c : cases) {
    Project project;
    std::string error;
    EXPECT_FALSE(ProjectFromJson(c.json, project, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace kora
