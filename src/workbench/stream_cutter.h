// Cuts a TCP byte stream into messages by the frames themselves, since TCP
// keeps no message boundaries: a message sent one byte at a time, or several
// run together in one segment, comes out as each message once. Free of
// sockets and clocks: the caller feeds the bytes as they arrive, with a time
// of its own choosing, and says when the stream pauses or ends.
//
// The rule: a message ends where the bytes so far make a complete frame and
// no longer frame can follow them. When bytes arrive that no frame can take,
// the longest complete frame seen so far ends the message and the rest is cut
// again; with none complete, the first byte can begin no frame, is passed over
// (reported) and the bytes after it are cut again. A variable length, always a
// frame's last segment, can always take one more byte, so such a message ends
// at a pause (or where another frame's bytes part from it, as above).
//
// Use:
//   StreamCutter cutter(patterns);            // e.g. the Receive frames
//   std::vector<StreamPiece> pieces;
//   cutter.Feed(bytes, now, pieces);           // as the bytes come
//   cutter.Pause(pieces);                      // after a silence the caller chose
//   cutter.End(pieces);                        // when the stream closes
// Each call appends its pieces to the vector in stream order; the cutter
// never clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/model.h"
#include "workbench/frame_matcher.h"

namespace kora {

enum class StreamPieceKind {
  Message,     // complete frame bytes; match them to learn which frame
  PassedOver,  // bytes that can begin no frame
  Unfinished,  // bytes that began a frame the stream ended inside (End only)
};

struct StreamPiece {
  StreamPieceKind kind = StreamPieceKind::Message;
  uint64_t offset = 0;  // of the first byte, counted from the stream's first byte
  std::vector<uint8_t> bytes;
  // The times given with the feeds that brought the first and the last byte.
  int64_t firstTime = 0;
  int64_t lastTime = 0;
};

class StreamCutter {
 public:
  // No message is held longer than this; a variable length still growing
  // there ends the message, so a stream that never pauses costs bounded memory.
  static constexpr size_t kMaxMessageBytes = 65535;

  // Cuts by the given frames (their direction is not looked at: pass the
  // frames of the direction and groups the stream carries). Frames that take
  // no message (FramePattern::unreachable, or of no byte) are left out.
  explicit StreamCutter(std::span<const FramePattern> frames);
  // The frames of the project that the filter keeps.
  StreamCutter(const Project& project, const MatchFilter& filter);

  // The bytes that follow in the stream, all brought at the given time.
  void Feed(std::span<const uint8_t> bytes, int64_t time, std::vector<StreamPiece>& out);
  // The stream paused: what makes a complete frame ends there (the longest
  // complete frame, and so on for the bytes after it). Bytes that may yet
  // complete a fixed-length frame are kept for the next feed.
  void Pause(std::vector<StreamPiece>& out);
  // The stream ended: as Pause, and the bytes left, which began a frame and
  // did not complete it, are reported as one Unfinished piece. The cutter is
  // then empty; feeding on continues the offsets.
  void End(std::vector<StreamPiece>& out);

  // Bytes fed and not yet reported.
  size_t pending() const { return buffer_.size() - start_; }
  // The bytes held make a complete frame that a pause would end: a caller
  // with a pause timer needs it only then.
  bool holdsComplete() const { return lastComplete_ > 0; }

 private:
  struct Frame {
    // The byte each fixed place must hold, or -1 for any (ARRAY, SKIP).
    std::vector<int16_t> expected;
    bool variable = false;  // any number of bytes after `expected`, one at least
  };
  void Reset();
  void Scan(std::vector<StreamPiece>& out);
  void Report(StreamPieceKind kind, size_t length, std::vector<StreamPiece>& out);
  void Compact();
  int64_t TimeAt(uint64_t offset) const;

  std::vector<Frame> frames_;
  std::vector<std::vector<int>> startingWith_;  // frames that take each first byte

  std::vector<uint8_t> buffer_;
  size_t start_ = 0;             // the current message's first byte in buffer_
  size_t scanned_ = 0;           // bytes of the current message looked at
  uint64_t base_ = 0;            // stream offset of buffer_[0]
  std::vector<int> candidates_;  // frames the scanned bytes can still begin
  std::vector<int> kept_;
  size_t lastComplete_ = 0;  // the longest complete frame of the scanned bytes; 0: none
  // The time of each feed from its first byte's stream offset on.
  std::vector<std::pair<uint64_t, int64_t>> times_;
  size_t reported_ = 0;  // pieces in `out` before the call: never merged into
};

}  // namespace kora
