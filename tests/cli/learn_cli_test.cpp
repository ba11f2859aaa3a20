// kora learn as the real binary: projects made into traffic, learned back,
// checked and matched against the same capture; and what it refuses.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <random>

#include "capture_builder.h"
#include "project_builder.h"
#include "project_files.h"
#include "run_program.h"
#include "traffic_generator.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// One row of the round-trip test. The test makes traffic from project, has kora learn it and
// compares the proposal with project, so project is both the source of the messages and the
// yardstick for the result.
struct RoundTrip {
  const char* name;
  Project project;
  // An empty list means that the names are not compared for this row; the number of frames and of
  // answers still is.
  std::vector<std::string> names;  // frame names the proposal should give
  // Handed to TrafficPackets when the capture is built. BinaryHeaderAndTrailer is the one row that
  // sets it.
  bool tcp = false;
};

// Each row sets the learner a different problem of telling frames apart. In
// DifferOnlyInAConstantByteInTheMiddle, for example, both frames are 2 + 4 + 1 + 4 + 1 = 12 bytes
// long with the same start and end, and just the byte at offset 6 (01 or 02) separates them. A new
// row needs a name of its own, because the name becomes part of the test's name.
std::vector<RoundTrip> RoundTrips() {
  return {
      {"AsciiFramed", test::AsciiPartner(), {"RD", "WR"}},
      {"BinaryHeaderAndTrailer",
       ProjectBuilder()
           .group("G1")
           .receive("R1")
           .constHex("AA5501")
           .array(8)
           .constHex("0D0A")
           .receive("R2")
           .constHex("AA5502")
           .skip(2)
           .constHex("00")
           .array(6)
           .constHex("0D0A")
           .send("S1")
           .constHex("AA5581")
           .array(3)
           .constHex("0D0A")
           .build(),
       {},
       true},
      {"VariableLengths",
       ProjectBuilder()
           .group("G1")
           .receive("R1")
           .constHex("7E01")
           .array(kVariableSize)
           .receive("R2")
           .constHex("7E02")
           .array(2)
           .constHex("00")
           .skip(kVariableSize)
           .send("S1")
           .constHex("7E81")
           .array(kVariableSize)
           .build(),
       {}},
      {"DifferOnlyInAConstantByteInTheMiddle",
       ProjectBuilder()
           .group("G1")
           .receive("R1")
           .constHex("1000")
           .array(4)
           .constHex("01")
           .array(4)
           .constHex("FF")
           .receive("R2")
           .constHex("1000")
           .array(4)
           .constHex("02")
           .array(4)
           .constHex("FF")
           .build(),
       {}},
      {"RequestsWithAnswers",
       ProjectBuilder()
           .group("G1")
           .send("A1", true)
           .constHex("A1")
           .send("A2", true)
           .constHex("A200")
           .receive("Q1")
           .constHex("5101")
           .array(2)
           .immediateResponse("A1")
           .receive("Q2")
           .constHex("5102")
           .array(2)
           .immediateResponse("A2")
           .group("G2")
           .receive("POLL")
           .constAscii("POLL")
           .array(1)
           .build(),
       {"POLL"}},
  };
}

// Runs once per row of RoundTrips. Kora starts the program inside dir_, so a bare name such as
// draft.json means the same file to the learn, check and match runs of one test.
class LearnCli : public ::testing::TestWithParam<RoundTrip> {
 protected:
  void SetUp() override { dir_ = test::TempDir(); }
  test::RunResult Kora(std::vector<std::string> arguments) const {
    test::RunOptions options;
    options.workingDir = dir_;
    return test::RunKora(arguments, options);
  }
  std::string dir_;
};

// Counts the frames a project really has. A group holds optional slots, and has_value() adds 1 for
// a filled slot and 0 for an empty one, so the size of the list would not do.
int Frames(const Project& project) {
  int n = 0;
  for (const Group& group : project.groups) {
    for (const auto& frame : group.frames) n += frame.has_value();
  }
  return n;
}

