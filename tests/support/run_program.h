// Runs the built programs as a user would: to their end, with what they
// printed gathered.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace kora::test {

// Where the built programs are: KORA_BIN_DIR, else build/bin.
std::string BinDir();
// A new empty directory of its own under /tmp.
std::string TempDir();

struct RunResult {
  int exitCode = -1;  // -1 when the program did not end by itself
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string workingDir;  // none: the test's own
  rlim_t fileLimit = 0;    // when not 0, the largest file it may write (SIGXFSZ ignored, so
                           // a longer write fails as on a full disk)
  std::string outPath;     // when given, stdout goes there and RunResult::out stays empty
  std::string inPath;      // when given, stdin comes from there
};

// Runs command[0] with the rest as its arguments (bytes, not necessarily UTF-8).
RunResult Run(const std::vector<std::string>& command, const RunOptions& options = {});
// The program of that name on PATH, or "" when there is none.
std::string FindProgram(const std::string& name);
// Runs the built kora with these arguments.
RunResult RunKora(const std::vector<std::string>& arguments, const RunOptions& options = {});

}  // namespace kora::test
