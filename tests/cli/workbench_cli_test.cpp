// kora match, check and dissector as the real binary: where the messages come
// from, the JSON shape, the exit statuses and broken captures.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>

#include "capture_builder.h"
#include "project_builder.h"
#include "project_files.h"
#include "run_program.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;

// R1 of G1 and R1 of G2 are the same frame, so a message can match twice.
Project Plant() {
  // R1 takes seven bytes, 2 + 4 + 1, CRLF four and S1 one, so length alone already separates the
  // frames of G1. The area belongs to G1's R1 alone, and the JSON test reads it back.
  return ProjectBuilder()
      .group("G1")
      .receive("R1")
      .area("%MB100")
      .constHex("0241")
      .array(4)
      .constHex("03")
      .receive("CRLF")
      .constAscii("OK[CR][LF]")
      .send("S1")
      .constHex("06")
      .group("G2", kAsciiConversionSet)
      .receive("R1")
      .constHex("0241")
      .array(4)
      .constHex("03")
      .build();
}

// Base of every test here: a new directory holding plant.kor, and Kora, which runs the program in
// it so that the arguments and the expected messages can use short file names.
class WorkbenchCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::TempDir();
    project_ = test::WriteProject(dir_, Plant(), "plant.kor");
  }
  test::RunResult Kora(std::vector<std::string> arguments) const {
    test::RunOptions options;
    options.workingDir = dir_;
    return test::RunKora(arguments, options);
  }
  // Writes bytes to a file in the test's directory and returns its path. A file of the same name
  // is replaced, which the test of the size limit relies on when it writes large.bin twice.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = dir_ + "/" + name;
    // Binary mode keeps the bytes as they are on every platform; a capture contains bytes that
    // look like line ends.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string dir_;
  std::string project_;
};

// One command line with the exit status and a piece of output it must give. The status 0 means
// each message fits exactly one frame, 1 that some message fits none or several, and 2 that the
// arguments or an input were refused.
struct ExitRow {
  const char* name;
  std::vector<std::string> arguments;  // after "match plant.kor"
  int exitCode;
  // Searched for in both output streams, so a row may hold a result or an error message.
  const char* out;  // a line the output holds
};

// Takes the parameter through WithParamInterface because WorkbenchCli is already a test class;
// TestWithParam would bring in ::testing::Test a second time.
class MatchExit : public WorkbenchCli, public ::testing::WithParamInterface<ExitRow> {};

TEST_P(MatchExit, SaysWhatMatchedAndExitsByIt) {
  const ExitRow& row = GetParam();
  std::vector<std::string> arguments = {"match", "plant.kor"};
  // The row's arguments follow the project, so an empty list, as in NoMessage, runs kora match
  // with no message at all.
  arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
  const test::RunResult run = Kora(arguments);
  EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
  // Results go to standard output and refusals to the error stream; joining them lets one
  // expectation serve both kinds of row.
  EXPECT_NE((run.out + run.err).find(row.out), std::string::npos) << run.out << run.err;
}

