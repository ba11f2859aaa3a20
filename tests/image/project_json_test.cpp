#include "image/project_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "image/project_file.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;
using test::ToHex;

Block FileOf(Project project) {
  RecordingPrompter prompter;
  auto bytes = ProjectFileBytes(project, prompter);
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(Block{});
}

Project FromJson(const QByteArray& json) {
  Project project;
  std::string error;
  EXPECT_TRUE(ProjectFromJson(json, project, error)) << error;
  return project;
}

QJsonObject ObjectOf(const QByteArray& json) {
  return QJsonDocument::fromJson(json).object();
}

const char kContractExample[] = R"({
  "linkType": "KORA",
  "parameters": {
    "ipAddress": "0.0.0.0", "hsStationNo": 0, "subnetMask": "255.255.255.0",
    "ttl": 50, "retryLimit": 2, "connectionWaitTimeout": 20,
    "disconnectionWaitTimeout": 10, "rxWaitTimeout": 5, "connectionNo": 3,
    "media": 0, "gateway": "0.0.0.0"
  },
  "groups": [
    { "name": "G1", "asciiConversion": 1, "reserved": 0,
      "frames": [
        { "slot": 0, "name": "R1", "direction": "Receive",
          "immediateResponseSending": 0, "area": "", "immediateResponse": "",
          "segments": [
            { "index": 0, "type": "CONST", "format": "HEX", "size": 2, "data": "0102" },
            { "index": 1, "type": "ARRAY", "format": "HEX", "size": 65535 }
          ] } ] } ]
})";

Project ContractProject() {
  return ProjectBuilder().group("G1").receive("R1").constHex("0102").array(0xFFFF).build();
}

TEST(ProjectJsonTest, ContractExampleImportsAndExports) {
  EXPECT_EQ(ToHex(FileOf(FromJson(kContractExample))), ToHex(FileOf(ContractProject())));
  // Export gives the same document, key for key.
  EXPECT_EQ(ObjectOf(ProjectToJson(ContractProject())), ObjectOf(kContractExample));
}

TEST(ProjectJsonTest, SegmentDataIsTrimmedButNeverShorterThanAConstSegment) {
  Project project = ProjectBuilder()
                        .group("G")
                        .send("S")
                        .constHex("0000")
                        .constHex("AB00CD")
                        .array(4)
                        .skip(2)
                        .build();
  // Data left from an earlier CONST is carried by an ARRAY segment.
  project.groups[0].frames[0]->segments[3].data[5] = 0x77;
  const QJsonArray segments =
      ObjectOf(ProjectToJson(project))["groups"][0]["frames"][0]["segments"].toArray();
  ASSERT_EQ(segments.size(), 4);
  EXPECT_EQ(segments[0]["data"].toString(), "0000");
  EXPECT_EQ(segments[1]["data"].toString(), "AB00CD");
  EXPECT_FALSE(segments[2].toObject().contains("data"));
  EXPECT_EQ(segments[3]["data"].toString(), "000000000077");
  EXPECT_EQ(segments[3]["type"].toString(), "SKIP");
}

