// kora write and kora read against kora-sim over a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "devices.h"
#include "image/project_file.h"
#include "image/project_json.h"
#include "link/exchange.h"
#include "project_builder.h"
#include "project_files.h"
#include "sim_process.h"

namespace kora {
namespace {

using test::ReadBytes;
using test::WriteProject;

// The content is the same for either layout, so two files can differ in link type alone. The
// verify test relies on details here: the group at index 1 is named G1, and the true given to send
// makes S1's immediateResponseSending 1, which that test sets to 0 for its one difference.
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

// The parameter is the link type. The tests share no state: each starts its own simulator and
// keeps its files in that simulator's folder.
class LinkCli : public ::testing::TestWithParam<LinkType> {};

// The two files are compared byte for byte, so a field lost or altered on the way fails the test.
// The read is not told the link type; it has to find it in what the module holds.
TEST_P(LinkCli, WriteThenReadGivesBackTheProject) {
  test::SimProcess sim;
  const std::string in = WriteProject(sim.Dir(), Sample(GetParam()), "in.kor");
  const auto written =
      test::RunKora({"write", "--port", sim.Device(), "--slot", "3", "--what", "all", in});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_NE(written.err.find("Transfer Frame Data: Completed."), std::string::npos);

  const std::string out = sim.Dir() + "/out.kor";
  const auto read =
      test::RunKora({"read", "--port", sim.Device(), "--slot", "3", "--what", "all", "-o", out});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(ReadBytes(out), ReadBytes(in));

  // The list holds the requests of both commands in order. The write ran first, so the leading
  // entries are its own.
  const auto requests = sim.Requests();
  ASSERT_GE(requests.size(), 8u);
  // The two characters before ETX are a block check: the low byte of the sum of the characters
  // after STX, in hexadecimal. For yCFF, 79 + 43 + 46 + 46 = 148, which leaves "48". A changed
  // request needs a new check.
  EXPECT_EQ(requests[0], "<STX>yCFF48<ETX>");
  EXPECT_EQ(requests[1], "<STX>z103006E<ETX>");
  // From here on only the start is compared, as the rest carries project data. The 17 characters
  // are the five of "<STX>" and twelve of the request; the 3 in z203 is the slot.
  EXPECT_EQ(requests[2].substr(0, 17), "<STX>z2031111003C");
  EXPECT_EQ(requests[3].substr(0, 17), "<STX>z20311000104");
  EXPECT_EQ(requests[4].substr(0, 13), "<STX>z2034411");
}

// More than a thousand blocks: the sequence number wraps many times.
TEST_P(LinkCli, LargestFrameDataComesBackWhole) {
  test::SimProcess sim;
  Project project = test::LargestProject(GetParam());
  // Guards the test itself: a project well below the limit would need fewer blocks, and the round
  // trip could pass without the sequence number wrapping as often as intended.
  ASSERT_GT(MeasureFrameBlock(project), kMaxFrameBlockSize - 500);
  const std::string in = WriteProject(sim.Dir(), project, "in.kor");
  const auto written =
      test::RunKora({"write", "--port", sim.Device(), "--slot", "5", "--what", "all", in});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const std::string out = sim.Dir() + "/out.kor";
  const auto read =
      test::RunKora({"read", "--port", sim.Device(), "--slot", "5", "--what", "all", "-o", out});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(ReadBytes(out), ReadBytes(in));
}

// The path is .kor to JSON, to the module, back to JSON and to .kor again. Only the two .kor files
// are compared, so the JSON may change its formatting without breaking the test.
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
                           // GoogleTest needs a distinct name for each parameter. Whatever is not
                           // Kora is called Korax here, so a third link type would need a name of
                           // its own.
                           return std::string(info.param == LinkType::Kora ? "Kora" : "Korax");
                         });

// A file that cannot be opened gives an empty vector, not an error; callers notice it by the size
// check in ExpectWholeTrace.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// A trace starts with a line for the run, then the port opened with its line
// settings, and ends with the port closed.
void ExpectWholeTrace(const std::vector<std::string>& trace, const std::string& device,
                      int baudRate) {
  // A failed ASSERT leaves this function only, and the calling test goes on. A caller that indexes
  // the trace afterwards therefore checks the size again itself.
  ASSERT_GE(trace.size(), 4u);
  EXPECT_NE(trace.front().find(" == kora 1.10, process "), std::string::npos) << trace.front();
  EXPECT_NE(
      trace[1].find(" -- open " + device + " " + std::to_string(baudRate) + " 8N1 no flow control"),
      std::string::npos)
      << trace[1];
  EXPECT_NE(trace.back().find(" -- close " + device), std::string::npos) << trace.back();
}

