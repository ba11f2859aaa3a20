// Cutting a TCP stream into messages by the frames: pieces fed in any split,
// bytes that begin no frame, the longest frame against a shorter one, and a
// variable length that only a pause ends.
#include "workbench/stream_cutter.h"

#include <gtest/gtest.h>

#include "project_builder.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;
using test::ToHex;

// FIXED: 02 41, 4 bytes, 03. VAR: 02 42 and a variable length. SHORT and
// LONG share 02 43 and two bytes; LONG goes on with 0D 0A. The Send frame is
// never cut for: its bytes would otherwise make a message.
Project Fixture() {
  return ProjectBuilder()
      .group("G1")
      .receive("FIXED")
      .constHex("0241")
      .array(4)
      .constHex("03")
      .receive("VAR")
      .constHex("0242")
      .array(kVariableSize)
      .receive("SHORT")
      .constHex("0243")
      .skip(2)
      .receive("LONG")
      .constHex("0243")
      .array(2)
      .constHex("0D0A")
      .send("S1")
      .constHex("0544")
      .build();
}

StreamCutter ReceiveCutter() {
  return StreamCutter(Fixture(), MatchFilter{std::nullopt, FrameDirection::Receive});
}

std::string Render(const std::vector<StreamPiece>& pieces) {
  std::string text;
  for (const StreamPiece& piece : pieces) {
    if (!text.empty()) text += " | ";
    text += piece.kind == StreamPieceKind::Message      ? "M"
            : piece.kind == StreamPieceKind::PassedOver ? "P"
                                                        : "U";
    text += "@" + std::to_string(piece.offset) + " " + ToHex(piece.bytes);
  }
  return text;
}

// A step feeds its HEX, or pauses ("pause") or ends ("end") the stream;
// "bytes:HEX" feeds one byte at a time.
struct CutRow {
  const char* name;
  std::vector<std::string> steps;
  const char* pieces;
  size_t pending = 0;
};

class CutTable : public ::testing::TestWithParam<CutRow> {};

TEST_P(CutTable, CutsTheStreamIntoItsMessages) {
  const CutRow& row = GetParam();
  StreamCutter cutter = ReceiveCutter();
  std::vector<StreamPiece> pieces;
  int64_t time = 0;
  for (const std::string& step : row.steps) {
    if (step == "pause") {
      cutter.Pause(pieces);
    } else if (step == "end") {
      cutter.End(pieces);
    } else if (step.starts_with("bytes:")) {
      for (uint8_t byte : Hex(step.substr(6))) cutter.Feed({&byte, 1}, time++, pieces);
    } else {
      cutter.Feed(Hex(step), time++, pieces);
    }
  }
  EXPECT_EQ(Render(pieces), row.pieces);
  EXPECT_EQ(cutter.pending(), row.pending);
}