// Every file the editor saves comes back byte for byte, odd stored values and
// bytes behind a name's terminator included.
TEST(ProjectJsonTest, ExportThenImportReproducesTheSavedFile) {
  auto withTail = [](const char* text, std::initializer_list<std::pair<int, char>> bytes) {
    FixedText field{};
    SetText(field, text);
    for (auto [at, value] : bytes) field[static_cast<size_t>(at)] = value;
    return field;
  };
  struct Case {
    const char* name;
    Project project;
  } cases[] = {
      {"empty KORA", Project{}},
      {"empty KORAX", ProjectBuilder().korax().build()},
      {"contract example", ContractProject()},
      {"two groups, KORAX, immediate response",
       ProjectBuilder()
           .korax()
           .group("Alpha", kAsciiConversionSet)
           .receive("R0")
           .area("%MW100")
           .immediateResponse("S1")
           .constAscii("AB[CR]")
           .at(4)
           .array(16)
           .send("S1", true)
           .area("%MW200")
           .constHex("0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20")
           .group("Beta")
           .slot(19)
           .send("Last")
           .skip(0xFFFF)
           .build()},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));

  Project odd = ProjectBuilder().group("G").receive("R").constHex("01").array(2).build();
  odd.parameters = {{192, 168, 1, 2}, 99, {255, 0, 0, 0}, 1000, 65535, 1, 2, 3, 4, 0x55,
                    {10, 0, 0, 254}};
  Group& g = odd.groups[0];
  g.asciiConversion = 0;
  g.reserved = 0x1234;  // carried by KORAX only
  g.name = withTail("AB", {{5, 'x'}, {17, 'y'}});
  Frame& f = *g.frames[0];
  f.direction = FrameDirection{7};
  f.immediateResponseSending = 3;
  f.name = withTail("0123456789ABCDEF", {{16, 'Q'}, {17, 'R'}});  // no terminator at all
  f.area = withTail("", {{0, static_cast<char>(0xE9)}});
  f.immediateResponse = withTail("Nobody", {{10, 1}});
  f.segments[0].format = 9;
  f.segments[0].size = 40;  // more than the 32 data bytes
  f.segments[1].type = SegmentType{6};
  f.segments[1].format = 0;
  all.push_back({"odd values in KORA", odd});
  odd.linkType = LinkType::Korax;
  all.push_back({"odd values in KORAX", odd});

  for (const Case& c : all) {
    const Block saved = FileOf(c.project);
    // The project as the editor would hold it after opening the saved file.
    Project opened;
    Selection selection;
    RecordingPrompter prompter;
    ASSERT_EQ(LoadProjectBytes(saved, opened, selection, prompter), 0) << c.name;
    ASSERT_TRUE(prompter.shown.empty()) << c.name;
    const QByteArray json = ProjectToJson(opened);
    EXPECT_EQ(ToHex(FileOf(FromJson(json))), ToHex(saved)) << c.name << "\n" << json.constData();
  }
}

TEST(ProjectJsonTest, ImportTakesTheStartValuesForWhatIsLeftOut) {
  const Project project = FromJson(R"({"groups": [{"name": "G", "frames": [{"slot": 3, "name": "F",
                  "direction": "Send", "segments": [{"index": 7, "type": "SKIP", "size": 1}]}]}]})");
  EXPECT_EQ(project.linkType, LinkType::Kora);
  EXPECT_EQ(project.parameters, BasicParameters{});
  ASSERT_EQ(project.groups.size(), 1u);
  EXPECT_EQ(project.groups[0].asciiConversion, kAsciiConversionNone);
  ASSERT_TRUE(project.groups[0].frames[3].has_value());
  const Segment& segment = project.groups[0].frames[3]->segments[7];
  EXPECT_EQ(segment.type, SegmentType::Skip);
  EXPECT_EQ(segment.format, 0);
}

