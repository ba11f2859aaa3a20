/*
 * Checks the project report as plain lines of text, without pages or a printer. One test builds a
 * project through ProjectBuilder, builds its images to learn the checksums, and compares the whole
 * report with a list written out by hand. The other starts from a default Project and looks at
 * single lines by index, so a line added near the top of the report shifts what it reads.
 */
#include "print/project_report.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "image/byte_order.h"
#include "image/module_image.h"
#include "project_builder.h"

namespace kora {
namespace {

using test::ProjectBuilder;

// A block's checksum word as a module holding the image reports it.
std::string Checksum(const Block& block, LinkType layout) {
  // Six characters and the terminating null need 7 bytes, so 8 hold the text.
  char text[8];
  // The flag passed to Get16 is true for Korax alone, so the same two bytes give a different word
  // under the other layout.
  std::snprintf(text, sizeof text, "0x%04X",
                Get16(block.data() + kChecksumOffset, layout == LinkType::Korax));
  return text;
}

TEST(ProjectReportTest, EveryParameterGroupFrameAndSegment) {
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
  project.filePath = "/srv/plants/plant.kor";
  // BuildImages works on a copy, so nothing it may write into its argument reaches the project
  // reported below.
  Project built = project;
  HeldImages images;
  ASSERT_TRUE(BuildImages(built, ImageTarget::Module, FrameArea::Primary, images).ok());
  // Values not set above, such as the TTL and the subnet mask, are the defaults. For REPLY, A[CR]
  // is the two bytes 41 0D, and skipping 3 makes 2 + 3 = 5. STATUS has two constant bytes and an
  // array of 0xFFFF, which is printed as variable, so no sum is given.
  const std::vector<std::string> expected = {
      "Kora Editor Project Report",
      "File : /srv/plants/plant.kor",
      "LINK : KORAX",
      "Date : 2027-01-02",
      "PARA checksum : " + Checksum(*images.paraImage, LinkType::Korax),
      "FRAME checksum : " + Checksum(*images.frameImage, LinkType::Korax) + " (primary frame area)",
      "",
      "Basic Parameters",
      "  IP Address : 192.168.0.10",
      "  Subnet Mask : 255.255.255.0",
      "  Gateway : 192.168.0.1",
      "  HS Station No : 7",
      "  Retry Limit : 2",
      "  Connection No : 3",
      "  TTL : 50",
      "  Connection Waiting Time-Out : 20 s",
      "  Disconnection Waiting Time-Out : 10 s",
      "  Rx Waiting Time-Out : 5 s",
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
      "    ASCII\t: A[CR]  (HEX 410D)",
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
      "",
      "Check Project : 1",
      "  a finding",
  };
  // The vectors are compared whole, so blank lines, indentation and order count as much as the
  // values.
  EXPECT_EQ(ProjectReport(project, {"2027-01-02", {"a finding"}}), expected);
}

TEST(ProjectReportTest, UnsavedKoraProjectAndUnknownMedia) {
  Project project;
  // No date and no findings are passed. Media is at index 17 here but at 18 in the full list
  // above, where a date line comes before it.
  const auto lines = ProjectReport(project);
  EXPECT_EQ(lines.at(1), "File : NONAME");
  EXPECT_EQ(lines.at(2), "LINK : KORA");
  EXPECT_EQ(lines.at(17), "  Media : 10B-2/5");
  EXPECT_EQ(lines.back(),
            "  FRAME : " + std::to_string(FrameBlockLength(project)) + " / 65535 bytes")
      << "no findings, no heading for them";
  // A media code without a name must still print, with its raw value in hex.
  project.parameters.media = 0x12;
  EXPECT_EQ(ProjectReport(project).at(17), "  Media : unknown (0x12)");
}

}  // namespace
}  // namespace kora
