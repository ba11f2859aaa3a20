// The messages of a capture: each UDP datagram's payload, and each TCP
// connection's stream put back in order and cut into messages.
#pragma once

#include <functional>
#include <span>

#include "workbench/capture_reader.h"
#include "workbench/tcp_reassembly.h"

namespace kora {

class CaptureMessages {
 public:
  // A message with the packet it came in (for TCP, the segment that ended it).
  using Sink = std::function<void(std::span<const uint8_t> bytes, const CapturedMessage& packet)>;
  // A line worth telling about the stream ("... starts mid-stream").
  using Note = std::function<void(const std::string& text)>;

  CaptureMessages(Sink sink, Note note);
  // Read the capture with KeepTcpControl set, so that openings are seen.
  void Feed(const CapturedMessage& packet);
  void Finish();

  const TcpReassembly& tcp() const { return tcp_; }

 private:
  void Stream(const StreamEvent& event);

  Sink sink_;
  Note note_;
  TcpReassembly tcp_;
};

}  // namespace kora
