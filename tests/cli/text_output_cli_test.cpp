// Names read from a file go into kora's text output escaped: a newline or a
// terminal escape in a name can neither forge a result line nor reach the
// terminal.
#include <gtest/gtest.h>

#include "project_builder.h"
#include "project_files.h"
#include "run_program.h"

namespace kora {
namespace {

TEST(TextOutput, NamesWithControlBytesAreShownEscaped) {
  const std::string dir = test::TempDir();
  const std::string project = test::WriteProject(dir,
                                                 test::ProjectBuilder()
                                                     .group("G\x1B[2J")
                                                     .receive("R\nok")
                                                     .constHex("01")
                                                     .send("S\r\x7F", true)
                                                     .constHex("06")
                                                     .build(),
                                                 "names.kor");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* line;  // a line the output holds
  } const cases[] = {
      {"match", {"match", project, "--hex", "01"}, "  G\\x1B[2J / R\\nok (Receive)\n"},
      {"check", {"check", project}, "Send frame \"S\\r\\x7F\" is for immediate response"},
      {"info", {"info", project}, "Group \"G\\x1B[2J\"\n"},
  };
  for (const Case& c : cases) {
    const test::RunResult run = test::RunKora(c.arguments);
    EXPECT_NE(run.out.find(c.line), std::string::npos) << c.name << "\n" << run.out << run.err;
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find('\x7F'), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find("\nok"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace kora