TEST(LinkCliLine, RedundantCpuAndAlternateArea) {
  test::SimProcess sim;
  const std::string in = WriteProject(sim.Dir(), Sample(LinkType::Kora), "in.kor");
  const auto written =
      test::RunKora({"write", "--port", sim.Device(), "--slot", "0", "--what", "frames", "--area",
                     "alternate", "--cpu", "B", "--trace", sim.Dir() + "/trace.txt", in});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const auto trace = Lines(sim.Dir() + "/trace.txt");
  ExpectWholeTrace(trace, sim.Device(), 38400);
  // Entries 0 and 1 are the run and the opened port, so 2 and 3 are the first request and its
  // answer.
  ASSERT_GE(trace.size(), 6u);
  // A timestamp, the direction, the bytes in hexadecimal and as text.
  EXPECT_NE(trace[2].find(" -> 02 76 31 41 37 03  |.v1A7.|"), std::string::npos) << trace[2];
  EXPECT_NE(trace[3].find(" <- 06 76 37 36 04  |.v76.|"), std::string::npos) << trace[3];
  const auto requests = sim.Requests();
  ASSERT_GE(requests.size(), 5u);
  // Naming a CPU puts this request ahead of the connect, so the later ones stand one place further
  // down than in a write without --cpu. Its block check is 76 + 31 = A7.
  EXPECT_EQ(requests[0], "<STX>v1A7<ETX>");
  EXPECT_EQ(requests[1], "<STX>yCFF48<ETX>");
  EXPECT_EQ(requests[2], "<STX>z100006B<ETX>");
  // The alternate area shows as 22 after the slot, where the write without --area has 44.
  EXPECT_EQ(requests[3].substr(0, 13), "<STX>z2002211");
  EXPECT_EQ(requests.back(), "<STX>yDFF49<ETX>");
}

// A read project that cannot be written whole is an error, and the old file
// stays as it was.
TEST(LinkCliLine, AFailedReadFileSaysWhy) {
  test::SimProcess sim;
  test::ProjectBuilder builder;
  for (int g = 0; g < 12; ++g) {
    builder.group("G" + std::to_string(g));
    builder.send("S1", true).constHex("0102030405").array(8);
    builder.receive("R1").immediateResponse("S1").constAscii("HELLO").skip(2);
  }
  const std::string in = WriteProject(sim.Dir(), builder.build(), "in.kor");
  // The file read back would be as large as this one. Were it 4096 bytes or less, the limit below
  // would not be reached and the read would succeed.
  ASSERT_GT(ReadBytes(in).size(), 4096u);
  ASSERT_EQ(
      test::RunKora({"write", "--port", sim.Device(), "--slot", "2", "--what", "all", in}).exitCode,
      0);

  const std::string out = sim.Dir() + "/out.kor";
  FILE* old = std::fopen(out.c_str(), "w");
  ASSERT_NE(old, nullptr);
  std::fputs("old content", old);
  std::fclose(old);
  // kora may write files of at most 4 KiB, and a longer write fails as on a
  // full disk.
  test::RunOptions limited;
  // Only the read is given these options; the write above ran without a limit, so the module holds
  // the whole project.
  limited.fileLimit = 4096;
  const auto read = test::RunKora(
      {"read", "--quiet", "--port", sim.Device(), "--slot", "2", "--what", "all", "-o", out},
      limited);
  EXPECT_EQ(read.exitCode, 1);
  // The whole of stderr is compared: with --quiet there are no status lines, so the reason has to
  // be the only line.
  EXPECT_EQ(read.err, "kora: cannot write " + out + ": File too large\n");
  EXPECT_EQ(ReadBytes(out), Block(std::begin("old content"), std::end("old content") - 1));
}