TEST(ProjectJsonTest, ImportRefusesWhatTheFormatCannotHold) {
  auto frame = [](const std::string& body) {
    return R"({"groups": [{"name": "G", "frames": [{"slot": 0, "name": "A", "direction": "Send"},
             {"slot": 1, "name": "B", "direction": "Receive", )" +
           body + "}]}]}";
  };
  auto segment = [&](const std::string& body) {
    return frame(R"("segments": [{"index": 0, "type": "ARRAY", "size": 1}, )" + body + "]");
  };
  std::string manyGroups = R"({"groups": [)";
  for (int i = 0; i < 21; ++i) manyGroups += std::string(i ? "," : "") + R"({"name": "G"})";
  manyGroups += "]}";
  struct Case {
    const char* name;
    std::string json;
    std::string error;
  } cases[] = {
      {"not JSON", "{\"groups\": [", "not valid JSON at offset 12: "},
      {"an array at the top", "[]", "(top level): expected an object"},
      {"unknown key", R"({"linkType": "KORA", "colour": 1})", "colour: unknown key"},
      {"bad link type", R"({"linkType": "KORAY"})", "linkType: expected KORA, KORAX"},
      {"address", R"({"parameters": {"gateway": "10.0.0.256"}})",
       "parameters.gateway: expected a dotted address such as 192.168.0.1"},
      {"number too big", R"({"parameters": {"ttl": 65536}})",
       "parameters.ttl: expected an integer 0..65535"},
      {"fraction", R"({"parameters": {"media": 1.5}})",
       "parameters.media: expected an integer 0..65535"},
      {"21 groups", manyGroups, "groups: more than 20 groups"},
      {"group without a name", R"({"groups": [{}]})", "groups[0].name: missing"},
      {"misspelt frame key", frame(R"("name2": 1)"), "groups[0].frames[1].name2: unknown key"},
      {"frame name of 17 characters",
       R"({"groups": [{"name": "G", "frames": [{"slot": 0, "direction": "Send",
           "name": "ABCDEFGHIJKLMNOPQ"}]}]})",
       "groups[0].frames[0].name: more than 16 characters"},
      {"non-ASCII area", frame(R"("area": "caf\u00e9")"),
       "groups[0].frames[1].area: characters must be 0x01..0x7F"},
      {"slot twice",
       R"({"groups": [{"name": "G", "frames": [{"slot": 0, "name": "A", "direction": "Send"},
           {"slot": 0, "name": "B", "direction": "Send"}]}]})",
       "groups[0].frames[1].slot: used twice"},
      {"slot 20",
       R"({"groups": [{"name": "G", "frames": [{"slot": 20, "name": "A", "direction": "Send"}]}]})",
       "groups[0].frames[0].slot: expected an integer 0..19"},
      {"direction",
       R"({"groups": [{"name": "G", "frames": [{"slot": 0, "name": "A", "direction": "Both"}]}]})",
       "groups[0].frames[0].direction: expected Send, Receive or a stored number 0..65535"},
      {"segment index twice", segment(R"({"index": 0, "type": "SKIP", "size": 1})"),
       "groups[0].frames[1].segments[1].index: used twice"},
      {"segment index 8", segment(R"({"index": 8, "type": "SKIP", "size": 1})"),
       "groups[0].frames[1].segments[1].index: expected an integer 0..7"},
      {"segment type", segment(R"({"index": 1, "type": "NONE", "size": 1})"),
       "groups[0].frames[1].segments[1].type: expected CONST, ARRAY, SKIP or a stored number "
       "1..65535"},
      {"segment without size", segment(R"({"index": 1, "type": "SKIP"})"),
       "groups[0].frames[1].segments[1].size: missing"},
      {"33 data bytes",
       segment(R"({"index": 1, "type": "CONST", "size": 1, "data": ")" + std::string(66, '0') +
               "\"}"),
       "groups[0].frames[1].segments[1].data: more than 32 bytes"},
      {"odd HEX", segment(R"({"index": 1, "type": "CONST", "size": 1, "data": "012"})"),
       "groups[0].frames[1].segments[1].data: expected an even number of HEX digits"},
      {"not HEX", segment(R"({"index": 1, "type": "CONST", "size": 1, "data": "0G"})"),
       "groups[0].frames[1].segments[1].data: expected HEX digits"},
      {"raw bytes too short", R"({"groups": [{"name": "G", "nameBytes": "4700"}]})",
       "groups[0].nameBytes: expected 18 bytes (36 HEX digits)"},
      {"raw bytes disagree",
       R"({"groups": [{"name": "H", "nameBytes": "470000000000000000000000000000000001"}]})",
       "groups[0].name: does not match groups[0].nameBytes"},
  };
  for (const Case& c : cases) {
    Project project = ContractProject();
    const Project before = project;
    std::string error;
    EXPECT_FALSE(ProjectFromJson(QByteArray::fromStdString(c.json), project, error)) << c.name;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
    EXPECT_EQ(project.groups, before.groups) << c.name;
  }
}

}  // namespace
}  // namespace kora
