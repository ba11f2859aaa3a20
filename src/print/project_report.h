// The project as lines of text: what the print job and kora report put on
// paper, in the words of the frame information view.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace kora {

// Lines that a page break does not part: a frame, a group's heading with its
// first frame, the basic parameters. A block longer than a page goes on over
// the next under its first line again.
struct ReportBlock {
  std::vector<std::string> lines;
  // The heading of the section (a group, the image size, the findings) that
  // the block belongs to: a page that goes on with the section names it again.
  std::string heading;
  // Where the block holds a frame's caption, which a page that goes on with
  // the frame repeats; none: -1.
  int caption = -1;
};

// What the report holds beside the project: the date and what the project
// check finds, which the callers above the print layer supply.
struct ReportExtras {
  std::string date;
  std::vector<std::string> findings;
};

// A segment line keeps its tab between label and value. The header names the
// file with its whole path, the link type, the date when given, and each
// block's checksum as the module image carries it.
std::vector<ReportBlock> ReportBlocks(const Project& project, const ReportExtras& extras = {});
// The lines of every block, without line ends.
std::vector<std::string> ProjectReport(const Project& project, const ReportExtras& extras = {});
// Today as the report's header gives it: "2026-12-23".
std::string ReportDate();
// The foot of each printed page: "Page 2 of 5".
std::string PageFooter(int page, int pages);
// "%1 (continued)": a heading or caption repeated on the page where it goes on.
std::string ContinuedText(const std::string& heading);

}  // namespace kora
