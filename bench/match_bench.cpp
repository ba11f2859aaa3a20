// Messages per second of kora match over a capture of a million messages, for
// a project of 20 groups of 16 frames, beside a bare libpcap read loop over
// the same file and the matcher alone over the payloads in memory; the
// generated Wireshark dissector in tshark over the first 100,000 of them,
// beside tshark alone; and kora watch on lo while a sender here sends those
// messages over loopback at a given rate, with the kernel's drops (needs
// root, as capturing does).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <pcap/pcap.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "../tests/support/project_builder.h"
#include "capture_builder.h"
#include "child_process.h"
#include "image/file_io.h"
#include "image/project_file.h"
#include "run_program.h"
#include "workbench/frame_matcher.h"

namespace {

// Makes one set of input files on first use and times several readers of them. Plant lays out the
// project, Generated draws random messages from its frames and writes project, captures and
// dissector, and each benchmark that needs them calls Generated before its timing loop, so that
// making them is not measured. The messages are also kept in memory, for the matcher and for the
// loopback sender. A benchmark that cannot run marks itself skipped, while a failure to make the
// files ends the program. main sets the directory of the kora binary first and removes the files
// last.
constexpr int kMessages = 1000000;
// Must not exceed kMessages, as the shorter capture is cut from the front of the full list of
// packets.
constexpr int kTsharkMessages = 100000;

// Every frame of every group, Receive and Send alike, starts with bytes of
// its own, then an ARRAY; a quarter of them of variable length.
kora::Project Plant() {
  // Frames 3, 7, 11 and 15 of a group have the variable ARRAY; the others have fixed ones of 4 + f
  // bytes, from 4 for frame 0 to 18 for frame 14.
  kora::test::ProjectBuilder builder;
  for (int g = 0; g < 20; ++g) {
    builder.group("GROUP" + std::to_string(10 + g));
    for (int f = 0; f < 16; ++f) {
      if (f < 8) {
        builder.receive("RECV" + std::to_string(f)).area("%MB" + std::to_string(100 * f));
      } else {
        builder.send("SEND" + std::to_string(f));
      }
      // Group and frame letters make these three bytes unique: group 2, frame 3 starts with 02 'C'
      // 'd'. A message therefore fits one frame only, which BM_MatcherInMemory relies on.
      builder.constBytes({0x02, static_cast<uint8_t>('A' + g), static_cast<uint8_t>('a' + f)});
      // Two segments a frame: 320 frames of three would not fit a module's FRAME block.
      builder.array(f % 4 == 3 ? kora::kVariableSize : static_cast<uint16_t>(4 + f));
    }
  }
  return builder.build();
}

struct Files {
  std::string dir;
  std::string project;
  std::string capture;
  std::string tsharkCapture;
  std::string dissector;
  // In the order of the packets in the capture; the loopback sender takes them from the front.
  std::vector<std::vector<uint8_t>> payloads;
};

// The static local runs the lambda on the first call only; later callers get the same files.
// Failures exit, since the benchmarks would have nothing to read.
const Files& Generated() {
  static const Files files = [] {
    Files made;
    made.dir = kora::test::TempDir();
    made.project = made.dir + "/plant.kor";
    made.capture = made.dir + "/plant.pcap";
    kora::Project project = Plant();
    kora::RecordingPrompter prompter;
    std::string error;
    const auto bytes = kora::ProjectFileBytes(project, prompter);
    if (!bytes || !kora::WriteFileAtomically(made.project, *bytes, error)) {
      std::fprintf(stderr, "match_bench: cannot write the project: %s\n", error.c_str());
      std::exit(1);
    }
    const kora::FrameMatcher matcher(project);
    // The fixed seed gives the same messages in every run, so that results can be compared. Adding
    // or removing a call to random() changes all the messages after it.
    std::mt19937 random(6);
    std::vector<kora::test::CapturePacket> packets;
    packets.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
      const kora::FramePattern& frame = matcher.patterns()[random() % matcher.patterns().size()];
      std::vector<uint8_t> message;
      for (const kora::SegmentPattern& segment : frame.segments) {
        if (segment.type == kora::SegmentType::Const) {
          message.insert(message.end(), segment.data.begin(), segment.data.end());
        } else {
          // A variable segment gets 1 to 16 bytes, so with the three constant bytes such a message
          // is 4 to 19 bytes long.
          const size_t length = segment.variable ? 1 + random() % 16 : segment.length;
          for (size_t b = 0; b < length; ++b) message.push_back(static_cast<uint8_t>(random()));
        }
      }
      // Copied before the next line moves the message away; the other order would store empty
      // payloads.
      made.payloads.push_back(message);
      // The 5000 here has to agree with the udp.port==5000 rule in Tshark, or the dissector is not
      // applied.
      packets.push_back({std::move(message), false, false, 40000, 5000});
    }
    made.tsharkCapture = made.dir + "/first.pcap";
    made.dissector = made.dir + "/kora.lua";
    if (!kora::test::WriteCapture(made.capture, packets) ||
        !kora::test::WriteCapture(made.tsharkCapture,
                                  {packets.begin(), packets.begin() + kTsharkMessages})) {
      std::fprintf(stderr, "match_bench: cannot write the capture\n");
      std::exit(1);
    }
    // kora reads the project from disk here, so the project file has to be written by now.
    if (kora::test::RunKora({"dissector", made.project, "-o", made.dissector}).exitCode != 0) {
      std::fprintf(stderr, "match_bench: cannot write the dissector\n");
      std::exit(1);
    }
    return made;
  }();
  return files;
}

