/*
 * Gathers the reasons for skipped tests in one string, which decides the program's exit code after
 * the run.
 */
#include "missing_tool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kora::test {

namespace {

std::string& Missing() {
  static std::string missing;
  return missing;
}

}  // namespace

void NoteMissingTool(const std::string& why) {
  if (Missing().find(why + "\n") == std::string::npos) Missing() += why + "\n";
}

const std::string& MissingTools() {
  return Missing();
}

bool RunByCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

int RunAllTestsTellingSkips() {
  const int result = RUN_ALL_TESTS();
  // A failed run keeps its own code, so that a skip never hides a failure.
  if (result != 0 || Missing().empty()) return result;
  std::printf("SKIPPED: %s", Missing().c_str());
  return 77;
}

}  // namespace kora::test