// Goes the whole way round: project to traffic, traffic to capture, capture to draft, and the
// draft back against the same capture. The count of frames alone would not show that the learned
// frames are usable; the check and match runs at the end do.
TEST_P(LearnCli, LearnedFramesPassTheCheckAndTakeEveryMessageOnce) {
  Project project = GetParam().project;
  // A fixed seed makes the engine give the same sequence in each run, so a failure can be
  // repeated.
  std::mt19937 random(29);
  const std::vector<test::TrafficMessage> traffic =
      test::DistinctTraffic(project, random, {20, 0.0}, false);
  const std::string capture = dir_ + "/partner.pcap";
  ASSERT_TRUE(test::WriteCapture(capture, test::TrafficPackets(traffic, GetParam().tcp)));

  // The draft goes to the file named by -o, and the JSON report is read from the error stream. The
  // module is given by address without a port.
  const test::RunResult learn =
      Kora({"learn", capture, "--module", "192.168.0.10", "-o", "draft.json", "--json"});
  // Fatal on failure, because the report and draft.json, which the rest of the test reads, come
  // from this run.
  ASSERT_EQ(learn.exitCode, 0) << learn.err;
  const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(learn.err)).object();
  const QJsonArray frames = report["frames"].toArray();
  // One learned frame for each true one: more would mean a frame was split, fewer that two were
  // merged. RequestsWithAnswers, for example, must give five.
  EXPECT_EQ(frames.size(), Frames(project)) << learn.err;
  EXPECT_TRUE(report["unplaced"].toArray().isEmpty());

  // Each answer of the true project is found and set between the frames that stand for them.
  int pairs = 0;
  // A frame without an immediate response has a zero byte at the start of that name. The test of
  // frame comes first, so an empty slot is never dereferenced. RequestsWithAnswers gives 2 here,
  // from Q1 and Q2.
  for (const Group& group : project.groups) {
    for (const auto& frame : group.frames) pairs += frame && frame->immediateResponse[0] != 0;
  }
  int found = 0;
  QStringList names;
  for (const QJsonValue& frame : frames) {
    // Counts whether an answer is set, not which one: a missing or null value is no string and
    // adds 0.
    found += frame["immediateResponse"].isString();
    names << frame["frame"].toString();
  }
  EXPECT_EQ(found, pairs) << learn.err;
  // Looks for the expected names among those proposed; further names in the proposal do no harm.
  for (const std::string& name : GetParam().names) {
    EXPECT_TRUE(names.contains(QString::fromStdString(name))) << name << "\n" << learn.err;
  }

  const test::RunResult check = Kora({"check", "draft.json"});
  EXPECT_EQ(check.exitCode, 0) << check.out;
  // Exit 0 is the strong claim here: kora match returns 1 as soon as one message fits no frame or
  // fits more than one, so each message must have exactly one frame in the draft.
  const test::RunResult match = Kora({"match", "draft.json", "--pcap", capture});
  // Keeps a failure readable, since the output lists every message; substr takes a shorter output
  // whole.
  EXPECT_EQ(match.exitCode, 0) << match.out.substr(0, 2000);
}

// The last argument names each test after its row. GoogleTest accepts just letters, digits and
// underscores there and wants no name twice.
INSTANTIATE_TEST_SUITE_P(Projects, LearnCli, ::testing::ValuesIn(RoundTrips()),
                         [](const auto& info) { return std::string(info.param.name); });

class LearnCliRefusals : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::TempDir();
    Project project = test::AsciiPartner();
    std::mt19937 random(7);
    ASSERT_TRUE(test::WriteCapture(
        dir_ + "/partner.pcap",
        test::TrafficPackets(test::DistinctTraffic(project, random, {10, 0.0}, false))));
    ASSERT_TRUE(test::WriteCapture(dir_ + "/empty.pcap", {}));
  }
  test::RunResult Kora(std::vector<std::string> arguments) const {
    test::RunOptions options;
    options.workingDir = dir_;
    return test::RunKora(arguments, options);
  }
  std::string dir_;
};

