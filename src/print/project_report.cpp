/*
 * Turns a project into the report's text, as blocks of lines that the page layout tries to keep
 * together. ReportBlocks sets the order: header, checksums, parameters, groups with their frames,
 * image sizes and last the findings, with blocks of one empty line as spacers between them. A
 * block's heading and caption do not add text here; they tell the layout what to repeat when a
 * section or frame goes on over a page break. ProjectReport flattens the same blocks, so the plain
 * lines and the printed pages share one source.
 */
#include "print/project_report.h"

#include <QDate>
#include <QFileInfo>
#include <cstdio>

#include "image/byte_order.h"
#include "image/module_image.h"
#include "model/frame_info.h"
#include "model/i18n.h"
#include "model/project_texts.h"
#include "model/segment_codec.h"

namespace kora {

namespace {

void SplitLines(const std::string& text, const std::string& indent,
                std::vector<std::string>& lines) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(indent + text.substr(start, end - start));
    start = end + 2;
  }
}

// Two digits at least, so slot 3 reads "03" and the slots line up.
std::string SlotText(int slot) {
  char place[8];
  std::snprintf(place, sizeof place, "%02d", slot);
  return place;
}

// The path wins over the bare name, and a relative one is resolved against the current directory;
// a project with neither is shown as NONAME.
std::string FileText(const Project& project) {
  if (!project.filePath.empty()) {
    return QFileInfo(QString::fromStdString(project.filePath)).absoluteFilePath().toStdString();
  }
  return project.fileName.empty() ? Translate("ProjectTexts", "NONAME") : project.fileName;
}

// The checksum word of a block's header, as a module holding it reports it.
std::string ChecksumText(const Block& block, LinkType layout) {
  // The link type picks the byte order in which the header's word is read.
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X",
                Get16(block.data() + kChecksumOffset, layout == LinkType::Korax));
  return text;
}

// The PARA and FRAME checksums of the image that Write sends for the primary
// frame area.
void ChecksumLines(const Project& project, std::vector<std::string>& lines) {
  // BuildImages gets a copy, so nothing it does to its argument can reach the caller's project.
  Project copy = project;
  HeldImages images;
  const bool built = BuildImages(copy, ImageTarget::Module, FrameArea::Primary, images).ok();
  // When the build stops before it has a PARA image, the block is built on its own, so the PARA
  // line has a checksum even when the FRAME line has none.
  const Block para = images.paraImage ? *images.paraImage : BuildParaBlock(project);
  lines.push_back(
      Fill(Translate("Report", "PARA checksum : %1"), {ChecksumText(para, project.linkType)}));
  lines.push_back(built && images.frameImage
                      ? Fill(Translate("Report", "FRAME checksum : %1 (primary frame area)"),
                             {ChecksumText(*images.frameImage, project.linkType)})
                      : Translate("Report", "FRAME checksum : none, the frames exceed the module"));
}

// A CONST segment shown in the ASCII form gives its bytes too, since the
// notation hides what a control code or a blank stands for.
std::string ReportSegmentLine(const Segment& segment) {
  const std::string line = SegmentLine(segment);
  if (segment.type != SegmentType::Const ||
      segment.format == static_cast<uint16_t>(DataFormat::Hex)) {
    return line;
  }
  // The smaller of the two keeps the read within the segment's data when its size field says more
  // than a CONST holds.
  const int count = std::min<int>(segment.size, kConstDataBytes);
  return Fill(Translate("Report", "%1  (HEX %2)"),
              {line, BytesToHexText(segment.data.data(), count)});
}

// The caption has to stay the first line: ReportBlocks derives the block's caption index from
// that.
std::vector<std::string> FrameLines(const Frame& frame, int slot) {
  const FrameInfoText info = DescribeFrame(frame, slot);
  std::vector<std::string> lines = {"  " + info.caption, "    " + info.summary};
  for (const Segment& segment : frame.segments) {
    if (segment.type != SegmentType::None) lines.push_back("    " + ReportSegmentLine(segment));
  }
  return lines;
}

}  // namespace

