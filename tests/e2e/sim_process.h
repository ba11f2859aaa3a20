// Runs kora-sim on a pseudo-terminal for a test: started and stopped by its
// process id, its device read from the first line of its output.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kora::test {

inline std::string BinDir() {
  const char* dir = std::getenv("KORA_BIN_DIR");
  return dir ? dir : "build/bin";
}

inline std::string TempDir() {
  char pattern[] = "/tmp/kora-e2e-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

class SimProcess {
 public:
  // Starts kora-sim with the options (a request log is always kept).
  explicit SimProcess(std::vector<std::string> options = {}) : dir_(TempDir()) {
    logPath_ = dir_ + "/requests.log";
    std::vector<std::string> argv = {BinDir() + "/kora-sim", "--log", logPath_};
    argv.insert(argv.end(), options.begin(), options.end());
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The first line is the device; reading it blocks until the simulator is ready.
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') device_ += c;
    out_ = out[0];
  }
  ~SimProcess() { Stop(); }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& Device() const { return device_; }
  const std::string& Dir() const { return dir_; }
  // Every request received so far, one per line, control characters named.
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::ifstream log(logPath_);
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }
  // Stops the simulator and waits for it; its exit status.
  int Stop() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  std::string dir_;
  std::string logPath_;
  std::string device_;
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
};

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program to its end and gathers what it printed.
inline RunResult Run(const std::vector<std::string>& command) {
  RunResult result;
  const std::string dir = TempDir();
  const std::string outPath = dir + "/out", errPath = dir + "/err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<std::string> argv = command;
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  return result;
}

}  // namespace kora::test