// Runs a table of command lines that must all be refused with exit 2. Most rows hold just the
// telling part of the message, because the text is searched for and not compared as a whole.
TEST_F(LearnCliRefusals, SayWhatIsMissingAndWriteNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {"NoMessage",
       {"learn", "empty.pcap", "--module", "192.168.0.10"},
       "empty.pcap: the capture holds no UDP or TCP message"},
      {"ModuleNotInTheCapture",
       {"learn", "partner.pcap", "--module", "10.1.1.1:5000"},
       "--module 10.1.1.1:5000: no message of the capture goes to or from it; its ends: "
       "192.168.0.20:40000, 192.168.0.10:5000"},
      {"ModulePortNotInTheCapture",
       {"learn", "partner.pcap", "--module", "192.168.0.10:5001"},
       "no message of the capture goes to or from it"},
      {"NoModule",
       {"learn", "partner.pcap"},
       "which end is the module? give --module ADDR[:PORT] (or --into a project with its IP "
       "address); the capture's ends: 192.168.0.20:40000, 192.168.0.10:5000"},
      {"ModuleNotAnAddress",
       {"learn", "partner.pcap", "--module", "plc1"},
       "--module must be an IPv4 address"},
      {"ListWithoutDirection", {"learn", "--hex", "0102"}, "--direction"},
      {"CaptureAndList",
       {"learn", "partner.pcap", "--hex", "0102", "--direction", "receive"},
       "not both"},
      {"MinCountZero",
       {"learn", "partner.pcap", "--module", "192.168.0.10", "--min-count", "0"},
       "--min-count must be a number from 1"},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure, as all cases share the same lines.
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.arguments;
    // Every case asks for an output file, so that the last expectation of the loop has a file to
    // look for.
    arguments.insert(arguments.end(), {"-o", "out.json"});
    const test::RunResult run = Kora(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    // A stream on a file that does not exist is not good(), so this shows that the refused run
    // left no out.json behind.
    EXPECT_FALSE(std::ifstream(dir_ + "/out.json").good());
  }
}

// Learns into an existing project. No --module is given: the project's own IP address has to say
// which end of the capture is the module.
TEST_F(LearnCliRefusals, IntoAProjectAddsGroupsUnderFreeNamesAndTakesItsAddress) {
  BasicParameters parameters;
  // Must equal the module's address in partner.pcap, or the run would have no end to take for the
  // module.
  parameters.ipAddress = {192, 168, 0, 10};
  // The existing group already bears the name that learning gives to traffic on UDP port 5000,
  // which forces the second name, UDP5000_2.
  const std::string into = test::WriteProject(dir_,
                                              ProjectBuilder()
                                                  .parameters(parameters)
                                                  .group("UDP5000")
                                                  .receive("OLD")
                                                  .constHex("FF")
                                                  .build(),
                                              "plant.kor");
  const test::RunResult learn = Kora({"learn", "partner.pcap", "--into", into, "-o", "both.json"});
  ASSERT_EQ(learn.exitCode, 0) << learn.err;
  const test::RunResult info = Kora({"info", "both.json", "--json"});
  const QJsonArray groups = QJsonDocument::fromJson(QByteArray::fromStdString(info.out))
                                .object()["project"]
                                .toObject()["groups"]
                                .toArray();
  // Fatal, because the next lines index both groups. The old one must stay first and keep its
  // name.
  ASSERT_EQ(groups.size(), 2) << info.out;
  EXPECT_EQ(groups[0]["name"].toString(), "UDP5000");
  EXPECT_EQ(groups[1]["name"].toString(), "UDP5000_2");
  EXPECT_NE(learn.err.find("UDP5000_2 / RD (Receive)"), std::string::npos) << learn.err;
}

// Eight messages share 02 41 at the start and 03 at the end and differ in the third byte; 7F
// shares nothing with them and occurs once, below the --min-count of 3.
TEST_F(LearnCliRefusals, MessagesGivenAsHexLearnOneFrameAndLeaveOutTheStray) {
  std::vector<std::string> arguments = {"learn", "--direction", "receive", "--min-count", "3"};
  for (const char* hex : {"0241 11 03", "0241 22 03", "0241 33 03", "0241 44 03", "0241 55 03",
                          "0241 66 03", "0241 77 03", "0241 88 03", "7F"}) {
    // The option is repeated for each message. Their order gives the numbers in the report,
    // counted from 1, so 7F is message 9.
    arguments.insert(arguments.end(), {"--hex", hex});
  }
  const test::RunResult learn = Kora(arguments);
  // A message left over gives exit 1, not 2: the frame is still learned and, without -o, the
  // project is written to standard output.
  EXPECT_EQ(learn.exitCode, 1);
  EXPECT_NE(learn.err.find("LEARNED / A (Receive): 8 messages"), std::string::npos) << learn.err;
  EXPECT_NE(learn.err.find("message 9 not placed: only one message of its form"), std::string::npos)
      << learn.err;
  EXPECT_NE(learn.out.find("\"groups\""), std::string::npos);
}

}  // namespace
}  // namespace kora
