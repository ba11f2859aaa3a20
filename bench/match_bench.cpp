// Messages per second of kora match over a capture of a million messages, for
// a project of 20 groups of 16 frames, beside a bare libpcap read loop over
// the same file and the matcher alone over the payloads in memory; and the
// generated Wireshark dissector in tshark over the first 100,000 of them,
// beside tshark alone.
#include <benchmark/benchmark.h>
#include <pcap/pcap.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "../tests/support/project_builder.h"
#include "capture_builder.h"
#include "image/file_io.h"
#include "image/project_file.h"
#include "run_program.h"
#include "workbench/frame_matcher.h"

namespace {

constexpr int kMessages = 1000000;
constexpr int kTsharkMessages = 100000;

// Every frame of every group, Receive and Send alike, starts with bytes of
// its own, then an ARRAY; a quarter of them of variable length.
kora::Project Plant() {
  kora::test::ProjectBuilder builder;
  for (int g = 0; g < 20; ++g) {
    builder.group("GROUP" + std::to_string(10 + g));
    for (int f = 0; f < 16; ++f) {
      if (f < 8) {
        builder.receive("RECV" + std::to_string(f)).area("%MB" + std::to_string(100 * f));
      } else {
        builder.send("SEND" + std::to_string(f));
      }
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
  std::vector<std::vector<uint8_t>> payloads;
};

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
          const size_t length = segment.variable ? 1 + random() % 16 : segment.length;
          for (size_t b = 0; b < length; ++b) message.push_back(static_cast<uint8_t>(random()));
        }
      }
      made.payloads.push_back(message);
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
    pcap_t* pcap = pcap_open_offline(files.capture.c_str(), error);
    if (!pcap) {
      state.SkipWithError(error);
      return;
    }
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    int64_t packets = 0;
    uint64_t bytes = 0;
    while (pcap_next_ex(pcap, &header, &data) == 1) {
      ++packets;
      bytes += header->caplen;
    }
    pcap_close(pcap);
    benchmark::DoNotOptimize(bytes);
    if (packets != kMessages) state.SkipWithError("the capture holds other packets");
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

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

void BM_MatcherInMemory(benchmark::State& state) {
  const Files& files = Generated();
  kora::Project project = Plant();
  const kora::FrameMatcher matcher(project);
  kora::MatchResult result;
  for (auto _ : state) {
    size_t matched = 0;
    for (const std::vector<uint8_t>& payload : files.payloads) {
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
  if (tshark.empty()) {
    state.SkipWithError("tshark is not installed");
    return;
  }
  std::vector<std::string> command = {tshark, "-n", "-r", files.tsharkCapture, "-T", "fields"};
  if (dissector) {
    command.insert(command.end(), {"-X", "lua_script:" + files.dissector, "-d",
                                   "udp.port==5000,kora", "-e", "kora.frame"});
  } else {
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

BENCHMARK(BM_TsharkAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TsharkWithDissector)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibpcapReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KoraMatchPcapJson)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MatcherInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // kora is built beside this program.
  if (!std::getenv("KORA_BIN_DIR")) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    ::setenv("KORA_BIN_DIR", self.c_str(), 1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Generated().dir);
  return 0;
}
