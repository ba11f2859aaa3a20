// A test that cannot run for want of a tool that scripts/install-deps
// installs. It is skipped, and the program then ends with 77, which CTest
// reports as skipped rather than passed; under CI=true it fails instead, since
// there the tool should have been installed.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kora::test {

void NoteMissingTool(const std::string& why);
// The tools found missing, one a line; "" when none was.
const std::string& MissingTools();
bool RunByCi();
// RUN_ALL_TESTS, then 77 when it passed with a tool missing.
int RunAllTestsTellingSkips();

}  // namespace kora::test

#define KORA_SKIP_WITHOUT_TOOL(present, why)                                               \
  if (!(present)) {                                                                        \
    if (::kora::test::RunByCi()) FAIL() << (why) << " (scripts/install-deps installs it)"; \
    ::kora::test::NoteMissingTool(why);                                                    \
    GTEST_SKIP() << "SKIPPED: " << (why);                                                  \
  }
