// Writes the largest project's frame data to kora-sim paced at 38400 baud over
// a pseudo-terminal and reads it back, and compares the time taken with what
// the line allows (every character both ways at 10 bits per character); with
// the CPU time of this side and of the simulator's, as shares of the wall time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <chrono>

#include "../tests/support/project_builder.h"
#include "image/module_image.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/transfer.h"
#include "online/line_messages.h"
#include "port/locking_port.h"
#include "sim_process.h"

namespace {

double CpuSeconds(int who = RUSAGE_SELF) {
  rusage usage{};
  ::getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Groups of full frames until the FRAME block is just below 65536 bytes.
kora::Project LargestProject() {
  kora::test::ProjectBuilder builder;
  const std::vector<uint8_t> data(32, 0x5A);
  for (int g = 0; g < 20; ++g) {
    builder.group("G" + std::to_string(g));
    for (int f = 0; f < 16; ++f) {
      builder.send("F" + std::to_string(f));
      for (int s = 0; s < 8; ++s) builder.constBytes(data);
    }
  }
  kora::Project project = builder.build();
  // Drop frames from the end until the block fits.
  while (kora::MeasureFrameBlock(project) >= 65536) {
    kora::Group& group = project.groups.back();
    int last = -1;
    for (int slot = 0; slot < 20; ++slot)
      if (group.frames[static_cast<size_t>(slot)]) last = slot;
    if (last < 0) {
      project.groups.pop_back();
      continue;
    }
    group.frames[static_cast<size_t>(last)].reset();
  }
  return project;
}

// Characters on the line for one write of the block: each request (STX, 12
// fields, the data, check, ETX) and its five-character answer.
size_t LineCharacters(size_t length) {
  size_t characters = 0;
  for (size_t sent = 0; sent < length; sent += 60) {
    const size_t count = std::min<size_t>(60, length - sent);
    characters += 1 + 12 + 2 * count + 2 + 1 + 5;
  }
  return characters;
}

// Characters on the line for one read of the block: each request (STX, 12
// fields, check, ETX) and its answer (ACK, 7 fields, the data, check, EOT).
size_t ReadCharacters(size_t length) {
  size_t characters = 0;
  for (size_t read = 0; read < length; read += 60) {
    const size_t count = std::min<size_t>(60, length - read);
    characters += 1 + 12 + 2 + 1 + 1 + 7 + 2 * count + 2 + 1;
  }
  return characters;
}

// direction 0: the write; 1: the write, then the read measured.
void BM_LargestFrameBlock(benchmark::State& state) {
  const bool read = state.range(0) == 1;
  int argc = 1;
  char name[] = "link_bench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  kora::Project project = LargestProject();
  const auto block =
      kora::BuildFrameBlock(project, kora::ImageTarget::Module, kora::FrameArea::Primary);
  if (!block) {
    state.SkipWithError("the project does not fit a FRAME block");
    return;
  }
  double wall = 0, cpuTime = 0, simCpu = 0;
  {
    // The simulator is this program's child: its CPU time comes in once it ends.
    const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
    double simWall = 0;
    {
      kora::test::SimProcess sim({"--baud", "38400"});
      const auto simStart = std::chrono::steady_clock::now();
      kora::CpuConnection cpu;
      cpu.devices[0] = sim.Device();
      cpu.makePort = [] { return kora::MakeLockingPort(kora::WaitMode::Blocking); };
      kora::RecordingPrompter prompter;
      kora::PromptedLine events(prompter);
      kora::TransferWatcher watcher;
      if (kora::ConnectCpu(cpu, events, nullptr).Failed()) {
        state.SkipWithError("cannot connect to kora-sim");
        return;
      }
      for (auto _ : state) {
        if (read &&
            kora::SendImage(cpu, events, watcher, 0, kora::DataKind::FrameData, *block).Failed()) {
          state.SkipWithError("the write failed");
          break;
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        bool ok = false;
        if (read) {
          kora::Project back;
          back.linkType = project.linkType;
          kora::Selection selection;
          ok = kora::ReceiveImage(cpu, events, watcher, back, selection, 0,
                                  kora::DataKind::FrameData)
                   .ok;
        } else {
          ok =
              !kora::SendImage(cpu, events, watcher, 0, kora::DataKind::FrameData, *block).Failed();
        }
        cpuTime = CpuSeconds() - cpuStart;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) state.SkipWithError(read ? "the read failed" : "the write failed");
        state.SetIterationTime(wall);
      }
      (void)kora::DisconnectCpu(cpu, events);
      simWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - simStart).count();
    }
    simCpu = (CpuSeconds(RUSAGE_CHILDREN) - childrenBefore) / simWall;
  }
  const double limit =
      (read ? ReadCharacters(block->size()) : LineCharacters(block->size())) * 10.0 / 38400.0;
  state.counters["block_bytes"] = static_cast<double>(block->size());
  state.counters["line_limit_s"] = limit;
  state.counters["wall_s"] = wall;
  state.counters["over_limit_pct"] = (wall / limit - 1.0) * 100.0;
  state.counters["cpu_s"] = cpuTime;
  state.counters["cpu_share_pct"] = cpuTime / wall * 100.0;
  // Over the simulator's whole life, the write before a read included.
  state.counters["sim_cpu_share_pct"] = simCpu * 100.0;
}
BENCHMARK(BM_LargestFrameBlock)
    ->ArgName("read")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
