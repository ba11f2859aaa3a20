/*
 * Turns each frame pattern into a list of expected bytes and runs all candidate frames side by
 * side over the buffered stream. Feed appends and scans; Scan narrows the candidates byte by byte
 * and calls Report once a piece is decided. Report moves start_ past the piece and resets the
 * scan, so the same loop cuts the remaining bytes again. Compact then drops the reported bytes and
 * moves base_ on by as many, which keeps stream offsets unchanged.
 */
#include "workbench/stream_cutter.h"

#include <algorithm>

namespace kora {

StreamCutter::StreamCutter(std::span<const FramePattern> frames) : startingWith_(256) {
  for (const FramePattern& pattern : frames) {
    if (pattern.unreachable) continue;
    Frame frame;
    for (const SegmentPattern& segment : pattern.segments) {
      if (segment.variable) {
        frame.variable = true;
      } else if (segment.type == SegmentType::Const) {
        frame.expected.insert(frame.expected.end(), segment.data.begin(), segment.data.end());
      } else {
        // A CONST of 02 41 followed by three free bytes gives {0x02, 0x41, -1, -1, -1}.
        frame.expected.insert(frame.expected.end(), segment.length, int16_t{-1});
      }
    }
    if (frame.expected.empty() && !frame.variable) continue;
    // The index the frame gets from the push_back below. Skipped patterns take none, so it is no
    // index into the patterns passed in.
    const int index = static_cast<int>(frames_.size());
    for (int byte = 0; byte < 256; ++byte) {
      if (frame.expected.empty() || frame.expected[0] < 0 || frame.expected[0] == byte) {
        startingWith_[static_cast<size_t>(byte)].push_back(index);
      }
    }
    frames_.push_back(std::move(frame));
  }
}

StreamCutter::StreamCutter(const Project& project, const MatchFilter& filter)
    : StreamCutter(FrameMatcher(project, filter).patterns()) {}

void StreamCutter::Reset() {
  scanned_ = 0;
  lastComplete_ = 0;
  candidates_.clear();
}

int64_t StreamCutter::TimeAt(uint64_t offset) const {
  const auto it =
      std::upper_bound(times_.begin(), times_.end(), offset,
                       [](uint64_t value, const auto& entry) { return value < entry.first; });
  // The last feed that began at or before the offset: with feeds at offsets 0 and 10, byte 9 has
  // the first one's time and byte 10 the second's.
  return it == times_.begin() ? 0 : std::prev(it)->second;
}

void StreamCutter::Report(StreamPieceKind kind, size_t length, std::vector<StreamPiece>& out) {
  const uint64_t offset = base_ + start_;
  const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(start_);
  const auto last = first + static_cast<std::ptrdiff_t>(length);
  StreamPiece* piece = nullptr;
  // A run of passed-over bytes is one piece, within what one call reports.
  if (kind != StreamPieceKind::Message && out.size() > reported_) {
    StreamPiece& previous = out.back();
    if (previous.kind == kind && previous.offset + previous.bytes.size() == offset) {
      piece = &previous;
    }
  }
  if (!piece) {
    piece = &out.emplace_back();
    piece->kind = kind;
    piece->offset = offset;
    piece->firstTime = TimeAt(offset);
  }
  piece->bytes.insert(piece->bytes.end(), first, last);
  piece->lastTime = TimeAt(offset + length - 1);
  start_ += length;
  Reset();
}

void StreamCutter::Scan(std::vector<StreamPiece>& out) {
  while (start_ + scanned_ < buffer_.size()) {
    const size_t at = scanned_;
    const uint8_t byte = buffer_[start_ + at];
    if (at == 0) {
      candidates_ = startingWith_[byte];
    } else {
      kept_.clear();
      for (int index : candidates_) {
        const Frame& frame = frames_[static_cast<size_t>(index)];
        // Past its fixed places only a variable frame can take another byte.
        if (at < frame.expected.size() ? frame.expected[at] < 0 || frame.expected[at] == byte
                                       : frame.variable) {
          kept_.push_back(index);
        }
      }
      candidates_.swap(kept_);
    }
    const size_t length = ++scanned_;
    bool complete = false;
    bool longer = false;  // a candidate can take more bytes
    for (int index : candidates_) {
      const Frame& frame = frames_[static_cast<size_t>(index)];
      const size_t fixed = frame.expected.size();
      if (frame.variable) {
        longer = true;
        // The variable part needs a byte of its own, so with two fixed bytes the frame is complete
        // from the third on.
        complete = complete || length > fixed;
      } else {
        longer = longer || length < fixed;
        complete = complete || length == fixed;
      }
    }
    if (complete) lastComplete_ = length;
    if (candidates_.empty()) {
      // With frames AB and ABCD, the bytes ABX leave no candidate at X: AB, noted as complete at
      // length 2, is reported and X is scanned again as a first byte.
      if (lastComplete_ > 0) {
        Report(StreamPieceKind::Message, lastComplete_, out);
      } else {
        Report(StreamPieceKind::PassedOver, 1, out);
      }
    } else if (complete && (!longer || length >= kMaxMessageBytes)) {
      Report(StreamPieceKind::Message, length, out);
    }
  }
}

void StreamCutter::Compact() {
  if (start_ == 0) return;
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
  base_ += start_;
  start_ = 0;
  // The entry in force at base_ stays; those before it go.
  const auto it =
      std::upper_bound(times_.begin(), times_.end(), base_,
                       [](uint64_t value, const auto& entry) { return value < entry.first; });
  if (it != times_.begin()) times_.erase(times_.begin(), std::prev(it));
}

void StreamCutter::Feed(std::span<const uint8_t> bytes, int64_t time,
                        std::vector<StreamPiece>& out) {
  if (bytes.empty()) return;
  reported_ = out.size();
  // Noted before the buffer grows, so that the offset is that of the first new byte.
  times_.emplace_back(base_ + buffer_.size(), time);
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  Scan(out);
  Compact();
}

void StreamCutter::Pause(std::vector<StreamPiece>& out) {
  reported_ = out.size();
  // The bytes behind a reported message are scanned anew and may hold a further complete frame;
  // the loop ends when they hold none.
  while (lastComplete_ > 0) {
    Report(StreamPieceKind::Message, lastComplete_, out);
    Scan(out);
  }
  Compact();
}

void StreamCutter::End(std::vector<StreamPiece>& out) {
  Pause(out);
  // Whatever is left began a frame and stayed short of completing it.
  if (pending() > 0) Report(StreamPieceKind::Unfinished, pending(), out);
  Compact();
  // base_ is kept, so a later feed carries on the offsets.
  times_.clear();
}

}  // namespace kora
