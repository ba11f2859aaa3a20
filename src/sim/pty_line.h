// kora-sim's side of a pseudo-terminal: the editor opens the slave device as
// if it were the serial port; the simulator reads and answers on the master.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "sim/cpu_simulator.h"

namespace kora::sim {

struct PtyOptions {
  std::string linkPath;      // a symlink to the slave device; empty: none
  int baudRate = 0;          // paces both directions at 10 bits per character; 0: no pacing
  std::string logPath;       // every request received, one per line; empty: none
  std::string speedLogPath;  // the line speed at each request that finds it changed
};

class PtyLine {
 public:
  PtyLine() = default;
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // Opens the pseudo-terminal in raw mode and makes the link; false with a reason.
  bool Open(const PtyOptions& options, std::string& error);
  const std::string& SlavePath() const { return slavePath_; }
  // Answers requests until SIGTERM or SIGINT arrives; returns the exit status.
  int Run(LineReader& reader);

 private:
  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;  // kept open so that the master never sees a hang-up
  std::string slavePath_;
};

}  // namespace kora::sim
