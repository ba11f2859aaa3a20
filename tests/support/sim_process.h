// Runs kora-sim on a pseudo-terminal for a test: started and stopped by its
// process id, its device read from the first line of its output.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "run_program.h"

namespace kora::test {

class SimProcess {
 public:
  // Starts kora-sim with the options (a request log is always kept) and
  // returns once it is ready.
  explicit SimProcess(std::vector<std::string> options = {});
  ~SimProcess() { Stop(); }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Empty when the simulator did not start.
  const std::string& Device() const { return device_; }
  const std::string& Dir() const { return dir_; }
  // Every request received so far, one per line, control characters named.
  std::vector<std::string> Requests() const;
  // Blocks until at least count requests have come or timeoutMs has passed;
  // true when they have.
  bool WaitForRequests(size_t count, int timeoutMs) const;
  // The same for any condition on the requests so far.
  bool WaitForRequestsWhere(const std::function<bool(const std::vector<std::string>&)>& done,
                            int timeoutMs) const;
  // Stops the simulator and waits for it; its exit status.
  int Stop();

 private:
  std::string dir_;
  std::string logPath_;
  std::string device_;
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
};

}  // namespace kora::test
