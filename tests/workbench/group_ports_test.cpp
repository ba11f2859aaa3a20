// Group ports: the option's form, the side file beside the project, and a
// message on a group's port tried against that group's frames only.
#include "workbench/group_ports.h"

#include <gtest/gtest.h>

#include <fstream>

#include "project_builder.h"
#include "run_program.h"

namespace kora {
namespace {

using test::Hex;
using test::ProjectBuilder;

TEST(GroupPorts, ParsesTheOptionsForm) {
  struct Case {
    const char* text;
    bool valid;
    // Compared only for valid rows; the refused ones leave it empty.
    const char* back;  // GroupPortText of the result
  } cases[] = {
      {"SCALE=udp:5000", true, "SCALE=udp:5000"},
      {"BAR CODE=tcp:502,10.0.0.7", true, "BAR CODE=tcp:502,10.0.0.7"},
      {"A=B=udp:1", true, "A=B=udp:1"},  // a name may hold "="
      {"V6=tcp:9,2001:db8::1", true, "V6=tcp:9,2001:db8::1"},
      {"SCALE=udp:0", false, ""},
      {"SCALE=udp:65536", false, ""},
      {"SCALE=sctp:5", false, ""},
      {"SCALE=udp:", false, ""},
      {"=udp:5", false, ""},
      {"udp:5000", false, ""},
      {"SCALE=tcp:502,10.0.0", false, ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<GroupPort> port = ParseGroupPort(c.text, error);
    EXPECT_EQ(port.has_value(), c.valid) << c.text;
    if (port) {
      EXPECT_EQ(GroupPortText(*port), c.back);
    } else {
      // A refused text must also say why.
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

TEST(GroupPorts, TheSideFileKeepsThemAndNamesABadLine) {
  const std::string dir = test::TempDir();
  const std::string path = GroupPortsPath(dir + "/plant.kor");
  std::vector<GroupPort> ports;
  std::string error;
  // A project without a side file is the normal case: reading succeeds and leaves the list empty.
  ASSERT_TRUE(ReadGroupPorts(path, ports, error)) << "no file holds none";
  EXPECT_TRUE(ports.empty());
  std::vector<GroupPort> written;
  for (const char* text : {"SCALE=udp:5000", "BAR=tcp:502,10.0.0.7"}) {
    // Dereferenced without a check, so these texts must be ones the parser accepts.
    written.push_back(*ParseGroupPort(text, error));
  }
  ASSERT_TRUE(WriteGroupPorts(path, written, error)) << error;
  ASSERT_TRUE(ReadGroupPorts(path, ports, error)) << error;
  EXPECT_EQ(ports, written);
  ASSERT_TRUE(WriteGroupPorts(path, {}, error)) << error;
  EXPECT_FALSE(std::ifstream(path).good()) << "none left: the file is removed";

  // The unnamed stream is destroyed at the end of this statement, which writes and closes the file
  // before the read below. A named stream would have to be closed first.
  std::ofstream(path) << "# ports\n\nSCALE=udp:5000  # the scale\nSCALE=udp:x\n";
  EXPECT_FALSE(ReadGroupPorts(path, ports, error));
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

TEST(GroupPorts, AMessageOnAGroupsPortTriesThatGroupOnly) {
  // BAR takes any message of 3 bytes or more; SCALE's frame wants 4.
  const Project project = ProjectBuilder()
                              .group("BAR")
                              .receive("ANY")
                              .array(kVariableSize)
                              .group("SCALE")
                              .receive("WEIGHT")
                              .constAscii("W")
                              .array(3)
                              .build();
  std::string error;
  const RoutedMatcher matcher(
      project, {},
      {*ParseGroupPort("SCALE=udp:5000", error), *ParseGroupPort("BAR=udp:6000,10.0.0.9", error)});
  const auto frames = [&](uint16_t from, uint16_t to, std::array<uint8_t, 4> peer,
                          const char* text) {
    CapturedMessage message;
    message.sourcePort = from;
    message.destinationPort = to;
    std::copy(peer.begin(), peer.end(), message.source.begin());
    // The span passed to Match only refers to these bytes, so they need a variable that outlives
    // the call.
    const std::string bytes = text;
    MatchResult result;
    matcher.Match(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &message,
                  result);
    std::string names;
    // Each name is followed by a blank, hence the blank at the end of the expected strings.
    for (const FrameMatch& match : result.matches) names += match.frame->groupName + " ";
    return names;
  };
  // BAR's frame would take these 3 bytes, so an empty result shows that only SCALE's frame, which
  // needs 4, was tried.
  EXPECT_EQ(frames(40000, 5000, {10, 0, 0, 1}, "W12"), "") << "too short, and BAR not tried";
  EXPECT_EQ(frames(5000, 40000, {10, 0, 0, 1}, "W123"), "SCALE ") << "from the port as well";
  EXPECT_EQ(frames(40000, 6000, {10, 0, 0, 9}, "W123"), "BAR ");
  // The port is BAR's but the partner is not, so the entry does not apply and the frames of all
  // groups are tried, as for port 7000 below.
  EXPECT_EQ(frames(40000, 6000, {10, 0, 0, 8}, "W123"), "BAR SCALE ") << "another partner";
  EXPECT_EQ(frames(40000, 7000, {10, 0, 0, 1}, "W123"), "BAR SCALE ");
  EXPECT_EQ(UnknownGroup(project, {*ParseGroupPort("NONE=udp:1", error)})->group, "NONE");
}

}  // namespace
}  // namespace kora
