// Each TCP connection's bytes, each way, put back in the order they were
// sent: retransmitted bytes are dropped, segments that come early wait for
// those before them, and bytes the capture never saw are told as a gap.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "workbench/capture_reader.h"

namespace kora {

struct StreamEvent {
  enum class Kind {
    Data,       // bytes, next in the stream
    Gap,        // missing bytes the capture did not hold; Data follows
    MidStream,  // the capture starts inside a connection: its opening was not seen
    End,        // FIN or RST, or the end of the capture
  } kind = Kind::Data;
  uint64_t stream = 0;  // one way of one connection, numbered from 1
  // The segment that brought it: endpoints, packet and time, with the bytes
  // as its payload.
  CapturedMessage segment;
  uint64_t missing = 0;  // Gap: bytes
};

class TcpReassembly {
 public:
  using Sink = std::function<void(const StreamEvent&)>;
  // Bytes held for one way, waiting for those before them; past this the
  // missing ones are given up as a gap.
  static constexpr size_t kHeldLimit = 1 << 20;

  explicit TcpReassembly(Sink sink) : sink_(std::move(sink)) {}
  // A TCP segment, with data or with SYN, FIN or RST.
  void Feed(const CapturedMessage& segment);
  // The end of the capture: what is held is given after its gaps, and every
  // stream ends.
  void Finish();

  uint64_t retransmittedBytes() const { return retransmitted_; }
  uint64_t missingBytes() const { return missing_; }
  uint64_t midStreams() const { return midStreams_; }

 private:
  struct Key {
    int ipVersion = 4;
    std::array<uint8_t, 16> source{};
    std::array<uint8_t, 16> destination{};
    uint16_t sourcePort = 0;
    uint16_t destinationPort = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Held {
    CapturedMessage segment;  // payload empty; bytes holds it
    std::vector<uint8_t> bytes;
  };
  struct Way {
    uint64_t stream = 0;
    uint32_t next = 0;
    bool fin = false;
    uint32_t finSequence = 0;
    std::map<uint32_t, Held> held;  // by sequence number relative to next's origin
    uint32_t origin = 0;            // the sequence number that held's keys count from
    size_t heldBytes = 0;
  };
  void Deliver(Way& way, const CapturedMessage& segment, std::span<const uint8_t> bytes);
  void Drain(Way& way, bool giveUp);
  void Event(StreamEvent::Kind kind, const Way& way, const CapturedMessage& segment,
             std::span<const uint8_t> bytes = {}, uint64_t missing = 0);

  Sink sink_;
  std::unordered_map<Key, Way, KeyHash> ways_;
  uint64_t streams_ = 0;
  uint64_t retransmitted_ = 0;
  uint64_t missing_ = 0;
  uint64_t midStreams_ = 0;
};

}  // namespace kora
