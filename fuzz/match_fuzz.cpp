// A small project and messages into the matcher, the project check and the
// dissector generator. The index must find what trying every frame finds,
// every match must account for each byte, and two Receive frames of a group
// that take one message must be reported by the check, with a message that
// both really take. The same messages run together as one stream are cut
// into pieces that cover it in order, each message piece a frame's, and the
// emulator takes each message.
#include "match_fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "workbench/dissector_lua.h"
#include "workbench/frame_matcher.h"
#include "workbench/module_emulator.h"
#include "workbench/project_check.h"
#include "workbench/stream_cutter.h"

namespace {

using namespace kora;

// Aborting makes the fuzzer keep the input as a crash. The noreturn attribute also lets indexOf
// below end in this call without returning a value.
[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "match_fuzz: %s\n", what);
  std::abort();
}

// Requires the spans to tile the message with no gap or overlap. For seven bytes split 2, 4, 1 the
// offsets must be 0, 2 and 6, and the running total must end at 7. A span of length zero passes.
void CheckSplit(const FrameMatch& match, const std::vector<uint8_t>& message) {
  size_t offset = 0;
  for (const SegmentSpan& span : match.segments) {
    if (span.offset != offset) Broken("a segment does not start where the last one ended");
    offset += span.length;
  }
  if (offset != message.size()) Broken("a match leaves bytes of the message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MatchInput input(data, size);
  const Project project = input.ReadProject();
  const FrameMatcher matcher(project);
  const std::vector<Finding> findings = CheckProject(project);
  std::set<std::pair<int, int>> ambiguous;  // by pattern index
  const std::vector<FramePattern>& patterns = matcher.patterns();
  const auto indexOf = [&](const FrameName& name) {
    for (size_t i = 0; i < patterns.size(); ++i) {
      if (patterns[i].group == name.group && patterns[i].slot == name.slot)
        return static_cast<int>(i);
    }
    Broken("a finding names a frame that is not there");
  };
  for (const Finding& finding : findings) {
    if (finding.kind != FindingKind::Ambiguous) continue;
    const int a = indexOf(finding.frame);
    const int b = indexOf(*finding.other);
    if (!MatchFrame(patterns[static_cast<size_t>(a)], finding.message) ||
        !MatchFrame(patterns[static_cast<size_t>(b)], finding.message)) {
      Broken("the message given for two frames is not taken by both");
    }
    ambiguous.insert({a, b});
  }
  (void)DissectorLua(project, "fuzz", {});
  std::vector<uint8_t> message;
  std::vector<uint8_t> stream;
  ModuleEmulator emulator(project);
  ModuleEmulator::Reception reception;
  while (input.ReadMessage(message)) {
    stream.insert(stream.end(), message.begin(), message.end());
    emulator.Take(message, reception);
    if (reception.answers && reception.answer != reception.events.back().bytes) {
      Broken("the answer sent is not the one reported");
    }
    const MatchResult result = matcher.Match(message);
    std::vector<const FramePattern*> expected;
    for (const FramePattern& pattern : patterns) {
      if (MatchFrame(pattern, message)) expected.push_back(&pattern);
    }
    if (result.matches.size() != expected.size()) Broken("the index and every frame differ");
    for (size_t i = 0; i < expected.size(); ++i) {
      if (result.matches[i].frame != expected[i]) Broken("the index found another frame");
      CheckSplit(result.matches[i], message);
    }
    if (result.matches.empty() != result.closest.has_value() && !patterns.empty()) {
      Broken("a miss without the closest frame, or a match with one");
    }
    if (result.closest) (void)MissText(*result.closest);
    for (size_t i = 0; i < result.matches.size(); ++i) {
      for (size_t j = i + 1; j < result.matches.size(); ++j) {
        const FramePattern& a = *result.matches[i].frame;
        const FramePattern& b = *result.matches[j].frame;
        if (a.group != b.group || a.direction != FrameDirection::Receive ||
            b.direction != FrameDirection::Receive) {
          continue;
        }
        const int x = static_cast<int>(&a - patterns.data());
        const int y = static_cast<int>(&b - patterns.data());
        if (!ambiguous.count({x, y})) Broken("two Receive frames take a message the check missed");
      }
    }
  }
  StreamCutter cutter(emulator.receivePatterns());
  std::vector<StreamPiece> pieces;
  // Fed in pieces of the sizes the stream's own bytes give.
  for (size_t at = 0; at < stream.size();) {
    const size_t length = std::min<size_t>(stream.size() - at, 1 + stream[at] % 7);
    cutter.Feed(std::span(stream).subspan(at, length), static_cast<int64_t>(at), pieces);
    at += length;
  }
  cutter.End(pieces);
  uint64_t next = 0;
  for (const StreamPiece& piece : pieces) {
    if (piece.offset != next || piece.bytes.empty()) Broken("the pieces leave a gap or overlap");
    if (!std::equal(piece.bytes.begin(), piece.bytes.end(),
                    stream.begin() + static_cast<std::ptrdiff_t>(next))) {
      Broken("a piece's bytes are not the stream's");
    }
    next += piece.bytes.size();
    if (piece.kind != StreamPieceKind::Message) continue;
    bool taken = false;
    for (const FramePattern& pattern : emulator.receivePatterns()) {
      taken = taken || MatchFrame(pattern, piece.bytes).has_value();
    }
    if (!taken) Broken("a message cut from the stream is no frame's");
  }
  if (next != stream.size()) Broken("the pieces do not cover the stream");
  return 0;
}
