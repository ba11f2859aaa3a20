// The generated dissector in Debian's tshark: captures made of the project's
// own frames read back as group and frame, and a packet that fits nothing
// marked with the closest frame and the same reason the matcher gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "capture_builder.h"
#include "missing_tool.h"
#include "project_builder.h"
#include "project_files.h"
#include "run_program.h"
#include "workbench/frame_matcher.h"

namespace kora {
namespace {

using test::CapturePacket;
using test::Hex;
using test::ProjectBuilder;

// Runs the kora command to turn a project into a Lua dissector, has tshark decode captures with
// it, and compares the printed fields with what the project's patterns or FrameMatcher say. Nearly
// every test uses the plant project built here, which SetUp writes to a temporary directory that
// also serves as HOME. Fields runs tshark and gives one line per packet, its fields parted by
// tabs. It must run before skipped_ is looked at, and skipped_ before the lines are compared,
// because a tshark that refuses Lua yields no lines.
Project Plant() {
  return ProjectBuilder()
      .group("CONVEYOR")
      .receive("SPEED_REQ")
      .area("%MB100")
      .constAscii("SP")
      .array(4)
      .receive("STOP")
      .constHex("0253")
      .skip(kVariableSize)
      .send("SPEED_ACK", true)
      .constHex("0600")
      .group("PRESS", kAsciiConversionSet)
      .receive("STATUS")
      .constHex("02")
      .array(8)
      .constHex("03")
      .receive("RAW")
      .skip(2)
      .constAscii("[CR][LF]")
      .build();
}

// One message for each frame: its CONST bytes, and counting bytes for the rest.
std::vector<uint8_t> MessageFor(const FramePattern& pattern) {
  // For STOP this gives 02 53 30 31 32: the CONST bytes, then three counting bytes for the
  // variable part. With the plant project each message made this way fits its own frame alone, so
  // each field holds a single value.
  std::vector<uint8_t> message;
  for (const SegmentPattern& segment : pattern.segments) {
    if (segment.type == SegmentType::Const) {
      message.insert(message.end(), segment.data.begin(), segment.data.end());
    } else {
      for (size_t i = 0; i < (segment.variable ? 3u : segment.length); ++i) {
        message.push_back(static_cast<uint8_t>(0x30 + i));
      }
    }
  }
  return message;
}

class Dissector : public ::testing::Test {
 protected:
  void SetUp() override {
    tshark_ = test::FindProgram("tshark");
    // A skip in SetUp keeps the test body from running, so no test meets an empty tshark_.
    KORA_SKIP_WITHOUT_TOOL(!tshark_.empty(), "tshark is not installed");
    dir_ = test::TempDir();
    // A home of its own: no personal preferences or plugins of the user's,
    // and the place --install writes to.
    ::setenv("HOME", dir_.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    // The file name matters beyond this directory: the dissector reports it as the project's name,
    // and the last test expects plant.kor in its message.
    project_ = test::WriteProject(dir_, Plant(), "plant.kor");
  }

  // Field lines of tshark over the capture; extra arguments before the fields.
  std::vector<std::string> Fields(const std::string& capture, std::vector<std::string> extra,
                                  const std::vector<std::string>& fields) {
    // -n turns name resolution off, so that decoding does not wait on lookups.
    std::vector<std::string> command = {tshark_, "-n", "-r", capture};
    command.insert(command.end(), extra.begin(), extra.end());
    // With occurrence=a tshark prints each value of a repeated field, joined by commas, so a
    // packet that fits two frames shows both.
    command.insert(command.end(), {"-T", "fields", "-E", "occurrence=a"});
    for (const std::string& field : fields) command.insert(command.end(), {"-e", field});
    const test::RunResult run = test::Run(command);
    // tshark can disable Lua when run as root and says so on its error stream. Without the
    // dissector the fields would be missing or unknown, so the output is dropped here, before the
    // exit code is judged.
    if (run.err.find("disabled due to running Wireshark as superuser") != std::string::npos) {
      skipped_ = true;
      return {};
    }
    // The ASSERT macros return without a value and so cannot be used in a function that returns
    // one; EXPECT records the failure and goes on.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream text(run.out);
    // A packet without the fields still gives a line, of tabs alone, so line i belongs to packet
    // i.
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  std::string tshark_;
  std::string dir_;
  std::string project_;
  // Set by Fields and acted on in the test body, since a skip returns from the function it stands
  // in and that function must return void.
  bool skipped_ = false;
};

TEST_F(Dissector, NamesGroupAndFrameOfEachOfTheProjectsFrames) {
  const std::string lua = dir_ + "/kora.lua";
  ASSERT_EQ(test::RunKora({"dissector", project_, "-o", lua}).exitCode, 0);
  const Project project = Plant();
  std::vector<CapturePacket> packets;
  std::vector<std::string> expected;
  // Packets and expected lines grow in the same pass, so their order agrees whatever order the
  // patterns come in.
  for (const FramePattern& pattern : CompilePatterns(project)) {
    packets.push_back({MessageFor(pattern), false, false, 40000, 5000});
    expected.push_back(pattern.groupName + "\t" + pattern.frameName + "\t" +
                       DirectionName(pattern.direction));
  }
  const std::string capture = dir_ + "/plant.pcap";
  ASSERT_TRUE(test::WriteCapture(capture, packets));
  // -X loads the script for this run, and -d hands UDP port 5000 to the kora protocol, as this
  // dissector was generated without a port.
  const std::vector<std::string> lines =
      Fields(capture, {"-X", "lua_script:" + lua, "-d", "udp.port==5000,kora"},
             {"kora.group", "kora.frame", "kora.direction"});
  KORA_SKIP_WITHOUT_TOOL(!skipped_, "tshark runs no Lua as superuser here");
  EXPECT_EQ(lines, expected);
}

// The closest frame and the reason, for messages that miss in each way, are
// the matcher's own.
TEST_F(Dissector, MarksAMissWithTheMatchersClosestFrame) {
  const std::string lua = dir_ + "/kora.lua";
  ASSERT_EQ(test::RunKora({"dissector", project_, "-o", lua}).exitCode, 0);
  const Project project = Plant();
  const FrameMatcher matcher(project);
  std::vector<CapturePacket> packets;
  std::vector<std::string> expected;
  // 5351 is too short for SPEED_REQ and differs from its SP in the second byte. The next has the
  // length of STATUS but ends in 04 where 03 belongs, and 0201 stops early. 0253 is STOP with
  // nothing in its variable part, which needs at least one byte. FFFF0D0A00 is a RAW with one byte
  // too many.
  for (const char* hex : {"5351", "02 0102030405060708 04", "02 01", "0253", "FFFF0D0A00"}) {
    const MatchResult result = matcher.Match(Hex(hex));
    // The closest frame is dereferenced below, and a message that matched would have no place in
    // this list.
    ASSERT_TRUE(result.closest.has_value()) << hex;
    packets.push_back({Hex(hex), false, false, 40000, 5000});
    const FramePattern& frame = *result.closest->frame;
    // The first column is the kora.closest field; the text after the tab is the expert message,
    // which must repeat MissText word for word.
    expected.push_back(frame.groupName + " / " + frame.frameName +
                       "\tNo frame matches; closest: group " + frame.groupName + ", frame " +
                       frame.frameName + ": " + MissText(*result.closest));
  }
  const std::string capture = dir_ + "/miss.pcap";
  ASSERT_TRUE(test::WriteCapture(capture, packets));
  const std::vector<std::string> lines =
      Fields(capture, {"-X", "lua_script:" + lua, "-d", "udp.port==5000,kora"},
             {"kora.closest", "_ws.expert.message"});
  KORA_SKIP_WITHOUT_TOOL(!skipped_, "tshark runs no Lua as superuser here");
  EXPECT_EQ(lines, expected);
}

// Installed in the personal plugin folder and registered on a TCP port, it
// needs neither -X nor -d.
TEST_F(Dissector, InstalledAndOnAPortOfItsOwn) {
  // Installing writes below HOME, which SetUp has pointed at the temporary directory.
  ASSERT_EQ(test::RunKora({"dissector", project_, "--install", "--port", "tcp:9600"}).exitCode, 0);
  const std::string capture = dir_ + "/tcp.pcap";
  // Both packets hold SPEED_ACK and differ in their source port alone. 9600 is the sender's port
  // here, so the registration must work for packets coming from it too.
  ASSERT_TRUE(test::WriteCapture(
      capture, {{Hex("0600"), true, true, 9600, 40000}, {Hex("0600"), true, true, 9601, 40000}},
      test::CaptureLink::Cooked));
  const std::vector<std::string> lines = Fields(capture, {}, {"kora.group", "kora.frame"});
  KORA_SKIP_WITHOUT_TOOL(!skipped_, "tshark runs no Lua as superuser here");
  // The packet from port 9601 is not decoded, which leaves the bare tab between two empty fields.
  EXPECT_EQ(lines, (std::vector<std::string>{"CONVEYOR\tSPEED_ACK", "\t"}));
}

// "02530D0A" is a STOP of the conveyor and a RAW of the press; on the
// press's port, only the press's frames are tried.
TEST_F(Dissector, AGroupsPortTriesThatGroupOnly) {
  const std::string lua = dir_ + "/kora.lua";
  ASSERT_EQ(
      test::RunKora({"dissector", project_, "-o", lua, "--group-port", "PRESS=udp:7000"}).exitCode,
      0);
  const std::string capture = dir_ + "/ports.pcap";
  // The same bytes go to the press's port, come from it, and go to a port that belongs to no
  // group.
  ASSERT_TRUE(test::WriteCapture(capture, {{Hex("02530D0A"), false, false, 40000, 7000},
                                           {Hex("02530D0A"), false, false, 7000, 40000},
                                           {Hex("02530D0A"), false, false, 40000, 5000}}));
  // Port 7000 needs no -d because the dissector registers itself there; 5000 is assigned by hand,
  // and on it the frames of both groups are tried.
  const std::vector<std::string> lines =
      Fields(capture, {"-X", "lua_script:" + lua, "-d", "udp.port==5000,kora"},
             {"kora.group", "kora.frame"});
  if (skipped_) GTEST_SKIP() << "SKIPPED: tshark runs no Lua as superuser here";
  EXPECT_EQ(lines,
            (std::vector<std::string>{"PRESS\tRAW", "PRESS\tRAW", "CONVEYOR,PRESS\tSTOP,RAW"}));
}

// Frames that share their leading bytes, and a message two of them take: the
// dissector's index finds what the matcher finds, for hits and misses alike.
TEST_F(Dissector, FindsWhatTheMatcherFindsAmongFramesSharingTheirStart) {
  // C splits its start into two CONST segments, 02 and 42, which must count as one run of leading
  // bytes. D starts with a varying byte, so it has to be tried whatever a message begins with.
  const Project project = ProjectBuilder()
                              .group("G")
                              .receive("A")
                              .constHex("0241")
                              .array(2)
                              .receive("B")
                              .constHex("0241")
                              .skip(kVariableSize)
                              .receive("C")
                              .constHex("02")
                              .constHex("42")
                              .array(1)
                              .receive("D")
                              .array(1)
                              .constHex("41")
                              .array(2)
                              .build();
  // SetUp has already written plant.kor to this directory, so the project gets a name of its own.
  const std::string path = test::WriteProject(dir_, project, "shared.kor");
  const std::string lua = dir_ + "/shared.lua";
  ASSERT_EQ(test::RunKora({"dissector", path, "-o", lua}).exitCode, 0);
  const FrameMatcher matcher(project);
  std::vector<CapturePacket> packets;
  std::vector<std::string> expected;
  // 02410102 fits A and B by their shared start and D by the 41 in its second place. 024101 fits B
  // alone, and so does 02410102FF, which is too long for A and D. 02420102 is one byte too long
  // for C, and 0241 leaves B's variable part empty, so both miss.
  for (const char* hex : {"02410102", "024101", "024201", "02420102", "FF410102", "0241", "03",
                          "0242", "02410102FF"}) {
    const MatchResult result = matcher.Match(Hex(hex));
    packets.push_back({Hex(hex), false, false, 40000, 5000});
    std::string frames;
    // Joined by commas in the matcher's order, as tshark prints a repeated field, so the dissector
    // must add its frames in that order too.
    for (const FrameMatch& match : result.matches) {
      frames += (frames.empty() ? "" : ",") + match.frame->frameName;
    }
    std::string expert;
    // Without a closest frame the expert text stays empty, so a warning on a packet that does
    // match would fail the comparison.
    if (result.closest) {
      const FramePattern& frame = *result.closest->frame;
      expert = "No frame matches; closest: group " + frame.groupName + ", frame " +
               frame.frameName + ": " + MissText(*result.closest);
    }
    expected.push_back(frames + "\t" + expert);
  }
  const std::string capture = dir_ + "/shared.pcap";
  ASSERT_TRUE(test::WriteCapture(capture, packets));
  const std::vector<std::string> lines =
      Fields(capture, {"-X", "lua_script:" + lua, "-d", "udp.port==5000,kora"},
             {"kora.frame", "_ws.expert.message"});
  KORA_SKIP_WITHOUT_TOOL(!skipped_, "tshark runs no Lua as superuser here");
  EXPECT_EQ(lines, expected);
}

// One project's dissector installed, another's given with -X: the one given
// decodes, and every packet says that both are loaded, naming them.
TEST_F(Dissector, AnotherProjectsDissectorLoadedIsSaidOnEveryPacket) {
  ASSERT_EQ(test::RunKora({"dissector", project_, "--install"}).exitCode, 0);
  // HELLO has the same bytes, 0600, as the plant's SPEED_ACK, so both projects could decode the
  // packets and the group name shows which one did.
  const Project other = ProjectBuilder().group("LINE2").receive("HELLO").constHex("0600").build();
  const std::string path = test::WriteProject(dir_, other, "line2.kor");
  const std::string lua = dir_ + "/line2.lua";
  ASSERT_EQ(test::RunKora({"dissector", path, "-o", lua}).exitCode, 0);
  const std::string capture = dir_ + "/line2.pcap";
  ASSERT_TRUE(test::WriteCapture(capture, {{Hex("0600"), false, false, 40000, 5000},
                                           {Hex("0600"), false, false, 40000, 5000}}));
  const std::vector<std::string> lines =
      Fields(capture, {"-X", "lua_script:" + lua, "-d", "udp.port==5000,kora"},
             {"kora.group", "kora.frame", "kora.project", "_ws.expert.message"});
  KORA_SKIP_WITHOUT_TOOL(!skipped_, "tshark runs no Lua as superuser here");
  // The installed project is named first and the one given with -X second, and the frames used are
  // those of the second.
  const std::string said =
      "Kora dissectors of several projects are loaded (plant.kor and line2.kor): decoded with "
      "the frames of line2.kor";
  // Two identical lines for two identical packets: a message given on the first packet alone would
  // fail here.
  EXPECT_EQ(lines, std::vector<std::string>(2, "LINE2\tHELLO\tline2.kor\t" + said));
}

}  // namespace
}  // namespace kora