// The trace is a diagnostic: one that cannot be written is warned of once and
// the command keeps its result; one that could never be opened (a FIFO
// nobody reads, a folder) is refused before the port opens.
TEST(LinkCliLine, TraceTargets) {
  test::SimProcess sim;
  const std::string in = WriteProject(sim.Dir(), Sample(LinkType::Kora), "in.kor");
  const std::string fifo = sim.Dir() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string trace;  // --trace, or KORA_TRACE when env
    bool env;
    int exitCode;
    std::string err;  // a line stderr holds
    bool sent;        // the port was opened
  };
  // The same target is treated differently by its source. A FIFO named with --trace ends the
  // command with 2 before a request is sent, while one named in KORA_TRACE only brings a warning
  // and the write still exits with 0. The text for "-" is the connect request, yCFF48 in
  // hexadecimal, which a run sends once.
  const Case cases[] = {
      {"Full", "/dev/full", false, 0,
       "trace: cannot write /dev/full: No space left on device; tracing stopped\n", true},
      {"Fifo", fifo, false, 2,
       "kora write: cannot write the trace " + fifo + ": a FIFO that no process reads\n", false},
      {"Folder", sim.Dir(), false, 2,
       "kora write: cannot write the trace " + sim.Dir() + ": Is a directory\n", false},
      {"Stderr", "-", false, 0, "-> 02 79 43 46 46 34 38 03", true},
      {"EnvFifo", fifo, true, 0,
       "trace: cannot write " + fifo + ": a FIFO that no process reads; tracing stopped\n", true},
      {"EnvFull", "/dev/full", true, 0,
       "trace: cannot write /dev/full: No space left on device; tracing stopped\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulator serves all the cases and its list of requests keeps growing, so only growth
    // during this run shows that the port was used.
    const size_t before = sim.Requests().size();
    std::vector<std::string> arguments = {"write",  "--quiet", "--port", sim.Device(),
                                          "--slot", "1",       "--what", "basic"};
    if (!c.env) {
      arguments.push_back("--trace");
      arguments.push_back(c.trace);
    }
    arguments.push_back(in);
    // The variable is set in the test's own process for kora to inherit, and removed straight
    // after the run so that the next case does not see it.
    if (c.env) ::setenv("KORA_TRACE", c.trace.c_str(), 1);
    const auto run = test::RunKora(arguments);
    ::unsetenv("KORA_TRACE");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const size_t at = run.err.find(c.err);
    EXPECT_NE(at, std::string::npos) << run.err;
    // If the line was not found at all, at is npos and at + 1 wraps to 0; this search then finds
    // nothing either, and only the check above fails.
    EXPECT_EQ(run.err.find(c.err, at + 1), std::string::npos) << "told once: " << run.err;
    EXPECT_EQ(sim.Requests().size() > before, c.sent);
  }
}

// Every command on the line leaves its whole trace, also when it fails after
// the exchanges: a read that cannot be saved, a write whose frames do not fit.
TEST(LinkCliLine, EveryRunLeavesItsWholeTrace) {
  test::SimProcess sim;
  const std::string dir = sim.Dir();
  const std::string kor = WriteProject(dir, Sample(LinkType::Kora), "in.kor");
  ASSERT_EQ(test::RunKora({"write", "--port", sim.Device(), "--slot", "1", "--what", "all", kor})
                .exitCode,
            0);
  // Too many frames for a module: it can be written as JSON only.
  test::ProjectBuilder builder;
  // Every group gets eight frames with all their segments in use, which is what takes the frame
  // data past the module's limit.
  for (int g = 0; g < kMaxGroups; ++g) {
    builder.group("G" + std::to_string(g));
    for (int f = 0; f < 8; ++f) {
      builder.send("F" + std::to_string(f));
      for (int s = 0; s < kSegmentsPerFrame; ++s) builder.constHex("0102");
    }
  }
  const std::string tooLarge = dir + "/large.json";
  {
    std::ofstream json(tooLarge, std::ios::binary);
    json << ProjectToJson(builder.build()).toStdString();
  }
  // The command's words are kept apart from its arguments because "remote read" is two words that
  // must come before the options. The first case reads slot 1, which the write above filled, and
  // fails on saving because the folder "none" does not exist. The second expects the disconnect
  // request in its trace although the frames do not fit.
  struct Case {
    const char* name;
    std::vector<std::string> command;    // before the port and the trace
    std::vector<std::string> arguments;  // after them
    int exitCode;
    int baudRate;
    std::string line;  // a line of the trace, after its timestamp
  } const cases[] = {
      {"readNotSaved",
       {"read"},
       {"--slot", "1", "--what", "all", "-o", dir + "/none/out.kor"},
       1,
       38400,
       " <- 06 79 37 39 04  |.y79.|"},
      {"writeTooLarge",
       {"write"},
       {"--slot", "1", "--what", "all", tooLarge},
       1,
       38400,
       " -> 02 79 44 46 46 34 39 03  |.yDFF49.|"},
      {"remoteRead", {"remote", "read"}, {}, 0, 56000, " -> 05 91 00 08 00 00 00 9E  |........|"},
      {"remoteWrite",
       {"remote", "write"},
       {"--self", "1", "--mother", "2", "--interval", "300", "--emergency", "latch", "--media",
        "1"},
       0,
       56000,
       " <- 06 90 00 08 00 00 00 9E  |........|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A trace file for each case, so that lines left by an earlier run cannot satisfy the checks
    // of a later one.
    const std::string tracePath = dir + "/" + c.name + ".trace";
    std::vector<std::string> command = {test::BinDir() + "/kora"};
    command.insert(command.end(), c.command.begin(), c.command.end());
    command.insert(command.end(), {"--port", sim.Device(), "--trace", tracePath});
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const auto result = test::Run(command);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    const auto trace = Lines(tracePath);
    ExpectWholeTrace(trace, sim.Device(), c.baudRate);
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [&c](const std::string& line) {
      return line.ends_with(c.line);
    })) << ::testing::PrintToString(trace);
  }
}

