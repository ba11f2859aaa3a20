// The messages of a capture: each UDP datagram's payload, and each TCP
// connection's stream put back in order and cut into messages by the frames.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "workbench/capture_reader.h"
#include "workbench/group_ports.h"
#include "workbench/stream_cutter.h"
#include "workbench/tcp_reassembly.h"

namespace kora {

class CaptureMessages {
 public:
  // A message with the packet it came in (for TCP, the segment that ended
  // it, with the time of its last byte).
  using Sink = std::function<void(std::span<const uint8_t> bytes, const CapturedMessage& packet)>;
  // A line worth telling about a stream ("... starts mid-stream").
  using Note = std::function<void(const std::string& text)>;
  // A stream that brings nothing for this long has paused: a message of
  // variable length ends there.
  static constexpr uint64_t kPauseMicros = 100000;

  // TCP streams are cut by the frames the matcher tries on their port.
  CaptureMessages(const RoutedMatcher& matcher, Sink sink, Note note);
  ~CaptureMessages();
  // Read the capture with KeepTcpControl set, so that openings are seen.
  void Feed(const CapturedMessage& packet);
  // Streams silent since before now less kPauseMicros pause (live capture).
  void Pause(uint64_t nowMicros);
  // Whether a stream holds a message that a pause would end.
  bool Holding() const;
  void Finish();

  const TcpReassembly& tcp() const { return tcp_; }

 private:
  struct Stream;
  void Event(const StreamEvent& event);
  void Emit(Stream& stream, std::vector<StreamPiece>& pieces);

  const RoutedMatcher& matcher_;
  Sink sink_;
  Note note_;
  TcpReassembly tcp_;
  std::unordered_map<uint64_t, std::unique_ptr<Stream>> streams_;
  std::vector<StreamPiece> pieces_;
};

}  // namespace kora
