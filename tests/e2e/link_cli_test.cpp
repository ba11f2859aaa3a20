// kora write and kora read against kora-sim over a pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "image/project_file.h"
#include "project_builder.h"
#include "sim_process.h"

namespace kora {
namespace {

Project Sample(LinkType layout) {
  BasicParameters parameters;
  parameters.ttl = 64;
  parameters.retryLimit = 7;
  test::ProjectBuilder builder;
  builder.linkType(layout).parameters(parameters);
  // Enough frames for several blocks of frame data.
  for (int g = 0; g < 3; ++g) {
    builder.group("G" + std::to_string(g));
    builder.send("S1", true).constHex("0102030405").array(8);
    builder.receive("R1").immediateResponse("S1").constAscii("HELLO").skip(2);
  }
  return builder.build();
}

// Writes the project as a file and returns its path.
std::string WriteProject(const std::string& dir, Project project, const std::string& name) {
  RecordingPrompter prompter;
  const auto bytes = ProjectFileBytes(project, prompter);
  EXPECT_TRUE(bytes.has_value());
  std::string error;
  const std::string path = dir + "/" + name;
  EXPECT_TRUE(WriteFileAtomically(path, *bytes, error)) << error;
  return path;
}

Block ReadBytes(const std::string& path) {
  Block bytes;
  std::string error;
  EXPECT_TRUE(ReadFileBytes(path, bytes, error)) << error;
  return bytes;
}

class LinkCli : public ::testing::TestWithParam<LinkType> {};

TEST_P(LinkCli, WriteThenReadGivesBackTheProject) {
  test::SimProcess sim;
  const std::string in = WriteProject(sim.Dir(), Sample(GetParam()), "in.kor");
  const auto written =
      test::RunKora({"write", "--port", sim.Device(), "--slot", "3", "--what", "all", in});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(written.err, "");
  EXPECT_NE(written.out.find("Transfer Frame Data: Completed."), std::string::npos);

  const std::string out = sim.Dir() + "/out.kor";
  const auto read =
      test::RunKora({"read", "--port", sim.Device(), "--slot", "3", "--what", "all", "-o", out});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(ReadBytes(out), ReadBytes(in));

  const auto requests = sim.Requests();
  ASSERT_GE(requests.size(), 8u);
  EXPECT_EQ(requests[0], "<STX>yCFF48<ETX>");
  EXPECT_EQ(requests[1], "<STX>z103006E<ETX>");
  EXPECT_EQ(requests[2].substr(0, 17), "<STX>z2031111003C");
  EXPECT_EQ(requests[3].substr(0, 17), "<STX>z20311000104");
  EXPECT_EQ(requests[4].substr(0, 13), "<STX>z2034411");
}

TEST_P(LinkCli, ProjectJsonGoesBothWays) {
  test::SimProcess sim;
  const std::string kor = WriteProject(sim.Dir(), Sample(GetParam()), "in.kor");
  const std::string json = sim.Dir() + "/in.json";
  ASSERT_EQ(test::RunKora({"export", kor, "-o", json}).exitCode, 0);
  const auto written =
      test::RunKora({"write", "--port", sim.Device(), "--slot", "1", "--what", "all", json});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const std::string out = sim.Dir() + "/out.json";
  const auto read =
      test::RunKora({"read", "--port", sim.Device(), "--slot", "1", "--what", "all", "-o", out});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const std::string back = sim.Dir() + "/back.kor";
  ASSERT_EQ(test::RunKora({"import", out, "-o", back}).exitCode, 0);
  EXPECT_EQ(ReadBytes(back), ReadBytes(kor));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LinkCli, ::testing::Values(LinkType::Kora, LinkType::Korax),
                         [](const auto& info) {
                           return std::string(info.param == LinkType::Kora ? "Kora" : "Korax");
                         });

TEST(LinkCliLine, RedundantCpuAndAlternateArea) {
  test::SimProcess sim;
  const std::string in = WriteProject(sim.Dir(), Sample(LinkType::Kora), "in.kor");
  const auto written =
      test::RunKora({"write", "--port", sim.Device(), "--slot", "0", "--what", "frames", "--area",
                     "alternate", "--cpu", "B", "--trace", sim.Dir() + "/trace.txt", in});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  std::ifstream traceFile(sim.Dir() + "/trace.txt");
  std::vector<std::string> trace;
  for (std::string traceLine; std::getline(traceFile, traceLine);) trace.push_back(traceLine);
  ASSERT_GE(trace.size(), 4u);
  // A timestamp, the direction, the bytes in hexadecimal and as text.
  EXPECT_NE(trace[0].find(" -> 02 76 31 41 37 03  |.v1A7.|"), std::string::npos) << trace[0];
  EXPECT_NE(trace[1].find(" <- 06 76 37 36 04  |.v76.|"), std::string::npos) << trace[1];
  const auto requests = sim.Requests();
  ASSERT_GE(requests.size(), 5u);
  EXPECT_EQ(requests[0], "<STX>v1A7<ETX>");
  EXPECT_EQ(requests[1], "<STX>yCFF48<ETX>");
  EXPECT_EQ(requests[2], "<STX>z100006B<ETX>");
  EXPECT_EQ(requests[3].substr(0, 13), "<STX>z2002211");
  EXPECT_EQ(requests.back(), "<STX>yDFF49<ETX>");
}

struct FaultCase {
  const char* name;
  const char* fault;
  const char* command;  // write or read
  const char* cpu;
  const char* message;  // the line on stderr
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class LinkFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LinkFault, ShowsItsOwnMessage) {
  const FaultCase& c = GetParam();
  test::SimProcess sim({"--fault", c.fault});
  const std::string in = WriteProject(sim.Dir(), Sample(LinkType::Kora), "in.kor");
  std::vector<std::string> command = {c.command, "--port", sim.Device(), "--slot", "1",
                                      "--what",  "all",    "--cpu",      c.cpu};
  if (std::string(c.command) == "write") {
    command.push_back(in);
  } else {
    // The simulated module holds nothing until written: write first without faults
    // on the read kind.
    const auto seeded = test::RunKora(
        {"write", "--port", sim.Device(), "--slot", "1", "--what", "all", "--cpu", c.cpu, in});
    ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
    command.push_back("-o");
    command.push_back(sim.Dir() + "/out.kor");
  }
  const auto result = test::RunKora(command);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message);
  // The simulator stays usable after every fault.
  EXPECT_EQ(sim.Stop(), 0);
}

const FaultCase kFaults[] = {
    {"connectNak", "connect:nak=02@1", "write", "single",
     "Response NAK: Error Message 0x02 occured "},
    {"connectCheck", "connect:bcc@1", "write", "single", "Response ACK: BCC isn't coincident!!"},
    {"connectExtra", "connect:extra@1", "write", "single", "Response ACK: EOT : No response!!"},
    // The select answer has room for five characters: the EOT of a NAK falls off.
    {"selectNak", "select:nak=07", "write", "A", "Response NAK: EOT : No response !!"},
    {"stopSilent", "stop:silent", "write", "single", "No Response: Time Out Error"},
    {"secondWriteNak", "write:nak=01@2", "write", "single",
     "Response NAK: Error Message 0x01 occured "},
    {"writeCheck", "write:bcc@1", "write", "single", "Response ACK: BCC isn't coincident!!"},
    {"readCheck", "read:bcc@2", "read", "single", "Communication Error: BCC is incorrect. "},
    {"readNak", "read:nak=03@1", "read", "B", "Response NAK: Error Message 0x03 occured "},
    {"readLowerCase", "read:lower@1", "read", "single", "Kora Editor: This file is invalid!"},
};

INSTANTIATE_TEST_SUITE_P(Faults, LinkFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkCliUsage, BadArgumentsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"write", "--slot", "0", "--what", "all", "x.kor"},
      {"write", "--port", "COM1", "--slot", "8", "--what", "all", "x.kor"},
      {"write", "--port", "COM1", "--slot", "0", "--what", "some", "x.kor"},
      {"read", "--port", "COM1", "--slot", "0", "--what", "all"},
      {"read", "--port", "COM1", "--slot", "0", "--what", "all", "--link", "X", "-o", "y.kor"},
      {"read", "--port", "COM1", "--slot", "0", "--what", "all", "--bogus", "1", "-o", "y.kor"},
  };
  for (const auto& arguments : cases) {
    const auto result = test::RunKora(arguments);
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments) << result.err;
  }
}

TEST(LinkCliUsage, MissingDeviceFailsWithItsMessage) {
  const auto result = test::RunKora({"read", "--port", "/dev/kora-none", "--slot", "0", "--what",
                                     "basic", "-o", "/tmp/kora-none.kor"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Communication Error: Can't open port\n/dev/kora-none: no such device\n");
}

TEST(LinkCliUsage, ComPortsAreTheEditorsBindings) {
  const std::string config = test::TempDir();
  ASSERT_EQ(::mkdir((config + "/kora-editor").c_str(), 0700), 0);
  FILE* ini = std::fopen((config + "/kora-editor/Kora32.ini").c_str(), "w");
  ASSERT_NE(ini, nullptr);
  std::fputs("[PORT]\nComPort=0\nCOM2Device=/dev/kora-bound\n", ini);
  std::fclose(ini);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const auto result = test::RunKora(
      {"read", "--port", "com2", "--slot", "0", "--what", "basic", "-o", config + "/x.kor"});
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("/dev/kora-bound"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kora