// Joins the two parts of a timeval: 1 s and 250000 microseconds give 1.25.
double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The simulator ends in the middle of a paced write: kora sees the line gone
// and ends at once, without the disconnect exchange and without spinning.
TEST(LinkCliLine, SimulatorEndedDuringAWriteEndsKoraAtOnce) {
  test::SimProcess sim({"--baud", "9600"});
  const std::string in = WriteProject(sim.Dir(), test::LargestProject(LinkType::Kora), "in.kor");
  const std::string errPath = sim.Dir() + "/err";
  const std::string tracePath = sim.Dir() + "/trace";
  const pid_t kora = ::fork();
  if (kora == 0) {
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    ::dup2(::open("/dev/null", O_WRONLY), 1);
    std::vector<std::string> argv = {test::BinDir() + "/kora",
                                     "write",
                                     "--quiet",
                                     "--port",
                                     sim.Device(),
                                     "--slot",
                                     "2",
                                     "--what",
                                     "frames",
                                     "--trace",
                                     tracePath,
                                     in};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ASSERT_GT(kora, 0);
  // Some frame blocks on their way: connect, stop, then the writes.
  ASSERT_TRUE(sim.WaitForRequests(6, 20000));

  const auto killed = std::chrono::steady_clock::now();
  sim.Stop();
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(kora, &status, 0, &usage), kora);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - killed;
  const double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  std::printf("kill to exit %.3f s, kora's CPU time %.3f s\n", wall.count(), cpu);
  RecordProperty("kill_to_exit_ms", static_cast<int>(wall.count() * 1000));
  RecordProperty("cpu_ms", static_cast<int>(cpu * 1000));

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  // Well before the 3 s that a disconnect exchange on the dead line would
  // wait, however loaded the machine (it takes some 50 ms).
  EXPECT_LT(wall.count(), 0.5 * kExchangeLimitMs / 1000.0);
  // The sanitizers make every instruction some times slower; a wait that
  // spins still burns the whole of its wall time.
#ifdef KORA_SANITIZED
  EXPECT_LT(cpu, 0.3);
#else
  EXPECT_LT(cpu, 0.1);
#endif
  const Block err = ReadBytes(errPath);
  EXPECT_EQ(std::string(err.begin(), err.end()),
            "No Response: Time Out Error.\nDEVICE: the device is no longer available\n"
            "Write failed after 3 of 1092 blocks; the module's frame area may be incomplete.\n");
  // The last answer is the one the device never gave; no disconnect request follows.
  const auto trace = Lines(tracePath);
  ExpectWholeTrace(trace, sim.Device(), 38400);
  ASSERT_GE(trace.size(), 2u);
  EXPECT_TRUE(trace[trace.size() - 2].ends_with(" device gone")) << trace[trace.size() - 2];
}

