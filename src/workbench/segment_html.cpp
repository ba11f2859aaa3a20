/*
 * Paints a message's bytes as HTML: the spans are first spread into one segment number a byte,
 * then each byte is written as two HEX digits on its segment's colour, with the failing byte's red
 * taking precedence.
 */
#include "workbench/segment_html.h"

#include <QCoreApplication>
#include <algorithm>

namespace kora {

namespace {

// One colour a segment, by its number 1..8.
const char* const kSegmentColours[] = {"#cfe8ff", "#d8f5c8", "#ffe5b4", "#e8d5ff",
                                       "#c8f0ec", "#ffd6e0", "#f0f0b0", "#dddddd"};
const char* const kFailColour = "#ff6b6b";
// Bytes past this are not drawn; the lists still give every segment.
constexpr size_t kBytesShown = 4096;

}  // namespace

QString HexByte(uint8_t byte) {
  return QString("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString SegmentBytesHtml(const std::vector<uint8_t>& bytes, const SegmentSpans& spans,
                         size_t failing) {
  // Place i holds the number of the segment covering byte i, 0 for none. It is as long as what is
  // drawn, so a longer span is clipped.
  std::vector<int> segmentOf(std::min(bytes.size(), kBytesShown), 0);
  for (const SegmentSpan& span : spans) {
    for (size_t i = span.offset; i < span.offset + span.length && i < segmentOf.size(); ++i) {
      segmentOf[i] = span.segment;
    }
  }
  QString html = "<p style=\"font-family: monospace\">";
  for (size_t i = 0; i < segmentOf.size(); ++i) {
    if (i > 0) html += ' ';
    if (failing == i) {
      html += QString("<b><span style=\"background-color:%1\">%2</span></b>")
                  .arg(kFailColour, HexByte(bytes[i]));
    } else if (segmentOf[i] > 0) {
      // Segment 1 takes colour 0 and segment 8 colour 7; the modulo keeps a higher number inside
      // the table, 9 being colour 0 again.
      html += QString("<span style=\"background-color:%1\">%2</span>")
                  .arg(kSegmentColours[(segmentOf[i] - 1) % 8], HexByte(bytes[i]));
    } else {
      html += HexByte(bytes[i]);
    }
  }
  if (bytes.size() > segmentOf.size()) {
    html +=
        QCoreApplication::translate("kora::TestFramesDialog", " ... (%1 bytes)").arg(bytes.size());
  }
  return html + "</p>";
}

}  // namespace kora