std::string ReportDate() {
  // The ISO form does not change with the user's locale.
  return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

std::string PageFooter(int page, int pages) {
  return Fill(Translate("Report", "Page %1 of %2"), {std::to_string(page), std::to_string(pages)});
}

std::string ContinuedText(const std::string& heading) {
  return Fill(Translate("Report", "%1 (continued)"), {heading});
}

std::vector<ReportBlock> ReportBlocks(const Project& project, const ReportExtras& extras) {
  std::vector<ReportBlock> blocks;
  // Each call makes a block of its own, so a page break may fall between two such lines.
  const auto line = [&blocks](std::string text) { blocks.push_back({{std::move(text)}}); };
  line(Translate("Report", "Kora Editor Project Report"));
  line(Fill(Translate("Report", "File : %1"), {FileText(project)}));
  line(LinkLabelText(project.linkType));
  // A caller that leaves the date empty gets a report that does not change from day to day.
  if (!extras.date.empty()) line(Fill(Translate("Report", "Date : %1"), {extras.date}));
  {
    // One block for both lines keeps the two checksums on the same page.
    ReportBlock checksums;
    ChecksumLines(project, checksums.lines);
    blocks.push_back(std::move(checksums));
  }
  // A spacer: LayOutPages drops it at the top of a page, where no gap is needed.
  line("");
  ReportBlock parameters{{Translate("Report", "Basic Parameters")}};
  for (const auto& [label, text] : ParameterTexts(project, true)) {
    parameters.lines.push_back("  " + label + " : " + text);
  }
  blocks.push_back(std::move(parameters));
  line("");
  line(Fill(Translate("Report", "Groups : %1"), {std::to_string(project.groups.size())}));
  for (const Group& group : project.groups) {
    line("");
    // The same string is the block's first line and its heading; LayOutPages compares the two so
    // as not to print "(continued)" above the real heading.
    const std::string heading = Fill(Translate("Report", "Group %1"), {TextOf(group.name)});
    // The heading stays with the group's first frame.
    ReportBlock first{
        {heading, "  " + (group.asciiConversion == kAsciiConversionSet
                              ? Translate("ProjectTexts", "ASCII Conversion : set")
                              : Translate("ProjectTexts", "ASCII Conversion : none"))},
        heading};
    bool anyFrame = false;
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame) continue;
      std::vector<std::string> lines = FrameLines(*frame, slot);
      if (!anyFrame) {
        // Read before the insert: with the heading at 0 and the conversion line at 1, the first
        // frame's caption lands at 2.
        first.caption = static_cast<int>(first.lines.size());
        first.lines.insert(first.lines.end(), lines.begin(), lines.end());
        blocks.push_back(std::move(first));
      } else {
        // Later frames stand alone with the caption at 0, and carry the group's heading for a page
        // that opens with them.
        blocks.push_back({std::move(lines), heading, 0});
      }
      anyFrame = true;
    }
    // A group without frames still appears, and first has not been moved from in this case.
    if (!anyFrame) {
      first.lines.push_back("  " + Translate("Report", "No frames"));
      blocks.push_back(std::move(first));
    }
  }
  // What the module image takes: each block, and the data bytes of each frame.
  line("");
  const std::string imageHeading = Translate("Report", "Image Size");
  blocks.push_back(
      {{imageHeading,
        "  " + Fill(Translate("Report", "PARA : %1 bytes"), {std::to_string(kParaBlockSize)}),
        "  " +
            Fill(Translate("Report", "FRAME : %1 / %2 bytes"),
                 {std::to_string(FrameBlockLength(project)), std::to_string(kMaxFrameBlockSize)})},
       imageHeading});
  // A second pass in the same order of groups and slots, one block for each frame, so the list can
  // break between any two frames and go on under its heading.
  for (const Group& group : project.groups) {
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame) continue;
      // An empty sum stands for a frame without data bytes and is shown as "0 bytes".
      const std::string sum = FrameSizeSum(*frame);
      blocks.push_back(
          {{"  " + Fill(Translate("Report", "%1 %2:%3 : %4"),
                        {TextOf(group.name), SlotText(slot), TextOf(frame->name),
                         sum.empty() ? Fill(Translate("FrameInfo", "%1 bytes"), {"0"}) : sum})},
           imageHeading});
    }
  }
  if (!extras.findings.empty()) {
    line("");
    const std::string findingsHeading =
        Fill(Translate("Report", "Check Project : %1"), {std::to_string(extras.findings.size())});
    for (size_t i = 0; i < extras.findings.size(); ++i) {
      ReportBlock finding{{"  " + extras.findings[i]}, findingsHeading};
      // The heading joins the first finding's block, so it cannot be left alone at the foot of a
      // page; the other findings only refer to it.
      if (i == 0) finding.lines.insert(finding.lines.begin(), findingsHeading);
      blocks.push_back(std::move(finding));
    }
  }
  return blocks;
}

std::vector<std::string> ProjectReport(const Project& project, const ReportExtras& extras) {
  std::vector<std::string> lines;
  // The blocks are a temporary that lives as long as the loop, so their strings can be moved out.
  // Page footers and repeated headings do not occur here, since the layout adds them.
  for (ReportBlock& block : ReportBlocks(project, extras)) {
    for (std::string& text : block.lines) lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace kora
