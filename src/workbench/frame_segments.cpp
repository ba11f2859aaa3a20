#include "workbench/frame_segments.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "model/i18n.h"
#include "model/number_text.h"
#include "model/segment_codec.h"

namespace kora::learning {

namespace {

size_t SegmentsOf(const std::vector<Run>& runs, bool variable) {
  size_t n = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    if (variable && i + 1 == runs.size()) {
      ++n;
      continue;
    }
    const size_t limit = run.constant ? kConstDataBytes : kMaxSegmentLength;
    n += (run.length + limit - 1) / limit;
  }
  return n;
}

// Bytes that read as text: printable ASCII and the usual framing controls.
bool Texty(uint8_t b) {
  return (b >= 0x20 && b < 0x7F) || b == 0x02 || b == 0x03 || b == 0x04 || b == 0x0D || b == 0x0A ||
         b == 0x06 || b == 0x15;
}

bool IsWordByte(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

std::vector<Run> RunsOf(const std::vector<LearnMessage>& messages, const Members& set,
                        bool variable) {
  size_t minLength = SIZE_MAX;
  for (uint32_t m : set) minLength = std::min(minLength, messages[m].bytes.size());
  std::vector<Run> runs;
  for (size_t p = 0; p < minLength; ++p) {
    const uint8_t first = messages[set.front()].bytes[p];
    bool constant = true;
    for (uint32_t m : set) {
      if (messages[m].bytes[p] != first) {
        constant = false;
        break;
      }
    }
    if (runs.empty() || runs.back().constant != constant) runs.push_back({constant, 0, {}});
    ++runs.back().length;
    if (constant) runs.back().bytes.push_back(first);
  }
  if (variable) {
    // The varying length can only end the frame and takes one byte or more:
    // a constant before it gives up its last byte to it.
    if (!runs.empty() && runs.back().constant) {
      --runs.back().length;
      runs.back().bytes.pop_back();
      if (runs.back().length == 0) runs.pop_back();
    }
    if (runs.empty() || runs.back().constant) runs.push_back({false, 0, {}});
  }
  return runs;
}

void FitSegments(std::vector<Run>& runs, bool variable, std::vector<std::string>& notes) {
  size_t merged = 0;
  while (SegmentsOf(runs, variable) > static_cast<size_t>(kSegmentsPerFrame)) {
    int shortest = -1;
    for (size_t i = 0; i < runs.size(); ++i) {
      if (!runs[i].constant &&
          (shortest < 0 || runs[i].length < runs[static_cast<size_t>(shortest)].length)) {
        shortest = static_cast<int>(i);
      }
    }
    size_t c;  // the constant run that becomes varying
    if (shortest < 0) {
      c = runs.size() - 1;
    } else {
      const size_t v = static_cast<size_t>(shortest);
      // A constant between two varying runs first: it saves two segments,
      // and a leading constant is what tells frames apart.
      const auto interior = [&runs](size_t i) { return i > 0 && i + 1 < runs.size(); };
      const bool left = v > 0;
      const bool right = v + 1 < runs.size();
      // One varying run alone that still needs more segments than a frame
      // has: nothing is left to merge, and the frame's size check refuses it.
      if (!left && !right) break;
      const auto better = [&](size_t a, size_t b) {
        if (interior(a) != interior(b)) return interior(a);
        return runs[a].length <= runs[b].length;
      };
      c = left && (!right || better(v - 1, v + 1)) ? v - 1 : v + 1;
    }
    merged += runs[c].length;
    runs[c].constant = false;
    runs[c].bytes.clear();
    // Join the neighbours that now vary alike.
    std::vector<Run> joined;
    for (Run& run : runs) {
      if (!joined.empty() && !joined.back().constant && !run.constant) {
        joined.back().length += run.length;
      } else {
        joined.push_back(std::move(run));
      }
    }
    runs = std::move(joined);
  }
  if (merged) {
    notes.push_back(Fill(Translate("FrameInference",
                                   "%1 constant bytes taken into ARRAY segments: a frame holds 8 "
                                   "segments"),
                         {std::to_string(merged)}));
  }
}

std::vector<Segment> SegmentsFor(const std::vector<Run>& runs, bool variable, FrameDirection,
                                 std::vector<std::string>& notes) {
  std::vector<Segment> segments;
  bool split = false;
  for (size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    if (variable && i + 1 == runs.size()) {
      Segment segment;
      segment.type = SegmentType::Array;
      segment.size = kVariableSize;
      segment.format = static_cast<uint16_t>(DataFormat::Hex);
      segments.push_back(segment);
      continue;
    }
    const size_t limit = run.constant ? kConstDataBytes : kMaxSegmentLength;
    split = split || (run.constant && run.length > limit);
    for (size_t at = 0; at < run.length; at += limit) {
      Segment segment;
      const size_t n = std::min(limit, run.length - at);
      segment.type = run.constant ? SegmentType::Const : SegmentType::Array;
      segment.size = static_cast<uint16_t>(n);
      segment.format = static_cast<uint16_t>(DataFormat::Hex);
      if (run.constant)
        std::copy_n(run.bytes.begin() + static_cast<long>(at), n, segment.data.begin());
      segments.push_back(segment);
    }
  }
  if (split) {
    notes.push_back(Translate("FrameInference",
                              "constant runs longer than 32 bytes split into CONST segments"));
  }
  return segments;
}

std::string TextName(const std::vector<Segment>& segments) {
  std::vector<uint8_t> bytes;
  std::vector<std::string> words;
  for (const Segment& segment : segments) {
    if (segment.type != SegmentType::Const) continue;
    std::string word;
    for (size_t i = 0; i <= segment.size; ++i) {
      const bool end = i == segment.size;
      if (!end) bytes.push_back(segment.data[i]);
      if (!end && IsWordByte(segment.data[i])) {
        word += static_cast<char>(segment.data[i]);
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
  }
  if (bytes.empty()) return {};
  const size_t texty = static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), Texty));
  if (texty * 4 < bytes.size() * 3) return {};
  for (const std::string& word : words) {
    if (std::any_of(word.begin(), word.end(),
                    [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
      return word.substr(0, kMaxNameLength);
    }
  }
  return {};
}

SegmentForm FormOf(const Segment& segment) {
  SegmentForm form;
  form.type = static_cast<int>(segment.type);
  if (segment.type == SegmentType::Const) {
    const std::string hex = BytesToHexText(segment.data.data(), segment.size);
    bool text = true;
    for (int i = 0; i < segment.size; ++i)
      text = text && Texty(segment.data[static_cast<size_t>(i)]);
    std::optional<std::string> ascii;
    if (text) ascii = ConvertSegmentData(hex, true);
    form.ascii = ascii.has_value() && static_cast<int>(ascii->size()) <= kAsciiDataLimit;
    form.data = form.ascii ? *ascii : hex;
  } else {
    form.length = segment.size == kVariableSize ? "FFFF" : std::to_string(segment.size);
  }
  return form;
}

}  // namespace kora::learning
