// A program run for a test or a benchmark while the test goes on: its
// standard output and error read line by line as they come, each wait
// bounded by a deadline.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kora::test {

class ChildProcess {
 public:
  // Runs command[0] (looked up on PATH) with the rest as its arguments.
  explicit ChildProcess(const std::vector<std::string>& command);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits until a line of standard output (out) or error (!out) satisfies
  // the test; false at the deadline or when the stream ends first.
  bool WaitForLine(bool out, const std::function<bool(const std::string&)>& found, int timeoutMs);
  // Waits for the program's end, reading the rest; its exit status, or -1 at
  // the deadline.
  int Wait(int timeoutMs);
  // Sends a signal.
  void Signal(int signal) const;
  const std::vector<std::string>& outLines() const { return lines_[0]; }
  const std::vector<std::string>& errLines() const { return lines_[1]; }

 private:
  // Reads what is there within the time; false when both streams ended.
  bool Pump(int timeoutMs);
  pid_t pid_ = -1;
  int fds_[2] = {-1, -1};
  std::string partial_[2];
  std::vector<std::string> lines_[2];
  size_t checked_[2] = {0, 0};
  int status_ = -1;
};

}  // namespace kora::test
