/*
 * Forks a program with its output and error on two pipes, index 0 for output and 1 for error
 * throughout. Pump is the one place that reads them: it cuts what comes into lines_ and closes a
 * stream at its end. WaitForLine and Wait call it in a loop against a steady-clock deadline.
 * status_ stays negative until Wait has reaped the child, and Signal and the destructor go by
 * that.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace kora::test {

ChildProcess::ChildProcess(const std::vector<std::string>& command) {
  int out[2], err[2];
  // Close-on-exec drops the child's spare pipe ends at exec, while the dup2 copies on 1 and 2 stay
  // open.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  fds_[0] = out[0];
  fds_[1] = err[0];
}

ChildProcess::~ChildProcess() {
  // Once Wait has reaped the child its pid may belong to another process, so neither kill nor
  // waitpid may run again.
  if (pid_ > 0 && status_ < 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : fds_) {
    if (fd >= 0) ::close(fd);
  }
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0 && status_ < 0) ::kill(pid_, signal);
}

bool ChildProcess::Pump(int timeoutMs) {
  pollfd fds[2];
  nfds_t count = 0;
  int which[2];
  for (int i = 0; i < 2; ++i) {
    if (fds_[i] < 0) continue;
    fds[count] = {fds_[i], POLLIN, 0};
    // Maps a poll slot back to its stream: with output closed, slot 0 is error and which[0] is 1.
    which[count++] = i;
  }
  if (count == 0) return false;
  // A timeout also returns true, since the streams are still open; callers check the deadline
  // themselves.
  if (::poll(fds, count, timeoutMs) <= 0) return true;
  for (nfds_t k = 0; k < count; ++k) {
    if (!fds[k].revents) continue;
    const int i = which[k];
    char buffer[65536];
    const ssize_t got = ::read(fds_[i], buffer, sizeof buffer);
    if (got <= 0) {
      ::close(fds_[i]);
      fds_[i] = -1;
      // A last line without a newline still counts as a line.
      if (!partial_[i].empty()) lines_[i].push_back(std::move(partial_[i]));
      partial_[i].clear();
      continue;
    }
    partial_[i].append(buffer, static_cast<size_t>(got));
    size_t start = 0;
    // "a\nb\nc" gives the lines a and b; c stays in partial_ for the next read.
    for (size_t end; (end = partial_[i].find('\n', start)) != std::string::npos; start = end + 1) {
      lines_[i].push_back(partial_[i].substr(start, end - start));
    }
    partial_[i].erase(0, start);
  }
  return true;
}

bool ChildProcess::WaitForLine(bool out, const std::function<bool(const std::string&)>& found,
                               int timeoutMs) {
  const int i = out ? 0 : 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // checked_ outlasts the call, so a later wait starts after the last line tested, matched or
    // not.
    for (; checked_[i] < lines_[i].size(); ++checked_[i]) {
      if (found(lines_[i][checked_[i]])) {
        ++checked_[i];
        return true;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0 || fds_[i] < 0) return false;
    if (!Pump(static_cast<int>(left))) return false;
  }
}

int ChildProcess::Wait(int timeoutMs) {
  if (status_ >= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (fds_[0] >= 0 || fds_[1] >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return -1;
    Pump(static_cast<int>(left));
  }
  // Both streams have ended: the end of the program itself is told by a pidfd.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd >= 0) {
    pollfd fd{pidfd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    ::poll(&fd, 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
    ::close(pidfd);
  }
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return -1;
  // A signal's death is told as a shell does: SIGKILL, 9, gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

}  // namespace kora::test