// kora verify reads what it compares as kora read does, and changes nothing.
TEST(LinkCliVerify, SameOneDifferenceOtherLayoutAndALineFault) {
  test::SimProcess sim;
  const std::string dir = sim.Dir();
  const std::string kora = WriteProject(dir, Sample(LinkType::Kora), "kora.kor");
  const std::string korax = WriteProject(dir, Sample(LinkType::Korax), "korax.kor");
  Project changed = Sample(LinkType::Kora);
  for (auto& frame : changed.groups[1].frames) {
    if (frame && TextOf(frame->name) == "S1") frame->immediateResponseSending = 0;
  }
  const std::string one = WriteProject(dir, changed, "one.kor");
  const auto run = [&](const char* command, const char* slot, const std::string& file,
                       std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {command, "--port", sim.Device(), "--slot",
                                          slot,    "--what", "all"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(file);
    return test::RunKora(arguments);
  };
  // A verified write: its one "Completed." becomes the verdict.
  const auto written = run("write", "1", kora, {"--verify"});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  // Status lines go to stderr, the results alone to stdout.
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(written.err.find("Transfer Basic Parameters: Completed.\n"), std::string::npos);
  EXPECT_NE(written.err.find("Transfer Frame Data: Completed. Verified.\n"), std::string::npos)
      << written.err;
  ASSERT_EQ(run("write", "2", korax).exitCode, 0);
  const size_t beforeVerify = sim.Requests().size();

  const auto same = run("verify", "1", kora);
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.out, "The module holds the same configuration.\n");
  // As a read: connect, reads of "11" and "44", disconnect; no stop, no write.
  const auto requests = sim.Requests();
  ASSERT_GE(requests.size(), beforeVerify + 5);
  EXPECT_EQ(requests[beforeVerify], "<STX>yCFF48<ETX>");
  for (size_t i = beforeVerify + 1; i + 1 < requests.size(); ++i)
    EXPECT_TRUE(requests[i].starts_with("<STX>z401")) << requests[i];
  EXPECT_EQ(requests.back(), "<STX>yDFF49<ETX>");

  const auto differ = run("verify", "1", one);
  EXPECT_EQ(differ.exitCode, 1) << differ.err;
  const std::string& line = differ.out;
  EXPECT_TRUE(line.starts_with("group \"G1\", frame ")) << differ.out;
  EXPECT_TRUE(line.ends_with(" S1: immediateResponseSending: 0 -> 1\n")) << differ.out;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << differ.out;

  // A module of the other layout does not hold the project: different, with its message.
  const auto other = run("verify", "2", kora);
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_EQ(other.out, "linkType: KORA -> KORAX\n");
  EXPECT_EQ(other.err.substr(other.err.find('\n') + 1),
            "Kora Editor: The module holds a KORAX configuration; the editor is set to KORA.\n");
  const auto otherJson = run("verify", "2", kora, {"--json"});
  EXPECT_EQ(otherJson.exitCode, 1);
  EXPECT_NE(otherJson.out.find(R"("moduleLinkType":"KORAX")"), std::string::npos) << otherJson.out;
  EXPECT_NE(otherJson.out.find(R"("same":false)"), std::string::npos) << otherJson.out;

  EXPECT_EQ(
      test::RunKora({"verify", "--port", sim.Device(), "--slot", "1", "--what", "all"}).exitCode,
      2);

  // A Receive frame inserted before the Send frame: by name one frame added
  // and one moved; --by-slot tells the slot-by-slot view.
  const auto plant = [](bool inserted) {
    test::ProjectBuilder builder;
    builder.group("G").receive("R1").constHex("02").array(4);
    if (inserted) builder.receive("ERR").constHex("15");
    builder.send("ACK").constHex("06");
    return builder.build();
  };
  ASSERT_EQ(run("write", "3", WriteProject(dir, plant(false), "plant.kor")).exitCode, 0);
  const std::string inserted = WriteProject(dir, plant(true), "inserted.kor");
  const auto byName = run("verify", "3", inserted);
  EXPECT_EQ(byName.exitCode, 1) << byName.err;
  EXPECT_EQ(byName.out,
            "group \"G\", frame 01 ERR: only in the project\n"
            "group \"G\", frame ACK: moved from slot 02 to 01\n");
  const auto bySlot = run("verify", "3", inserted, {"--by-slot"});
  EXPECT_EQ(bySlot.exitCode, 1) << bySlot.err;
  EXPECT_TRUE(bySlot.out.starts_with("group \"G\", frame 01 ERR: name: \"ERR\" -> \"ACK\"\n"))
      << bySlot.out;
  EXPECT_NE(bySlot.out.find("group \"G\", frame 02 ACK: only in the project\n"), std::string::npos)
      << bySlot.out;
  EXPECT_EQ(sim.Stop(), 0);

  // The third read request, the first of the frame data, is answered with a
  // wrong block check.
  test::SimProcess faulty({"--fault", "read:bcc@3"});
  ASSERT_EQ(
      test::RunKora({"write", "--port", faulty.Device(), "--slot", "1", "--what", "all", kora})
          .exitCode,
      0);
  const auto fault =
      test::RunKora({"verify", "--port", faulty.Device(), "--slot", "1", "--what", "all", kora});
  EXPECT_EQ(fault.exitCode, 2);
  EXPECT_EQ(fault.err.substr(fault.err.find('\n') + 1),
            "Communication Error: BCC is incorrect. \n");
  EXPECT_EQ(fault.out.find("same configuration"), std::string::npos) << fault.out;
}

