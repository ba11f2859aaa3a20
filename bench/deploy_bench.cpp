// kora deploy of the largest project to one kora-sim, then to eight (or
// --lines N), each paced at 38400 baud: the wall time of each run, kora's CPU
// time per target and the simulators' CPU share per line. One run takes as
// long as the line needs (about 45 s), so this is a plain program rather than
// a repeated benchmark. With --rfc2217 each simulator is reached through a
// ser2net of its own, over RFC 2217.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "../tests/support/project_builder.h"
#include "image/file_io.h"
#include "image/project_file.h"
#include "ser2net_process.h"
#include "sim_process.h"

namespace {

// Times a deploy by running kora as a child process, so that both its wall time and its CPU time
// can be measured from outside. main writes the project once, starts eight simulators and collects
// one port name for each, taken either from the simulator itself or from the ser2net in front of
// it. The plan lambda turns the first ports of that list into a plan file, and Deploy runs kora on
// it. Everything has to be running before the first Deploy, since its clock covers only the child.
struct Run {
  double wall = 0;
  double cpu = 0;
  int exitCode = -1;
};

Run Deploy(const std::string& plan) {
  const auto start = std::chrono::steady_clock::now();
  // The clock is already running here, so the wall time includes the fork, the exec and kora's own
  // start.
  const pid_t kora = ::fork();
  if (kora == 0) {
    const std::string program = kora::test::BinDir() + "/kora";
    // Only stdout is discarded, so kora's errors still reach the terminal. The child leaves
    // through _Exit, which does not flush stdio buffers copied from the parent.
    if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(3);
    ::execl(program.c_str(), program.c_str(), "deploy", plan.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // wait4 fills this for the one child it reaps, so the CPU time of the simulators and of this
  // program stays out of it.
  rusage usage{};
  ::wait4(kora, &status, 0, &usage);
  Run run;
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // User and system time together. Dividing by 1e6 keeps the fraction: 1 s 250000 us user and 0 s
  // 500000 us system give 1.75.
  run.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // A kora ended by a signal has no exit code and counts as -1, which fails the check at the end
  // of main.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

double ChildrenCpu() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char** argv) {
  bool network = false;
  size_t lines = 8;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--rfc2217") {
      network = true;
    } else if (option == "--lines" && i + 1 < argc) {
      lines = std::max<size_t>(1, std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "usage: deploy_bench [--rfc2217] [--lines N]\n");
      return 2;
    }
  }
  const std::string dir = kora::test::TempDir();
  kora::RecordingPrompter prompter;
  kora::Project project = kora::test::LargestProject(kora::LinkType::Kora);
  const auto bytes = kora::ProjectFileBytes(project, prompter);
  std::string error;
  if (!bytes || !kora::WriteFileAtomically(dir + "/plant.kor", *bytes, error)) {
    std::fprintf(stderr, "deploy_bench: cannot write the project: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::unique_ptr<kora::test::SimProcess>> sims;
  for (size_t i = 0; i < lines; ++i)
    sims.push_back(
        std::make_unique<kora::test::SimProcess>(std::vector<std::string>{"--baud", "38400"}));
  std::vector<std::unique_ptr<kora::test::Ser2net>> servers;
  std::vector<std::string> ports;
  for (auto& sim : sims) {
    if (network) {
      servers.push_back(std::make_unique<kora::test::Ser2net>(sim->Dir(), sim->Device()));
      if (!servers.back()->Ready()) {
        std::fprintf(stderr, "deploy_bench: ser2net did not start (%s/ser2net.log)\n",
                     sim->Dir().c_str());
        return 1;
      }
      ports.push_back(servers.back()->Rfc2217());
    } else {
      ports.push_back(sim->Device());
    }
  }
  const auto plan = [&](size_t count) {
    std::string text = "{\"targets\": [";
    for (size_t i = 0; i < count; ++i) {
      text += std::string(i ? "," : "") + "{\"port\": \"" + ports[i] +
              "\", \"slot\": 0, \"what\": \"all\", \"project\": \"plant.kor\"}";
    }
    const std::string path = dir + "/plan" + std::to_string(count) + ".json";
    std::ofstream(path) << text << "]}\n";
    return path;
  };
  const double childrenBefore = ChildrenCpu();
  const Run one = Deploy(plan(1));
  const Run many = Deploy(plan(lines));
  // The simulators are this program's children too: their CPU time comes in
  // as they end. Idle, they cost nothing; the share is over the runs' lines.
  servers.clear();
  sims.clear();
  const double simCpu = ChildrenCpu() - childrenBefore - one.cpu - many.cpu;
  std::printf("one target:    %.2f s wall, %.3f s CPU (%.2f %% of the wall time), exit %d\n",
              one.wall, one.cpu, 100 * one.cpu / one.wall, one.exitCode);
  std::printf(
      "%zu targets: %.2f s wall (%.3f times one), %.3f s CPU, %.2f %% CPU per "
      "target, exit %d\n",
      lines, many.wall, many.wall / one.wall, many.cpu, 100 * many.cpu / many.wall / lines,
      many.exitCode);
  std::printf(
      "simulators (with --rfc2217, ser2net too): %.3f s CPU, %.2f %% of a core per paced line\n",
      simCpu, 100 * simCpu / (one.wall + many.wall * static_cast<double>(lines)));
  return one.exitCode == 0 && many.exitCode == 0 ? 0 : 1;
}
