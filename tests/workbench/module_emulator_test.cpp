// The emulator's engine without sockets: what a message stores and what it
// answers, messages no frame or several take, the notes of odd projects, the
// faults, and the memory and its file.
#include "workbench/module_emulator.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;
using test::ToHex;

// G1: R1 stores its ARRAY bytes around a SKIP from %MB10 and is answered by
// S1 (reading %MB10 with a SKIP between); RV of a variable length is answered
// by SV of a variable length; BAD names an area that is no %MB byte and a
// response that is not there. TWIN takes what R1 takes. G2 has ASCII
// Conversion set.
Project Fixture() {
  return ProjectBuilder()
      .group("G1")
      .receive("R1")
      .area("%MB10")
      .immediateResponse("S1")
      .constHex("01")
      .array(2)
      .skip(1)
      .array(1)
      .receive("RV")
      .area("%MB50")
      .immediateResponse("SV")
      .constHex("05")
      .array(kVariableSize)
      .receive("BAD")
      .area("%MB")
      .immediateResponse("GONE")
      .constHex("07")
      .array(1)
      .send("S1", true)
      .area("%MB10")
      .constHex("81")
      .array(1)
      .skip(2)
      .array(3)
      .send("SV", true)
      .area("%MB50")
      .constHex("85")
      .array(kVariableSize)
      .group("G2", kAsciiConversionSet)
      .receive("A1")
      .immediateResponse("AS")
      .constAscii("OK")
      .send("AS", true)
      .constAscii("YES")
      .group("G3")
      .receive("TWIN")
      .constHex("09")
      .array(1)
      .receive("TWIN2")
      .constHex("09")
      .array(1)
      .build();
}

struct TakeRow {
  const char* name;
  const char* message;
  const char* events;  // "kind:frame:bytes" for each event
  const char* answer;  // "" when none
  const char* note;    // a note or reason one of the events carries, or ""
};

std::string Describe(const std::vector<EmulatorEvent>& events) {
  std::string text;
  for (const EmulatorEvent& event : events) {
    if (!text.empty()) text += " ";
    text += std::string(EventName(event.kind)) + ":" +
            (event.frame ? event.frame->frameName : std::string()) + ":" + ToHex(event.bytes);
  }
  return text;
}

class TakeTable : public ::testing::TestWithParam<TakeRow> {};

