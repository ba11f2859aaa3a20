// kora verify --quick against kora-sim: a module that differs is told from
// the first answer of its frame data, with the abort request; an equal one is
// read to the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "project_builder.h"
#include "project_files.h"
#include "sim_process.h"

namespace kora {
namespace {

// The argument is the HEX data of the CONST in every group's S1, so two plants built from
// different data differ in all four groups, the first one included.
Project Plant(const std::string& data) {
  test::ProjectBuilder builder;
  for (int g = 0; g < 4; ++g) {
    builder.group("G" + std::to_string(g));
    builder.send("S1", true).constHex(data).array(16);
    builder.receive("R1").immediateResponse("S1").constAscii("HELLO").skip(2);
  }
  return builder.build();
}

// Counts the requests that start with prefix: rfind with position 0 can match only at the very
// beginning.
size_t Count(const std::vector<std::string>& requests, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                           [&](const auto& r) { return r.rfind(prefix, 0) == 0; }));
}

TEST(QuickVerify, ADifferingModuleIsToldFromItsFirstFrameAnswer) {
  test::SimProcess sim;
  ASSERT_FALSE(sim.Device().empty());
  const std::string intended = test::WriteProject(sim.Dir(), Plant("01020304"), "intended.kor");
  const std::string other = test::WriteProject(sim.Dir(), Plant("01020305"), "other.kor");
  const std::vector<std::string> line = {"--port", sim.Device(), "--slot", "2", "--what", "all"};
  // Takes the command by value so that the shared options can be appended to it; the project file
  // has to come last.
  const auto run = [&](std::vector<std::string> command, const std::string& file) {
    command.insert(command.end(), line.begin(), line.end());
    command.push_back(file);
    return test::RunKora(command);
  };
  ASSERT_EQ(run({"write"}, intended).exitCode, 0);
  // The simulator's log keeps growing over all runs. The length noted here lets the erase below
  // drop the requests of the write and leave those of the verify alone.
  const size_t before = sim.Requests().size();

  const auto differs = run({"verify", "--quick"}, other);
  EXPECT_EQ(differs.exitCode, 1) << differs.err;
  EXPECT_NE(differs.out.find("frame data checksum: "), std::string::npos) << differs.out;
  std::vector<std::string> requests = sim.Requests();
  requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(Count(requests, "<STX>z40244"), 1u);  // one answer of frame data
  EXPECT_EQ(Count(requests, "<STX>z*0244"), 1u);  // then the abort request
  // The session is still closed in order after the abort, which the next verify relies on to
  // connect again.
  EXPECT_EQ(requests.back().rfind("<STX>yDFF", 0), 0u);

  const size_t checked = sim.Requests().size();
  const auto equal = run({"verify", "--quick"}, intended);
  EXPECT_EQ(equal.exitCode, 0) << equal.err;
  requests = sim.Requests();
  requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(checked));
  // An equal module gives no early verdict, so several answers are read and no abort is sent. This
  // run also shows that the earlier abort left the module readable.
  EXPECT_GT(Count(requests, "<STX>z40244"), 1u);
  EXPECT_EQ(Count(requests, "<STX>z*"), 0u);
}

}  // namespace
}  // namespace kora
