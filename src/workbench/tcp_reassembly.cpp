/*
 * Keeps one Way for each direction of each connection, with the sequence number it expects next.
 * Feed compares a segment's start with that number: older bytes are trimmed off, matching ones go
 * to the sink at once, and later ones are held. Drain hands on held segments once they connect, or
 * with giveUp reports the hole as a Gap and jumps over it. A stream closes with an End event,
 * after which its Way is erased.
 */
#include "workbench/tcp_reassembly.h"

namespace kora {

namespace {

// Sequence numbers wrap: the distance from a to b, as sent.
int64_t Distance(uint32_t from, uint32_t to) {
  // From 0xFFFFFFF0 to 0x00000010 is 32, and the other way round -32; the sign holds while the two
  // lie less than 2^31 apart.
  return static_cast<int32_t>(to - from);
}

}  // namespace

size_t TcpReassembly::KeyHash::operator()(const Key& key) const {
  // ipVersion is not mixed in; the comparison of keys still tells such keys apart, at the cost of
  // a collision.
  uint64_t h = 0xCBF29CE484222325ull;
  const auto mix = [&](uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
  mix(static_cast<uint64_t>(key.sourcePort) << 16 | key.destinationPort);
  for (uint8_t b : key.source) mix(b);
  for (uint8_t b : key.destination) mix(b);
  return static_cast<size_t>(h);
}

void TcpReassembly::Event(StreamEvent::Kind kind, const Way& way, const CapturedMessage& segment,
                          std::span<const uint8_t> bytes, uint64_t missing) {
  StreamEvent event;
  event.kind = kind;
  event.stream = way.stream;
  event.segment = segment;
  // A view only: for held data it points into a local of Drain, so a sink that needs the bytes
  // after its call must copy them.
  event.segment.payload = bytes;
  event.missing = missing;
  sink_(event);
}

void TcpReassembly::Deliver(Way& way, const CapturedMessage& segment,
                            std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  Event(StreamEvent::Kind::Data, way, segment, bytes);
  way.next += static_cast<uint32_t>(bytes.size());
}

// Gives what held now follows on; with giveUp, the first held segment after a
// gap as well, and so on until nothing is held.
void TcpReassembly::Drain(Way& way, bool giveUp) {
  while (!way.held.empty()) {
    auto first = way.held.begin();
    const uint32_t sequence = way.origin + first->first;
    const int64_t ahead = Distance(way.next, sequence);
    if (ahead > 0) {
      if (!giveUp) return;
      missing_ += static_cast<uint64_t>(ahead);
      Event(StreamEvent::Kind::Gap, way, first->second.segment, {}, static_cast<uint64_t>(ahead));
      way.next = sequence;
    }
    Held held = std::move(first->second);
    way.held.erase(first);
    way.heldBytes -= held.bytes.size();
    // The part already delivered: with next at 1100, a held segment of 100 bytes from 1050 is 50
    // behind, and only its last 50 bytes go out.
    const int64_t behind = Distance(sequence, way.next);
    if (behind >= static_cast<int64_t>(held.bytes.size())) {
      retransmitted_ += held.bytes.size();
      continue;
    }
    retransmitted_ += static_cast<uint64_t>(behind);
    Deliver(way, held.segment,
            std::span<const uint8_t>(held.bytes).subspan(static_cast<size_t>(behind)));
  }
}

void TcpReassembly::Feed(const CapturedMessage& segment) {
  const Key key{segment.ipVersion, segment.source, segment.destination, segment.sourcePort,
                segment.destinationPort};
  auto found = ways_.find(key);
  const bool syn = segment.tcpFlags & kTcpSyn;
  if (found != ways_.end() && syn) {
    // The same ends open a new connection.
    Drain(found->second, true);
    Event(StreamEvent::Kind::End, found->second, segment);
    ways_.erase(found);
    found = ways_.end();
  }
  if (found == ways_.end()) {
    // A bare FIN or RST of an unknown way, such as one arriving after its stream ended, must not
    // open a stream.
    if (segment.tcpFlags & (kTcpRst | kTcpFin) && segment.payload.empty() && !syn) return;
    Way way;
    way.stream = ++streams_;
    // SYN takes up a sequence number itself, so the data starts one after it.
    way.next = syn ? segment.sequence + 1 : segment.sequence;
    way.origin = way.next;
    found = ways_.emplace(key, std::move(way)).first;
    if (!syn) {
      ++midStreams_;
      Event(StreamEvent::Kind::MidStream, found->second, segment);
    }
  }
  Way& way = found->second;
  const uint32_t start = syn ? segment.sequence + 1 : segment.sequence;
  std::span<const uint8_t> bytes = segment.payload;
  const int64_t ahead = Distance(way.next, start);
  if (ahead < 0) {
    // With next at 1100, 150 bytes from 1000 count 100 as retransmitted and deliver 50.
    const auto behind = static_cast<size_t>(-ahead);
    retransmitted_ += std::min(behind, bytes.size());
    bytes = behind >= bytes.size() ? std::span<const uint8_t>() : bytes.subspan(behind);
    Deliver(way, segment, bytes);
    Drain(way, false);
  } else if (ahead == 0) {
    Deliver(way, segment, bytes);
    Drain(way, false);
  } else if (!bytes.empty()) {
    Held held{segment, {bytes.begin(), bytes.end()}};
    held.segment.payload = {};
    const uint32_t relative = start - way.origin;
    auto [at, added] = way.held.try_emplace(relative, std::move(held));
    if (added) way.heldBytes += at->second.bytes.size();
    if (way.heldBytes > kHeldLimit) Drain(way, true);
  }
  if (segment.tcpFlags & kTcpFin) {
    way.fin = true;
    // Counted from the whole payload, before any trimming. A FIN that comes ahead of missing bytes
    // is remembered here, and the stream ends only when next reaches it.
    way.finSequence = start + static_cast<uint32_t>(segment.payload.size());
  }
  if ((segment.tcpFlags & kTcpRst) || (way.fin && Distance(way.next, way.finSequence) <= 0)) {
    Drain(way, true);
    Event(StreamEvent::Kind::End, way, segment);
    // Last, because way refers into the erased entry.
    ways_.erase(found);
  }
}

void TcpReassembly::Finish() {
  // No segment brings these ends, so each End event carries one made up from the key's endpoints.
  for (auto& [key, way] : ways_) {
    Drain(way, true);
    CapturedMessage last;
    last.tcp = true;
    last.ipVersion = key.ipVersion;
    last.source = key.source;
    last.destination = key.destination;
    last.sourcePort = key.sourcePort;
    last.destinationPort = key.destinationPort;
    Event(StreamEvent::Kind::End, way, last);
  }
  ways_.clear();
}

}  // namespace kora