INSTANTIATE_TEST_SUITE_P(
    StreamCutter, CutTable,
    ::testing::Values(
        CutRow{"OneByteAtATime", {"bytes:02410102030403"}, "M@0 02410102030403"},
        CutRow{"ThreeMessagesInOneFeed",
               {"02410102030403"
                "0243AABB0D0A"
                "02410506070803"},
               "M@0 02410102030403 | M@7 0243AABB0D0A | M@13 02410506070803"},
        CutRow{"SplitAnywhere",
               {"0241", "01020304", "0302", "41", "0506070803"},
               "M@0 02410102030403 | M@7 02410506070803"},
        CutRow{
            "GarbageBeforeAMessage", {"FFEE0241", "0102030403"}, "P@0 FFEE | M@2 02410102030403"},
        // 02 41 05 begins FIXED until the next 02 is not its closing 03.
        CutRow{"AStalePrefixIsPassedOver",
               {"024105", "02410102030403"},
               "P@0 024105 | M@3 02410102030403"},
        CutRow{"VariableLengthEndsAtAPause", {"0242010203", "pause"}, "M@0 0242010203"},
        CutRow{"VariableLengthWaitsForThePause", {"bytes:0242010203"}, "", 5},
        // A variable length takes what follows without a pause, whatever it is.
        CutRow{"VariableLengthRunsOnWithoutAPause",
               {"024201", "02410102030403", "pause"},
               "M@0 02420102410102030403"},
        CutRow{"TwoVariableMessagesWithPauses",
               {"024201", "pause", "024202", "pause"},
               "M@0 024201 | M@3 024202"},
        // SHORT is complete at four bytes, but LONG may follow until the next
        // byte parts from it.
        CutRow{"ShorterFrameEndsWhereTheLongerParts",
               {"0243AABB", "02410102030403"},
               "M@0 0243AABB | M@4 02410102030403"},
        CutRow{"ShorterFrameEndsAtAPause", {"0243AABB", "pause"}, "M@0 0243AABB"},
        CutRow{"LongerFrameWhenItCompletes", {"bytes:0243AABB0D0A"}, "M@0 0243AABB0D0A"},
        // A pause keeps what may yet complete a fixed length.
        CutRow{
            "PauseInsideAFixedFrame", {"024101", "pause", "0203040302"}, "M@0 02410102030403", 1},
        CutRow{"EndInsideAFixedFrame",
               {"02410102030403024101", "end"},
               "M@0 02410102030403 | U@7 024101"},
        // LONG parts at the end; 0D begins nothing of its own.
        CutRow{"EndAfterAPrefixOfALongerFrame", {"0243AABB0D", "end"}, "M@0 0243AABB | P@4 0D"},
        CutRow{"TheSendFramesBytesBeginNothing", {"0544"}, "P@0 0544"},
        CutRow{"OffsetsGoOnAfterTheEnd",
               {"024101", "end", "02410102030403"},
               "U@0 024101 | M@3 02410102030403"}),
    [](const auto& info) { return info.param.name; });

TEST(StreamCutter, MessagesCarryTheTimesOfTheirFirstAndLastBytes) {
  StreamCutter cutter = ReceiveCutter();
  std::vector<StreamPiece> pieces;
  cutter.Feed(Hex("FF02"), 100, pieces);
  cutter.Feed(Hex("4101020304"), 200, pieces);
  cutter.Feed(Hex("03"), 300, pieces);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].firstTime, 100);
  EXPECT_EQ(pieces[0].lastTime, 100);
  EXPECT_EQ(pieces[1].firstTime, 100);
  EXPECT_EQ(pieces[1].lastTime, 300);
}

TEST(StreamCutter, TellsWhenAPauseWouldEndAMessage) {
  StreamCutter cutter = ReceiveCutter();
  std::vector<StreamPiece> pieces;
  cutter.Feed(Hex("024101"), 0, pieces);
  EXPECT_FALSE(cutter.holdsComplete());
  cutter.Feed(Hex("02030403"
                  "0243AABB"),
              0, pieces);
  EXPECT_TRUE(cutter.holdsComplete());
  cutter.Pause(pieces);
  EXPECT_FALSE(cutter.holdsComplete());
  EXPECT_EQ(pieces.size(), 2u);
}

TEST(StreamCutter, AStreamThatNeverPausesEndsAVariableLengthAtTheLimit) {
  StreamCutter cutter = ReceiveCutter();
  std::vector<StreamPiece> pieces;
  std::vector<uint8_t> bytes = Hex("0242");
  bytes.resize(StreamCutter::kMaxMessageBytes + 3, 0x00);
  cutter.Feed(bytes, 0, pieces);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].bytes.size(), StreamCutter::kMaxMessageBytes);
  EXPECT_EQ(pieces[1].kind, StreamPieceKind::PassedOver);
  EXPECT_EQ(pieces[1].bytes.size(), 3u);
  EXPECT_EQ(cutter.pending(), 0u);
}

TEST(StreamCutter, PiecesOfEarlierCallsAreLeftAsTheyAre) {
  StreamCutter cutter = ReceiveCutter();
  std::vector<StreamPiece> pieces;
  cutter.Feed(Hex("FF"), 0, pieces);
  cutter.Feed(Hex("EE"), 1, pieces);
  EXPECT_EQ(Render(pieces), "P@0 FF | P@1 EE");
}

}  // namespace
}  // namespace kora
