/*
 * Checks ProjectReport, which lists a whole project as lines of text: heading, parameters, groups
 * with their frames and segments, and last the image sizes. One test compares a full report line
 * by line, the other looks at single lines of an empty project.
 */
#include "print/project_report.h"

#include <gtest/gtest.h>

#include "image/module_image.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

TEST(ProjectReportTest, EveryParameterGroupFrameAndSegment) {
  // Parameters not set here keep their start values, so the report shows TTL 50 and Retry Limit 2.
  BasicParameters parameters;
  parameters.ipAddress = {192, 168, 0, 10};
  parameters.gateway = {192, 168, 0, 1};
  parameters.hsStationNo = 7;
  parameters.media = 4;
  Project project = ProjectBuilder()
                        .korax()
                        .parameters(parameters)
                        .group("PUMPS", kAsciiConversionSet)
                        .receive("STATUS")
                        .immediateResponse("REPLY")
                        .area("%MW10")
                        .constHex("0D0A")
                        .array(0xFFFF)
                        .send("REPLY", true)
                        .area("%MB100")
                        .constAscii("A[CR]")
                        .skip(3)
                        .group("VALVES")
                        .build();
  project.fileName = "plant.kor";
  // REPLY has two constant bytes, A and [CR], and a skip of 3, so both its summary and its size
  // line must say 5. STATUS has a variable array and therefore no fixed total. VALVES shows No
  // frames and gets no line among the sizes. The FRAME length is taken from FrameBlockLength,
  // which ties the report to the image code.
  const std::vector<std::string> expected = {
      "Kora Editor Project Report",
      "File : plant.kor",
      "LINK : KORAX",
      "",
      "Basic Parameters",
      "  IP Address : 192.168.0.10",
      "  Subnet Mask : 255.255.255.0",
      "  Gateway : 192.168.0.1",
      "  HS Station No : 7",
      "  Retry Limit : 2",
      "  Connection No : 3",
      "  TTL : 50",
      "  Connection Waiting Time-Out : 20",
      "  Disconnection Waiting Time-Out : 10",
      "  Rx Waiting Time-Out : 5",
      "  Media : 100M/FULL",
      "",
      "Groups : 2",
      "",
      "Group PUMPS",
      "  ASCII Conversion : set",
      "  Frame Information[00:STATUS]",
      "    Receive, FFFF ,Immediate Response:REPLY, Receiving Area:%MW10",
      "    HEX\t: 0D0A",
      "    ARRAY\t: FFFF",
      "  Frame Information[01:REPLY]",
      "    Send, 5byte, Immediate Response Sending, Sending Area:%MB100",
      "    ASCII\t: A[CR]",
      "    SKIP\t: 3 byte",
      "",
      "Group VALVES",
      "  ASCII Conversion : none",
      "  No frames",
      "",
      "Image Size",
      "  PARA : 64 bytes",
      "  FRAME : " + std::to_string(FrameBlockLength(project)) + " / 65535 bytes",
      "  PUMPS 00:STATUS : 2 + variable = variable",
      "  PUMPS 01:REPLY : 2 + 3 = 5 bytes",
  };
  EXPECT_EQ(ProjectReport(project), expected);
}

// The heading and parameter lines come in a fixed order, so their indexes hold for any project
// here: File is 1, LINK is 2 and Media, the last parameter, is 15.
TEST(ProjectReportTest, UnsavedKoraProjectAndUnknownMedia) {
  Project project;
  const auto lines = ProjectReport(project);
  EXPECT_EQ(lines.at(1), "File : NONAME");
  EXPECT_EQ(lines.at(2), "LINK : KORA");
  EXPECT_EQ(lines.at(15), "  Media : 10B-2/5");
  // A media code without a name is printed in hex and doesn't fail the report.
  project.parameters.media = 0x12;
  EXPECT_EQ(ProjectReport(project).at(15), "  Media : unknown (0x12)");
}

}  // namespace
}  // namespace kora
