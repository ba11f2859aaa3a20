// A message's bytes in HEX as rich text, each segment's run in a colour of
// its own and a failing byte in red: Test Frames and Emulate Module show
// messages alike.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "workbench/frame_matcher.h"

namespace kora {

constexpr size_t kNoFailingByte = static_cast<size_t>(-1);

QString SegmentBytesHtml(const std::vector<uint8_t>& bytes, const SegmentSpans& spans,
                         size_t failing = kNoFailingByte);
// "0A" for 10.
QString HexByte(uint8_t byte);

}  // namespace kora
