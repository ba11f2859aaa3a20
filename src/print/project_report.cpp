/*
 * Writes the project as a flat list of text lines: a header, the basic parameters, a section for
 * each group with its frames, and the sizes in the module image. Structure is carried by
 * indentation alone: a group's heading starts at the first column and its lines begin with spaces.
 * WithContinuedHeadings relies on this to repeat a heading on a new page, so a change of indent
 * here changes the page layout too.
 */
#include "print/project_report.h"

#include <QDate>
#include <cstdio>

#include "image/module_image.h"
#include "model/frame_info.h"
#include "model/i18n.h"
#include "model/project_texts.h"

namespace kora {

namespace {

// Adds one indented line for each part between "\r\n" pairs. A closing "\r\n" adds no empty line,
// so "A\r\nB\r\n" gives two lines, and an empty text gives none.
void SplitLines(const std::string& text, const std::string& indent,
                std::vector<std::string>& lines) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(indent + text.substr(start, end - start));
    // After the last part this lies beyond the end of the text, which ends the loop.
    start = end + 2;
  }
}

}  // namespace

std::string ReportDate() {
  return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

std::string PageFooter(int page, int pages) {
  return Fill(Translate("Report", "Page %1 of %2"), {std::to_string(page), std::to_string(pages)});
}

std::vector<std::string> ProjectReport(const Project& project, const std::string& date) {
  std::vector<std::string> lines;
  const auto value = [&lines](const char* label, const std::string& text) {
    lines.push_back(std::string("  ") + label + " : " + text);
  };
  lines.push_back(Translate("Report", "Kora Editor Project Report"));
  lines.push_back(
      Fill(Translate("Report", "File : %1"),
           {project.fileName.empty() ? Translate("ProjectTexts", "NONAME") : project.fileName}));
  lines.push_back(LinkLabelText(project.linkType));
  // With an empty date the line is left out, so the text then does not depend on the day.
  if (!date.empty()) lines.push_back(Fill(Translate("Report", "Date : %1"), {date}));
  lines.push_back("");
  lines.push_back(Translate("Report", "Basic Parameters"));
  for (const auto& [label, text] : ParameterTexts(project)) value(label.c_str(), text);
  lines.push_back("");
  lines.push_back(
      Fill(Translate("Report", "Groups : %1"), {std::to_string(project.groups.size())}));
  for (const Group& group : project.groups) {
    lines.push_back("");
    lines.push_back(Fill(Translate("Report", "Group %1"), {TextOf(group.name)}));
    lines.push_back("  " + (group.asciiConversion == kAsciiConversionSet
                                ? Translate("ProjectTexts", "ASCII Conversion : set")
                                : Translate("ProjectTexts", "ASCII Conversion : none")));
    // A group whose slots are all empty still gets its heading, followed by "No frames".
    bool anyFrame = false;
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame) continue;
      anyFrame = true;
      // Empty slots are skipped but not renumbered: the frame is described with its real slot.
      const FrameInfoText info = DescribeFrame(*frame, slot);
      lines.push_back("  " + info.caption);
      lines.push_back("    " + info.summary);
      SplitLines(info.segments, "    ", lines);
    }
    if (!anyFrame) lines.push_back("  " + Translate("Report", "No frames"));
  }
  // What the module image takes: each block, and the data bytes of each frame.
  lines.push_back("");
  lines.push_back("Image Size");
  lines.push_back("  PARA : " + std::to_string(kParaBlockSize) + " bytes");
  lines.push_back("  FRAME : " + std::to_string(FrameBlockLength(project)) + " / " +
                  std::to_string(kMaxFrameBlockSize) + " bytes");
  for (const Group& group : project.groups) {
    for (int slot = 0; slot < kFrameSlots; ++slot) {
      const auto& frame = group.frames[static_cast<size_t>(slot)];
      if (!frame) continue;
      std::string size = FrameSizeText(*frame);
      const std::string prefix = "Bytes: ";
      // Removes the label only when it stands at the very start; a size text in another form is
      // kept whole, and an empty one is shown as "0 bytes" below.
      if (size.rfind(prefix, 0) == 0) size.erase(0, prefix.size());
      char place[8];
      // Pads the slot to two digits, so slot 3 is listed as "03" before the frame's name.
      std::snprintf(place, sizeof place, "%02d", slot);
      lines.push_back("  " + TextOf(group.name) + " " + place + ":" + TextOf(frame->name) + " : " +
                      (size.empty() ? std::string("0 bytes") : size));
    }
  }
  return lines;
}

}  // namespace kora