void BM_LibpcapReadLoop(benchmark::State& state) {
  const Files& files = Generated();
  for (auto _ : state) {
    char error[PCAP_ERRBUF_SIZE];
    // Opened anew in each iteration, because a pass leaves the handle at the end of the file.
    pcap_t* pcap = pcap_open_offline(files.capture.c_str(), error);
    if (!pcap) {
      state.SkipWithError(error);
      return;
    }
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    int64_t packets = 0;
    uint64_t bytes = 0;
    // A result other than 1 ends the loop, be it the end of the file or a read error; the packet
    // count below tells a short read from a whole one.
    while (pcap_next_ex(pcap, &header, &data) == 1) {
      ++packets;
      bytes += header->caplen;
    }
    pcap_close(pcap);
    // Keeps the compiler from dropping the sum, and with it the reading of the headers.
    benchmark::DoNotOptimize(bytes);
    if (packets != kMessages) state.SkipWithError("the capture holds other packets");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// Times the whole process, from its start and the loading of the project to its exit. Output goes
// to /dev/null, so neither a disk nor a reader of a pipe slows it.
void BM_KoraMatchPcapJson(benchmark::State& state) {
  const Files& files = Generated();
  kora::test::RunOptions options;
  options.outPath = "/dev/null";
  for (auto _ : state) {
    const kora::test::RunResult run =
        kora::test::RunKora({"match", files.project, "--pcap", files.capture, "--json"}, options);
    if (run.exitCode != 0) {
      state.SkipWithError(("kora match failed: " + run.err).c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// Differs from BM_KoraMatchPcapJson only in --summary, so the gap between the two is the cost that
// option saves or adds.
void BM_KoraMatchPcapSummary(benchmark::State& state) {
  const Files& files = Generated();
  kora::test::RunOptions options;
  options.outPath = "/dev/null";
  for (auto _ : state) {
    const kora::test::RunResult run = kora::test::RunKora(
        {"match", files.project, "--pcap", files.capture, "--summary", "--json"}, options);
    if (run.exitCode != 0) {
      state.SkipWithError(("kora match failed: " + run.err).c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// kora watch -i lo while the messages are sent over loopback at
// state.range(0) messages a second (0: as fast as the sender can), paced in
// batches by an absolute clock. Counters: what watch reported and what the
// kernel dropped.
void BM_KoraWatchLoopback(benchmark::State& state) {
  // Asked before Generated, so that a run without root does not make the files just to skip.
  if (::geteuid() != 0) {
    state.SkipWithError("capturing on lo needs root");
    return;
  }
  const Files& files = Generated();
  // Must not exceed kMessages, as it indexes the payloads; kora gets the same number as its
  // --count.
  constexpr int kSent = 200000;
  constexpr int kBatch = 64;
  const int64_t rate = state.range(0);
  // Never read: it holds the port, so that the kernel does not answer the datagrams with ICMP
  // errors. The port is left 0 for bind to choose, and getsockname then writes the chosen one into
  // address, which both the filter and sendto use.
  const int sink = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(sink, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(sink, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string filter = "udp dst port " + std::to_string(ntohs(address.sin_port));
  double reported = 0;
  double dropped = 0;
  for (auto _ : state) {
    // Its output goes to a file, so that a pipe left unread holds nothing up.
    const std::string out = files.dir + "/watch.jsonl";
    // The values are passed as the shell's positional parameters, so paths need no quoting. exec
    // puts kora in the shell's place, so that the SIGINT below reaches kora itself.
    kora::test::ChildProcess watch({"/bin/sh", "-c",
                                    "exec \"$0\" watch \"$1\" -i lo -f \"$2\" --json --count "
                                    "\"$3\" > \"$4\"",
                                    kora::test::BinDir() + "/kora", files.project, filter,
                                    std::to_string(kSent), out});
    // Sending before the capture is open would lose the first messages, and the count would not be
    // reached.
    if (!watch.WaitForLine(
            false,
            [](const std::string& line) { return line.find("capturing") != std::string::npos; },
            20000)) {
      state.SkipWithError("kora watch did not start");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (int i = 0; i < kSent; ++i) {
      const std::vector<uint8_t>& payload = files.payloads[static_cast<size_t>(i)];
      ::sendto(sender, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&address),
               sizeof address);
      if (rate > 0 && i % kBatch == kBatch - 1) {
        // At 100,000 messages a second a batch of 64 adds 640,000 ns. The time is added to the
        // last due time and not to the present, so a late wake-up shortens the next sleep and the
        // average rate holds.
        due.tv_nsec += static_cast<long>(kBatch * 1000000000LL / rate);
        // clock_nanosleep rejects a nanosecond part of a full second or more, so it is carried
        // into the seconds.
        while (due.tv_nsec >= 1000000000L) {
          due.tv_nsec -= 1000000000L;
          ++due.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
      }
    }
    // With drops the count is never reached: the end comes by a signal.
    if (watch.Wait(10000) < 0) {
      watch.Signal(SIGINT);
      watch.Wait(20000);
    }
    // Runs from the first send until kora has ended, so it covers the reporting as well as the
    // sending, but not kora's start.
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::string last;
    {
      std::ifstream lines(out);
      for (std::string line; std::getline(lines, line);) last = std::move(line);
    }
    // An empty or unreadable last line gives an empty object, and the missing keys then count as
    // 0.
    const QJsonObject end = QJsonDocument::fromJson(QByteArray::fromStdString(last)).object();
    reported += end["summary"].toObject()["messages"].toDouble();
    dropped += end["kernel"].toObject()["dropped"].toDouble();
  }
  ::close(sink);
  ::close(sender);
  state.counters["reported"] = benchmark::Counter(reported, benchmark::Counter::kAvgIterations);
  state.counters["dropped"] = benchmark::Counter(dropped, benchmark::Counter::kAvgIterations);
  // The sum over all iterations divided by their summed manual time: three of 200,000 messages in
  // 2 s each give 100,000.
  state.counters["messages/s"] = benchmark::Counter(reported, benchmark::Counter::kIsRate);
}

void BM_MatcherInMemory(benchmark::State& state) {
  const Files& files = Generated();
  kora::Project project = Plant();
  const kora::FrameMatcher matcher(project);
  kora::MatchResult result;
  for (auto _ : state) {
    size_t matched = 0;
    for (const std::vector<uint8_t>& payload : files.payloads) {
      // The one result object serves all messages, so its matches are counted before the next
      // call.
      matcher.Match(payload, result);
      matched += result.matches.size();
    }
    if (matched != files.payloads.size()) state.SkipWithError("a message matched not once");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// tshark decoding UDP only, and with the project's dissector on the port.
void Tshark(benchmark::State& state, bool dissector) {
  const Files& files = Generated();
  const std::string tshark = kora::test::FindProgram("tshark");
  // A missing tshark skips the benchmark and leaves the others to run.
  if (tshark.empty()) {
    state.SkipWithError("tshark is not installed");
    return;
  }
  std::vector<std::string> command = {tshark, "-n", "-r", files.tsharkCapture, "-T", "fields"};
  if (dissector) {
    // Loads the generated script, has UDP port 5000 decoded as kora, and prints one field of that
    // protocol.
    command.insert(command.end(), {"-X", "lua_script:" + files.dissector, "-d",
                                   "udp.port==5000,kora", "-e", "kora.frame"});
  } else {
    // Fields output needs at least one field; this one comes from the UDP decoder alone.
    command.insert(command.end(), {"-e", "udp.length"});
  }
  kora::test::RunOptions options;
  options.outPath = "/dev/null";
  for (auto _ : state) {
    const kora::test::RunResult run = kora::test::Run(command, options);
    if (run.exitCode != 0) {
      state.SkipWithError(("tshark failed: " + run.err).c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kTsharkMessages);
}

void BM_TsharkAlone(benchmark::State& state) {
  Tshark(state, false);
}
void BM_TsharkWithDissector(benchmark::State& state) {
  Tshark(state, true);
}

// Real time is used because the work is done in a child process, whose CPU time is not in this
// program's own.
BENCHMARK(BM_TsharkAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TsharkWithDissector)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibpcapReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KoraMatchPcapJson)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KoraMatchPcapSummary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MatcherInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
// Manual time takes what SetIterationTime is given. The arguments are the sending rates, the last
// one unpaced.
BENCHMARK(BM_KoraWatchLoopback)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Arg(0);

}  // namespace

int main(int argc, char** argv) {
  // kora is built beside this program.
  if (!std::getenv("KORA_BIN_DIR")) {
    // The link leads to the running binary, so this works from any working directory. A
    // KORA_BIN_DIR already set is kept.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    ::setenv("KORA_BIN_DIR", self.c_str(), 1);
  }
  // Takes the library's own flags out of argv; whatever is left is reported as an error before
  // anything runs.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Generated().dir);
  return 0;
}
