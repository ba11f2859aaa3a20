/*
 * Starts the simulator in a forked child, takes the device name from a pipe on its stdout and
 * learns of requests from its log file. The waiting methods read the whole log again through
 * Requests() and sleep on inotify between readings. Stop() ends the child, collects its status and
 * closes the pipe.
 */
#include "sim_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace kora::test {

SimProcess::SimProcess(std::vector<std::string> options) : dir_(TempDir()) {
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
  // Kept open until Stop(), since with no reader left a later write by the simulator to its stdout
  // would raise SIGPIPE.
  out_ = out[0];
}

std::vector<std::string> SimProcess::Requests() const {
  std::vector<std::string> lines;
  std::ifstream log(logPath_);
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

bool SimProcess::WaitForRequests(size_t count, int timeoutMs) const {
  return WaitForRequestsWhere(
      [count](const std::vector<std::string>& requests) { return requests.size() >= count; },
      timeoutMs);
}

bool SimProcess::WaitForRequestsWhere(
    const std::function<bool(const std::vector<std::string>&)>& done, int timeoutMs) const {
  // The simulator flushes its log after every request, so each one is a
  // change to the directory's log file.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ::inotify_add_watch(watch, dir_.c_str(), IN_MODIFY | IN_CREATE);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool arrived = false;
  // The watch is already in place when the log is first read, so a request that arrives between
  // this check and the poll leaves an event waiting and is not missed.
  while (!(arrived = done(Requests()))) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        giveUp - std::chrono::steady_clock::now());
    pollfd change{watch, POLLIN, 0};
    // A poll that times out does not leave the loop here: the condition is tested once more before
    // the elapsed time ends it.
    if (left.count() <= 0 || ::poll(&change, 1, static_cast<int>(left.count())) < 0) break;
    alignas(inotify_event) char events[4096];
    // The events are read only to empty the queue; otherwise the next poll would return at once.
    if (change.revents) (void)!::read(watch, events, sizeof events);
  }
  ::close(watch);
  return arrived;
}

int SimProcess::Stop() {
  // A repeated call, such as the destructor's after an explicit Stop(), returns the status kept
  // from the first.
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

}  // namespace kora::test