// Some rows belong together. The message 0241 00000000 03 fits R1 in both groups and exits 1,
// while --group G2 leaves one of them and exits 0. Likewise 06 is the send frame S1, so
// --direction receive turns a match into a miss and brings out the description of the closest
// frame.
INSTANTIATE_TEST_SUITE_P(
    Rows, MatchExit,
    ::testing::Values(
        ExitRow{"OneFrame", {"--hex", "4F4B0D0A"}, 0, "  G1 / CRLF (Receive)\n"},
        ExitRow{
            "HexWithBlanks", {"--hex", "4F 4B\t0D 0A"}, 0, "segment 1  CONST  offset 0  length 4"},
        ExitRow{"AsciiNotation", {"--text", "OK[cr][LF]"}, 0, "(text, 4 bytes): 4F4B0D0A"},
        ExitRow{"TwoGroupsTakeIt", {"--hex", "0241 00000000 03"}, 1, "  G2 / R1 (Receive)\n"},
        ExitRow{"GroupFilterLeavesOne",
                {"--hex", "0241 00000000 03", "--group", "G2"},
                0,
                "data was taken as received"},
        ExitRow{"DirectionFilter",
                {"--hex", "06", "--direction", "receive"},
                1,
                "no frame matches; closest: G1 / R1 (Receive): 6 bytes shorter than the frame: 1 "
                "against 7; ends with [ACK], the frame expects [ETX]\n    segment 1 CONST: the "
                "byte at offset 0 is 06, the frame has 02"},
        ExitRow{"OneOfTwoMisses", {"--hex", "06", "--hex", "07"}, 1, "message 2 (hex, 1 byte): 07"},
        ExitRow{"NoMessage", {}, 2, "no message"},
        ExitRow{"BadHex", {"--hex", "0G"}, 2, "--hex '0G': not HEX pairs"},
        ExitRow{"OddHex", {"--hex", "061"}, 2, "--hex '061': an odd number of HEX digits"},
        ExitRow{"BadText", {"--text", "[XX]"}, 2, "--text '[XX]'"},
        ExitRow{"NoSuchGroup", {"--hex", "06", "--group", "G9"}, 2, "no group 'G9'"},
        ExitRow{"BadDirection", {"--hex", "06", "--direction", "both"}, 2, "send|receive"},
        ExitRow{"MissingValue", {"--hex"}, 2, "--hex: needs a value"},
        ExitRow{"BracketsAlone", {"--text", "[CR]"}, 1, "(text, 1 byte): 0D"},
        ExitRow{"MissingFile", {"--file", "none.bin"}, 2, "--file none.bin"},
        ExitRow{"Help", {"--help"}, 0, "Usage: kora match [OPTIONS] FILE"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mixes three sources in one run. The messages must come in the order of the options: 06 from the
// file is message 0, the two packets are 1 and 2, and FF from --hex is 3.
TEST_F(WorkbenchCli, JsonGivesEveryMessageInTheOrderGiven) {
  const std::string capture = dir_ + "/in.pcap";
  // The second packet is TCP over IPv6 with its ports given, to cover the other transport and the
  // bracketed form of an IPv6 address.
  ASSERT_TRUE(test::WriteCapture(
      capture, {{Hex("0241 01020304 03"), false}, {Hex("4F4B0D0A"), true, true, 40000, 5000}}));
  Write("message.bin", Hex("06"));
  // --group G1 is needed for a single match: without it the first packet would fit R1 of G2 as
  // well.
  const test::RunResult run = Kora({"match", "plant.kor", "--json", "--file", "message.bin",
                                    "--pcap", "in.pcap", "--hex", "FF", "--group", "G1"});
  EXPECT_EQ(run.exitCode, 1) << run.err;  // FF matches nothing
  QJsonParseError error;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
  // Fatal, because every later expectation reads from this document.
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
  EXPECT_EQ(document.object()["version"].toInt(), 1);
  EXPECT_EQ(document.object()["packets"].toInt(), 2);
  const QJsonArray messages = document.object()["messages"].toArray();
  ASSERT_EQ(messages.size(), 4);
  // One message a line, between the line that opens the list and the one that closes it.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 6) << run.out;
  // Takes the first match of a message. With no match the result is an empty object, so the names
  // compared below would differ and fail.
  const auto match = [&](int message) { return messages[message]["matches"][0].toObject(); };
  EXPECT_EQ(match(0)["frame"].toString(), "S1");
  EXPECT_EQ(match(0)["direction"].toString(), "Send");
  const QJsonObject r1 = match(1);
  EXPECT_EQ(r1["group"].toString(), "G1");
  EXPECT_EQ(r1["frame"].toString(), "R1");
  EXPECT_EQ(r1["direction"].toString(), "Receive");
  // QJsonObject keeps its keys sorted, so the compact text has a fixed form and can be compared as
  // a string. The offsets add up the lengths before them: 0, then 2, then 2 + 4 = 6.
  EXPECT_EQ(QJsonDocument(r1["segments"].toArray()).toJson(QJsonDocument::Compact),
            R"([{"length":2,"offset":0,"segment":1,"type":"CONST"},)"
            R"({"length":4,"offset":2,"segment":2,"type":"ARRAY"},)"
            R"({"length":1,"offset":6,"segment":3,"type":"CONST"}])");
  EXPECT_EQ(r1["area"]["start"].toInt(), 100);
  EXPECT_EQ(r1["area"]["arrayBytes"].toInt(), 4);
  // Packets are counted from 1, whereas messages[1] is the second message, because the file came
  // first.
  EXPECT_EQ(messages[1]["packet"].toInt(), 1);
  EXPECT_EQ(messages[2]["transport"].toString(), "tcp");
  EXPECT_EQ(messages[2]["from"].toString(), "[2001:db8::1]:40000");
  EXPECT_EQ(match(2)["frame"].toString(), "CRLF");
  // A miss keeps an empty list of matches and has a closest entry in addition, which says where
  // the comparison failed.
  EXPECT_TRUE(messages[3]["matches"].toArray().isEmpty());
  EXPECT_EQ(messages[3]["closest"]["reason"].toString(), "const-differs");
  EXPECT_EQ(messages[3]["closest"]["offset"].toInt(), 0);
}

// A damaged capture and the place that the error must name. The text in where has to follow
// directly after the file name in the message.
struct BadCaptureRow {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* where;
};

class BadCapture : public WorkbenchCli, public ::testing::WithParamInterface<BadCaptureRow> {};

// The sound file from which the damaged ones are made. Its size is 24 + 2 * 59 = 142 bytes, and
// the second record starts at 24 + 59 = 83.
std::vector<uint8_t> TwoPackets() {
  return test::PcapFileBytes({test::PacketBytes({Hex("06"), false}, test::CaptureLink::Ethernet),
                              test::PacketBytes({Hex("06"), false}, test::CaptureLink::Ethernet)});
}

// Overwrites bytes in a copy of the file without changing its size, so at plus the length of with
// must stay inside it. HugeRecord writes at 83 + 8 = 91, the captured-length field of the second
// record's header.
std::vector<uint8_t> Changed(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<long>(at));
  return bytes;
}

// Cuts bytes off the end; by must not exceed the size, as the subtraction is unsigned. Taking 5
// from 142 leaves the second packet 38 of its 43 bytes while the first stays whole.
std::vector<uint8_t> Shorter(std::vector<uint8_t> bytes, size_t by) {
  bytes.resize(bytes.size() - by);
  return bytes;
}

// One line naming the file and the packet, exit 2, and JSON that still parses.
TEST_P(BadCapture, OneLineNamingFileAndPacket) {
  const BadCaptureRow& row = GetParam();
  const std::string path = Write("bad.pcap", row.bytes);
  const test::RunResult run = Kora({"match", "plant.kor", "--json", "--pcap", "bad.pcap"});
  EXPECT_EQ(run.exitCode, 2);
  // rfind with position 0 can find the text just at the very start, so this tests the beginning of
  // the message.
  EXPECT_EQ(run.err.rfind(std::string("kora match: bad.pcap: ") + row.where, 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Output may be empty when the file fails before the first packet. If anything was printed, it
  // has to be complete JSON even though the run broke off.
  if (!run.out.empty()) {
    QJsonParseError error;
    QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
  }
}

// A record's header starts 24 bytes in; each record of one byte is 16 + 43.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadCapture,
    ::testing::Values(
        BadCaptureRow{"WrongMagic", Changed(TwoPackets(), 0, {0, 0, 0, 0}), "before packet 1"},
        BadCaptureRow{"Truncated", Shorter(TwoPackets(), 5), "packet 2"},
        BadCaptureRow{"HugeRecord", Changed(TwoPackets(), 24 + 59 + 8, {0, 0, 0, 0x40}),
                      "packet 2"},
        BadCaptureRow{"NotACapture", {'h', 'e', 'l', 'l', 'o', '\n'}, "before packet 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A capture that gives no message makes "every message fit one frame" say
// nothing: it exits 1 and says why none came.
struct EmptyCaptureRow {
  const char* name;
  std::vector<uint8_t> bytes;
  // The reason as the message gives it, with the number of packets read and, where there are any,
  // what kept them from giving a message.
  const char* why;
};

class EmptyCapture : public WorkbenchCli, public ::testing::WithParamInterface<EmptyCaptureRow> {};

TEST_P(EmptyCapture, ExitsOneSayingWhyNoneCame) {
  const EmptyCaptureRow& row = GetParam();
  Write("none.pcap", row.bytes);
  // The explanation has to appear with and without --json, and the exit status must be the same.
  for (const bool json : {false, true}) {
    std::vector<std::string> arguments = {"match", "plant.kor", "--pcap", "none.pcap"};
    if (json) arguments.push_back("--json");
    const test::RunResult run = Kora(arguments);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string said =
        std::string("kora match: no message in the capture none.pcap: ") + row.why + "\n";
    // Compares the end of the error output, so other text may come before this line.
    EXPECT_TRUE(run.err.ends_with(said)) << run.err;
  }
}

std::vector<uint8_t> Llc() {
  // An 802.3 frame: a length where Ethernet II has its type, then LLC.
  std::vector<uint8_t> frame = {2, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 2, 0, 3, 0x42, 0x42, 0x03};
  // Pads with zeros to 60 bytes, the shortest Ethernet frame without its checksum. Bytes 12 and 13
  // hold 3, too small for an Ethernet II type, so they are read as a length.
  frame.resize(60);
  return frame;
}

// A packet of 14 + 20 + 8 + 7 = 49 bytes that loses its last three. Its IP and UDP headers still
// announce the full length, which is how a capture with a length limit stores a long packet.
std::vector<uint8_t> CutAtSnapLength() {
  std::vector<uint8_t> record =
      test::PacketBytes({Hex("0241 01020304 03"), false}, test::CaptureLink::Ethernet);
  record.resize(record.size() - 3);
  return record;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EmptyCapture,
    ::testing::Values(
        EmptyCaptureRow{"HeaderOnly", test::PcapFileBytes({}), "0 packets read"},
        EmptyCaptureRow{
            "NoPayloads",
            test::PcapFileBytes({test::PacketBytes({{}, false}, test::CaptureLink::Ethernet),
                                 test::PacketBytes({{}, true}, test::CaptureLink::Ethernet)}),
            "2 packets read: 2 with no data"},
        EmptyCaptureRow{"AllCut", test::PcapFileBytes({CutAtSnapLength()}, 1, 40),
                        "1 packet read: 1 cut short by the capture"},
        EmptyCaptureRow{"Llc", test::PcapFileBytes({Llc(), Llc(), Llc()}),
                        "3 packets read: 3 not UDP or TCP over IP"}),
    [](const auto& info) { return std::string(info.param.name); });

// A dash stands for standard input. The first run reads the capture from it; the second names it
// for both project and capture and is refused, since the input can be read just once.
TEST_F(WorkbenchCli, CaptureFromStandardInput) {
  const std::string capture = dir_ + "/in.pcap";
  ASSERT_TRUE(test::WriteCapture(capture, {{Hex("06"), false}, {Hex("4F4B0D0A"), true}}));
  test::RunOptions options;
  options.workingDir = dir_;
  options.inPath = capture;
  const test::RunResult run = test::RunKora({"match", "plant.kor", "--pcap", "-"}, options);
  // 06 fits S1 and 4F4B0D0A fits CRLF, one frame each, hence 0.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("message 2 (packet 2, TCP"), std::string::npos) << run.out;
  const test::RunResult twice = test::RunKora({"match", "-", "--pcap", "-"}, options);
  EXPECT_EQ(twice.exitCode, 2);
  EXPECT_NE(twice.err.find("--pcap -: the standard input is read only once"), std::string::npos)
      << twice.err;
}

// A message file above 16 MiB is refused, never cut to the limit and matched.
TEST_F(WorkbenchCli, MessageFileAboveTheLimitIsRefused) {
  // One byte above the limit of 16 * 1024 * 1024 = 16777216.
  std::vector<uint8_t> bytes(16 * 1024 * 1024 + 1, 0x06);
  Write("large.bin", bytes);
  const test::RunResult run = Kora({"match", "plant.kor", "--file", "large.bin"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--file large.bin: larger than 16777216 bytes"), std::string::npos)
      << run.err;
  // Nothing may be printed as a result, which would suggest that part of the file had been
  // matched.
  EXPECT_EQ(run.out, "");
  bytes.pop_back();
  Write("large.bin", bytes);
  // Exactly at the limit the file is accepted. It then fits no frame, so the status is 1 for a
  // miss and no longer 2 for a refusal.
  EXPECT_EQ(Kora({"match", "plant.kor", "--file", "large.bin"}).exitCode, 1);
}

TEST_F(WorkbenchCli, CaptureThatIsNoFile) {
  // The dot is the working directory itself, which can be opened but is no capture.
  const test::RunResult run = Kora({"match", "plant.kor", "--pcap", "."});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--pcap .: not a regular file"), std::string::npos) << run.err;
}

TEST_F(WorkbenchCli, CheckNamesBothFramesThatOverlap) {
  test::WriteProject(dir_, test::OverlappingAreas(), "overlap.kor");
  const test::RunResult run = Kora({"check", "overlap.kor"});
  EXPECT_EQ(run.exitCode, 1);
  // WEIGHT covers %MB200 to %MB207 and COUNT %MB204 to %MB205, so they share two bytes. The whole
  // output is compared, which also shows that the pair is reported once and not again from the
  // other side.
  EXPECT_EQ(run.out,
            "Receive frames \"LINE\"/\"WEIGHT\" (%MB200, 8 ARRAY bytes) and \"LINE\"/\"COUNT\" "
            "(%MB204, 2 ARRAY bytes) write to the same bytes %MB204..%MB205 (2 bytes)\n");
  const test::RunResult json = Kora({"check", "overlap.kor", "--json"});
  EXPECT_EQ(json.exitCode, 1);
  const QJsonObject finding =
      QJsonDocument::fromJson(QByteArray::fromStdString(json.out))["findings"][0].toObject();
  EXPECT_EQ(finding["kind"].toString(), "overlap");
  EXPECT_EQ(finding["frame"].toString(), "WEIGHT");
  EXPECT_EQ(finding["other"]["frame"].toString(), "COUNT");
  // First and last byte are both inclusive, as in the text output: 204 to 205 is two bytes.
  EXPECT_EQ(finding["firstByte"].toInt(), 204);
  EXPECT_EQ(finding["lastByte"].toInt(), 205);
}

TEST_F(WorkbenchCli, CleanProjectChecksWithZero) {
  test::WriteProject(dir_, ProjectBuilder().group("G").receive("R").constHex("01").build(),
                     "clean.kor");
  const test::RunResult run = Kora({"check", "clean.kor", "--json"});
  EXPECT_EQ(run.exitCode, 0);
  // Without findings the JSON still has the list, empty, so a script can read the same key in both
  // cases.
  EXPECT_EQ(run.out, "{\"findings\": []}\n");
}

// Asking for help is no error: the text goes to standard output and the status is 0.
TEST_F(WorkbenchCli, HelpOfEachCommand) {
  for (const char* command : {"match", "check", "dissector"}) {
    const test::RunResult run = Kora({command, "--help"});
    EXPECT_EQ(run.exitCode, 0) << command;
    EXPECT_NE(run.out.find(std::string("Usage: kora ") + command), std::string::npos) << run.out;
  }
}

TEST_F(WorkbenchCli, DissectorRefusesABadPort) {
  // Covers the two numbers just outside 1 to 65535, an unknown transport, a missing number, a
  // missing transport and a number with a letter after it.
  for (const char* port : {"udp:0", "udp:65536", "sctp:5000", "udp:", "5000", "udp:50a"}) {
    const test::RunResult run = Kora({"dissector", "plant.kor", "--port", port});
    EXPECT_EQ(run.exitCode, 2) << port;
    EXPECT_NE(run.err.find(std::string("'") + port + "'"), std::string::npos) << run.err;
    // Standard output must stay empty, so that a caller who redirects it to a file does not get
    // part of a dissector.
    EXPECT_TRUE(run.out.empty());
  }
}

}  // namespace
}  // namespace kora
