#include "link/trace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "online/line_messages.h"

namespace kora {
namespace {

// The run's trace is opened once a process, so each case runs in a child of
// its own, which ends with 0 when the editor would have told what it should.
int ToldInARun(const std::string& path, const std::string& expected) {
  ::setenv("KORA_TRACE", path.c_str(), 1);
  RecordingPrompter prompter;
  if (LinkTrace* trace = EnvironmentTrace()) trace->Note("close /dev/ttyUSB0");
  ReportEnvironmentTraceProblem(prompter);
  ReportEnvironmentTraceProblem(prompter);  // told once a run
  if (expected.empty()) return prompter.shown.empty() ? 0 : 1;
  return prompter.shown.size() == 1 &&
                 prompter.shown[0] == Message{MessageIcon::Warning, "Trace", expected}
             ? 0
             : 1;
}

TEST(EnvironmentTrace, ATraceThatCannotBeWrittenIsToldOnce) {
  const std::string kept = ::testing::TempDir() + "/kora-trace.txt";
  std::remove(kept.c_str());
  // Opening a FIFO that nobody reads for writing would wait for ever.
  const std::string fifo = ::testing::TempDir() + "/kora-trace-fifo-" + std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string told;
  } const cases[] = {
      {"/dev/full", "cannot write /dev/full: No space left on device; tracing stopped"},
      {"/nonexistent/trace.txt",
       "cannot write /nonexistent/trace.txt: No such file or directory; tracing stopped"},
      {fifo, "cannot write " + fifo + ": a FIFO that no process reads; tracing stopped"},
      {"/", "cannot write /: Is a directory; tracing stopped"},
      {kept, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(std::exit(ToldInARun(c.path, c.told)), ::testing::ExitedWithCode(0), "") << c.path;
  }
  ::unlink(fifo.c_str());
  std::ifstream trace(kept);
  std::string header, note;
  std::getline(trace, header);
  std::getline(trace, note);
  EXPECT_NE(header.find(" == "), std::string::npos) << header;
  EXPECT_NE(note.find(" -- close /dev/ttyUSB0"), std::string::npos) << note;
}

}  // namespace
}  // namespace kora