struct FaultCase {
  const char* name;
  // The kind of request, a colon and what goes wrong with its answer; @ and a number pick which
  // request of that kind. With "write:nak=01@2" the second write is refused with code 01, and the
  // message shows 0x01.
  const char* fault;
  const char* command;  // write or read
  const char* cpu;
  const char* message;  // the line on stderr
};

// GoogleTest finds this by the argument's namespace and uses it to print the parameter; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class LinkFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LinkFault, ShowsItsOwnMessage) {
  const FaultCase& c = GetParam();
  test::SimProcess sim({"--fault", c.fault});
  const std::string in = WriteProject(sim.Dir(), Sample(LinkType::Kora), "in.kor");
  std::vector<std::string> command = {c.command, "--port", sim.Device(), "--slot", "1",
                                      "--what",  "all",    "--cpu",      c.cpu,    "--quiet"};
  if (std::string(c.command) == "write") {
    command.push_back(in);
  } else {
    // The simulated module holds nothing until written: write first without faults
    // on the read kind.
    const auto seeded = test::RunKora(
        {"write", "--port", sim.Device(), "--slot", "1", "--what", "all", "--cpu", c.cpu, in});
    // The fault is already in force during this write, so a case that reads must name a fault of
    // the read kind; one on the connect would fail here instead of in the read.
    ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
    command.push_back("-o");
    command.push_back(sim.Dir() + "/out.kor");
  }
  const auto result = test::RunKora(command);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  // With --quiet the first line is the message itself. It is compared exactly, so the spelling and
  // trailing spaces in the table have to match kora's output.
  EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message);
  // The simulator stays usable after every fault.
  EXPECT_EQ(sim.Stop(), 0);
}

// A fault on the select needs a case with CPU A or B, since that request is sent only when a CPU
// is named.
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
    {"readLowerCase", "read:lower@1", "read", "single",
     "Kora Editor: The module holds no valid basic parameters: the block does not begin with its "
     "name"},
};

INSTANTIATE_TEST_SUITE_P(Faults, LinkFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkCliUsage, BadArgumentsExitWithTwo) {
  // Each entry breaks one rule: no port, a slot out of range, an unknown choice for --what, no
  // output file for a read without --json, an unknown link type, an unknown option. Exit code 2
  // sets them apart from a port that cannot be opened, which gives 1 for these commands.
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

// The message has two lines, the general error and then the device with the reason; both are
// compared in full.
TEST(LinkCliUsage, MissingDeviceFailsWithItsMessage) {
  const std::string missing = test::MissingDevice();
  const auto result = test::RunKora(
      {"read", "--port", missing, "--slot", "0", "--what", "basic", "-o", "/tmp/kora-none.kor"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Communication Error: Can't open port\n" + missing + ": no such device\n");
}

TEST(LinkCliUsage, ComPortsAreTheEditorsBindings) {
  // A configuration folder of the test's own, so the result does not depend on the settings of
  // whoever runs it.
  const std::string config = test::TempDir();
  ASSERT_EQ(::mkdir((config + "/kora-editor").c_str(), 0700), 0);
  FILE* ini = std::fopen((config + "/kora-editor/Kora32.ini").c_str(), "w");
  ASSERT_NE(ini, nullptr);
  std::fputs("[PORT]\nComPort=0\nCOM2Device=/dev/kora-bound\n", ini);
  std::fclose(ini);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // The port is given in lower case and the setting in upper case, so the lookup must ignore case.
  // The bound device does not exist; its name in the error shows that the binding was used.
  const auto result = test::RunKora(
      {"read", "--port", "com2", "--slot", "0", "--what", "basic", "-o", config + "/x.kor"});
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("/dev/kora-bound"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kora
