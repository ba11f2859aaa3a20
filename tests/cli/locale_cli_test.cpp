// kora speaks English in every session, the system's error texts included,
// so that one line never mixes two languages and scripts read it alike.
#include <gtest/gtest.h>

#include "run_program.h"

namespace kora {
namespace {

TEST(Locale, KoreanSessionGetsEnglishSystemErrors) {
  // The Korean locale, built here, so that the machine need not have it.
  const std::string dir = test::TempDir();
  const test::RunResult built = test::Run(
      {test::FindProgram("localedef"), "-i", "ko_KR", "-f", "UTF-8", dir + "/ko_KR.UTF-8"});
  ASSERT_EQ(built.exitCode, 0) << built.err << " (Debian: locales)";
  const std::vector<std::string> korean = {test::FindProgram("env"), "LOCPATH=" + dir,
                                           "LANG=ko_KR.UTF-8",       "LC_ALL=",
                                           "LC_MESSAGES=",           "LANGUAGE="};
  const auto run = [&](std::vector<std::string> command) {
    command.insert(command.begin(), korean.begin(), korean.end());
    return test::Run(command);
  };
  const std::string missing = dir + "/missing.kor";
  // The session really is Korean: the C library's own programs say so in Korean.
  const test::RunResult reference = run({test::FindProgram("cat"), missing});
  ASSERT_EQ(reference.err.find("No such file"), std::string::npos)
      << reference.err << " (Debian: libc-l10n)";

  const test::RunResult info = run({test::BinDir() + "/kora", "info", missing});
  EXPECT_EQ(info.exitCode, 2);
  EXPECT_EQ(info.err, "kora info: cannot read " + missing + ": No such file or directory\n");
}

}  // namespace
}  // namespace kora