TEST_P(TakeTable, StoresAndAnswersAsTheProjectSays) {
  const TakeRow& row = GetParam();
  const Project project = Fixture();
  ModuleEmulator emulator(project);
  ModuleEmulator::Reception reception;
  emulator.Take(Hex(row.message), reception);
  EXPECT_EQ(Describe(reception.events), row.events);
  EXPECT_EQ(reception.answers, *row.answer != 0);
  EXPECT_EQ(ToHex(reception.answer), row.answer);
  if (*row.note) {
    std::string all;
    for (const EmulatorEvent& event : reception.events) {
      all += event.reason + "|";
      for (const std::string& note : event.notes) all += note + "|";
    }
    EXPECT_NE(all.find(row.note), std::string::npos) << all;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ModuleEmulator, TakeTable,
    ::testing::Values(
        // ARRAY bytes AA BB and DD go to %MB10..12; S1 reads %MB10, then SKIP
        // zeros, then %MB11..13 (the last never written).
        TakeRow{"ArrayAroundASkip", "01AABBCCDD",
                "received:R1:01AABBCCDD answered:S1:81AA0000BBDD00", "81AA0000BBDD00", ""},
        TakeRow{"VariableAnswerAsLongAsTheMessage", "05010203",
                "received:RV:05010203 answered:SV:85010203", "85010203",
                "its variable length sent 3 bytes"},
        TakeRow{"NoFrame", "0102", "unmatched::0102", "",
                "closest G1 / R1 (Receive): segment 2 ARRAY needs 2 bytes"},
        TakeRow{"SeveralFrames", "0901", "unmatched::0901", "",
                "matches several Receive frames: G3 / TWIN, G3 / TWIN2"},
        TakeRow{"AreaOfNoByteAndAResponseNotThere", "0701", "received:BAD:0701", "",
                "its immediate response GONE is no Send frame of the group"},
        TakeRow{"AsciiConversionTakenAsItStands", "4F4B", "received:A1:4F4B answered:AS:594553",
                "594553", "the answer was sent as it stands"},
        // Send frames are no Receive frames: their bytes are not taken.
        TakeRow{"ASendFramesBytes", "81AA0000BBDD00", "unmatched::81AA0000BBDD00", "", ""}),
    [](const auto& info) { return info.param.name; });

TEST(ModuleEmulator, TheGroupLimitsTheFramesTaken) {
  const Project project = Fixture();
  ModuleEmulator emulator(project, std::string("G3"));
  ModuleEmulator::Reception reception;
  emulator.Take(Hex("01AABBCCDD"), reception);
  EXPECT_EQ(Describe(reception.events), "unmatched::01AABBCCDD");
}

// A file may name a frame twice in a group: the module answers with the last
// Send frame of the name in slot order, and so does the emulator.
TEST(ModuleEmulator, AnswersWithTheLastSendFrameOfTheNameAsTheModuleDoes) {
  const Project project = ProjectBuilder()
                              .group("G")
                              .receive("R")
                              .immediateResponse("ACK")
                              .constHex("01")
                              .send("ACK", true)
                              .constHex("0601")
                              .send("ACK", true)
                              .constHex("0602")
                              .build();
  ModuleEmulator emulator(project);
  ModuleEmulator::Reception reception;
  emulator.Take(Hex("01"), reception);
  EXPECT_EQ(ToHex(reception.answer), "0602");

  // A Receive frame of that name in a later slot is what the module finds:
  // it sends nothing, and the emulator neither.
  const Project later = ProjectBuilder()
                            .group("G")
                            .receive("R")
                            .immediateResponse("ACK")
                            .constHex("01")
                            .send("ACK", true)
                            .constHex("0601")
                            .receive("ACK")
                            .constHex("02")
                            .build();
  ModuleEmulator other(later);
  other.Take(Hex("01"), reception);
  EXPECT_FALSE(reception.answers);
  EXPECT_TRUE(reception.answer.empty());
}

TEST(ModuleEmulator, DropHoldsBackEveryNthAnswerAndCorruptChangesTheFirstConstByte) {
  const Project project = Fixture();
  ModuleEmulator emulator(project);
  emulator.SetFaults({.dropEvery = 3, .corrupt = true});
  ModuleEmulator::Reception reception;
  std::string answers;
  for (int i = 0; i < 6; ++i) {
    emulator.Take(Hex("01AABBCCDD"), reception);
    answers += reception.answers ? ToHex(reception.answer).substr(0, 2) : "--";
    EXPECT_EQ(reception.events.back().kind,
              reception.answers ? EmulatorEventKind::Answered : EmulatorEventKind::Dropped);
  }
  EXPECT_EQ(answers, "7E7E--7E7E--");
}

TEST(ModuleEmulator, BuildsASendFrameFromMemoryOrSaysWhyNot) {
  const Project project = Fixture();
  ModuleEmulator emulator(project);
  emulator.memory().Write(10, Hex("1122334455"));
  std::string error;
  const std::optional<EmulatorEvent> sent = emulator.Build("G1", "S1", error);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->kind, EmulatorEventKind::Sent);
  EXPECT_EQ(ToHex(sent->bytes), "81110000223344");
  EXPECT_FALSE(emulator.Build("G1", "R1", error));
  EXPECT_EQ(error, "the group G1 has no Send frame R1");
  EXPECT_FALSE(emulator.Build("G9", "S1", error));
  EXPECT_EQ(error, "the project has no group G9 with Send frames");
}

TEST(EmulatorMemory, RunsOfWrittenBytesAcrossPagesAndUnwrittenZeros) {
  EmulatorMemory memory;
  memory.Write(250, std::vector<uint8_t>(10, 0xAB));  // over a page boundary
  memory.Write(260, Hex("01"));                       // joins the run
  memory.Write(1000000, Hex("02"));
  EXPECT_EQ(ToHex(memory.Read(248, 4)), "0000ABAB");
  const std::vector<EmulatorMemory::Run> runs = memory.Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].start, 250u);
  EXPECT_EQ(ToHex(runs[0].bytes), "ABABABABABABABABABAB01");
  EXPECT_EQ(runs[1].start, 1000000u);
  EXPECT_EQ(MemoryJson(memory),
            "{\n  \"%MB250\": \"ABABABABABABABABABAB01\",\n  \"%MB1000000\": \"02\"\n}\n");
}

TEST(EmulatorMemory, LoadsItsFileAndRefusesABadOneWhole) {
  EmulatorMemory memory;
  std::string error;
  ASSERT_TRUE(LoadMemoryJson(R"({"%mb10": "01 02", "%MB12": "03"})", memory, error)) << error;
  EXPECT_EQ(ToHex(memory.Read(10, 3)), "010203");
  struct Row {
    const char* text;
    const char* error;
  } rows[] = {
      {"[]", "not a JSON object"},
      {"{", "not JSON"},
      {R"({"%MW10": "01"})", "%MW10: not an area such as %MB100"},
      {R"({"%MB10": 1})", "%MB10: the bytes must be a string of HEX pairs"},
      {R"({"%MB20": "0", "%MB30": "01"})", "%MB20: an odd number of HEX digits"},
  };
  for (const Row& row : rows) {
    EmulatorMemory untouched;
    EXPECT_FALSE(LoadMemoryJson(row.text, untouched, error)) << row.text;
    EXPECT_NE(error.find(row.error), std::string::npos) << error;
    EXPECT_TRUE(untouched.Runs().empty()) << row.text;
  }
}

}  // namespace
}  // namespace kora
