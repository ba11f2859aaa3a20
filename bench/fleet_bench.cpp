// What keeping a module in its configuration costs on a line paced at 38400
// baud, for the largest project: the check of a module that differs and of
// one that is equal (kora verify --quick, as kora.fleet.config runs it),
// beside a plain kora write and kora read. Each run takes as long as the line
// needs, so this is a plain program that prints the wall times.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/support/project_builder.h"
#include "image/file_io.h"
#include "image/project_file.h"
#include "sim_process.h"

namespace {

struct Run {
  double seconds = 0;
  int exitCode = -1;
};

Run Kora(const std::vector<std::string>& arguments) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t kora = ::fork();
  if (kora == 0) {
    const std::string program = kora::test::BinDir() + "/kora";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(3);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(kora, &status, 0);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool Write(const std::string& path, kora::Project project) {
  kora::RecordingPrompter prompter;
  const auto bytes = kora::ProjectFileBytes(project, prompter);
  std::string error;
  return bytes && kora::WriteFileAtomically(path, *bytes, error);
}

// The intended project at a, and at b the same with one byte of one frame
// changed: the same length, another checksum.
bool WriteBoth(const kora::Project& intended, const std::string& a, const std::string& b) {
  kora::Project other = intended;
  for (auto& frame : other.groups[0].frames) {
    if (!frame) continue;
    frame->segments[0].data[0] ^= 0x01;
    break;
  }
  if (Write(a, intended) && Write(b, other)) return true;
  std::fprintf(stderr, "fleet_bench: cannot write the projects\n");
  return false;
}

void Print(const char* what, const Run& run) {
  std::printf("%-44s %7.2f s  (exit %d)\n", what, run.seconds, run.exitCode);
  std::fflush(stdout);
}

// --fleet: the same over 64 lines through ansible-playbook, for a project a
// little above 4 KiB, so that the line's time does not hide Ansible's.
int Fleet(const std::string& dir) {
  const std::string a = dir + "/intended.kor";
  const std::string b = dir + "/other.kor";
  if (!WriteBoth(kora::test::LargerThan4KiB(), a, b)) return 1;
  const std::string script = std::string(KORA_SOURCE_DIR) + "/bench/fleet_playbook.py";
  const std::string collections = std::string(KORA_SOURCE_DIR) + "/ansible";
  const std::string bin = kora::test::BinDir();
  ::execlp("python3", "python3", script.c_str(), bin.c_str(), collections.c_str(), a.c_str(),
           b.c_str(), static_cast<char*>(nullptr));
  std::perror("fleet_bench: python3");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = kora::test::TempDir();
  if (argc > 1 && std::string(argv[1]) == "--fleet") return Fleet(dir);
  const std::string a = dir + "/intended.kor";
  const std::string b = dir + "/other.kor";
  if (!WriteBoth(kora::test::LargestProject(kora::LinkType::Kora), a, b)) return 1;
  kora::test::SimProcess sim({"--baud", "38400"});
  const std::vector<std::string> line = {"--port", sim.Device(), "--slot", "0", "--what", "all"};
  const auto with = [&](std::vector<std::string> command, std::vector<std::string> tail) {
    command.insert(command.end(), line.begin(), line.end());
    command.insert(command.end(), tail.begin(), tail.end());
    return command;
  };

  const Run write = Kora(with({"write"}, {a}));
  Print("kora write (the module now equal)", write);
  const Run read = Kora(with({"read"}, {"-o", dir + "/read.kor"}));
  Print("kora read", read);
  const Run equal = Kora(with({"verify", "--quick"}, {a}));
  Print("check of an equal module (verify --quick)", equal);
  const Run differs = Kora(with({"verify", "--quick"}, {b}));
  Print("check of a differing module (verify --quick)", differs);
  const Run full = Kora(with({"verify"}, {b}));
  Print("the same without --quick (verify)", full);
  const Run rewrite = Kora(with({"write"}, {b}));
  Print("kora write of the differing project", rewrite);
  std::printf("\nconfig, equal module:     %7.2f s against kora read  %7.2f s (%+.1f %%)\n",
              equal.seconds, read.seconds, (equal.seconds / read.seconds - 1) * 100);
  const double config = differs.seconds + rewrite.seconds;
  std::printf("config, differing module: %7.2f s against kora write %7.2f s (%+.1f %%)\n", config,
              rewrite.seconds, (config / rewrite.seconds - 1) * 100);
  std::printf("  (without --quick:       %7.2f s, %+.1f %%)\n", full.seconds + rewrite.seconds,
              ((full.seconds + rewrite.seconds) / rewrite.seconds - 1) * 100);
  const bool ok = write.exitCode == 0 && read.exitCode == 0 && equal.exitCode == 0 &&
                  differs.exitCode == 1 && full.exitCode == 1 && rewrite.exitCode == 0;
  return ok ? 0 : 1;
}
