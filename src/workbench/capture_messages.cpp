/*
 * Turns captured packets into messages for the sink. A UDP payload goes straight through, while a
 * TCP segment goes to the reassembly, which reports to Event; Event keeps one cutter per stream
 * and hands the pieces it cuts to Emit. A message that could still grow stays in its cutter until
 * the other side answers, a silence passes, or the stream breaks or ends. A silent stream brings
 * no event, so a live capture must also call Pause from time to time.
 */
#include "workbench/capture_messages.h"

namespace kora {

namespace {

std::string WayText(const CapturedMessage& segment) {
  return EndpointText(segment.ipVersion, segment.source, segment.sourcePort) + " -> " +
         EndpointText(segment.ipVersion, segment.destination, segment.destinationPort);
}

// Both endpoints must be swapped, address and port alike: 5000 -> 80 is the reverse of 80 -> 5000
// between the same two hosts.
bool Reverse(const CapturedMessage& a, const CapturedMessage& b) {
  return a.ipVersion == b.ipVersion && a.source == b.destination && a.destination == b.source &&
         a.sourcePort == b.destinationPort && a.destinationPort == b.sourcePort;
}

}  // namespace

struct CaptureMessages::Stream {
  explicit Stream(std::span<const FramePattern> frames) : cutter(frames) {}
  StreamCutter cutter;
  CapturedMessage last;  // the segment that brought the latest bytes, payload empty
};

// The matcher is kept by reference and must outlive this object.
CaptureMessages::CaptureMessages(const RoutedMatcher& matcher, Sink sink, Note note)
    : matcher_(matcher),
      sink_(std::move(sink)),
      note_(std::move(note)),
      tcp_([this](const StreamEvent& event) { Event(event); }) {}

CaptureMessages::~CaptureMessages() = default;

void CaptureMessages::Feed(const CapturedMessage& packet) {
  if (!packet.tcp) {
    if (!packet.payload.empty()) sink_(packet.payload, packet);
    return;
  }
  tcp_.Feed(packet);
}

void CaptureMessages::Emit(Stream& stream, std::vector<StreamPiece>& pieces) {
  // Bytes that begin no frame, and a frame the stream ended inside, are
  // messages that no frame takes: the summary tells them with the reason.
  for (const StreamPiece& piece : pieces) {
    // The addresses come from the latest segment, but the time is that of the piece's own last
    // byte, which may have arrived earlier.
    CapturedMessage packet = stream.last;
    packet.timeNanos = piece.lastTime;
    sink_(piece.bytes, packet);
  }
  // The callers pass the shared pieces_, which must be empty before another stream is cut.
  pieces.clear();
}

void CaptureMessages::Event(const StreamEvent& event) {
  auto found = streams_.find(event.stream);
  if (found == streams_.end()) {
    // The frames are chosen once, by the segment of the stream's first event.
    const std::vector<FramePattern>& frames = matcher_.For(&event.segment).patterns();
    found = streams_.emplace(event.stream, std::make_unique<Stream>(frames)).first;
  }
  Stream& stream = *found->second;
  switch (event.kind) {
    case StreamEvent::Kind::Data: {
      // An answer coming back ends the request before it; a silence ends a
      // message of variable length.
      for (auto& [id, other] : streams_) {
        if (id != event.stream && other->cutter.holdsComplete() &&
            Reverse(other->last, event.segment)) {
          other->cutter.Pause(pieces_);
          Emit(*other, pieces_);
        }
      }
      // Compares with the previous segment, so it must come before last is replaced. A gap of
      // 100001 microseconds ends the message, one of 100000 does not.
      if (stream.cutter.holdsComplete() &&
          MicrosOf(event.segment) > MicrosOf(stream.last) + kPauseMicros) {
        stream.cutter.Pause(pieces_);
        Emit(stream, pieces_);
      }
      stream.last = event.segment;
      // last outlives the packet and must not keep a view of its bytes.
      stream.last.payload = {};
      stream.cutter.Feed(event.segment.payload, event.segment.timeNanos, pieces_);
      Emit(stream, pieces_);
      break;
    }
    case StreamEvent::Kind::Gap:
      // The bytes on either side of a gap belong to no one message.
      stream.cutter.End(pieces_);
      Emit(stream, pieces_);
      if (note_) {
        note_("TCP " + WayText(event.segment) + ": " + std::to_string(event.missing) +
              " bytes before packet " + std::to_string(event.segment.packet) +
              " are not in the capture");
      }
      break;
    case StreamEvent::Kind::MidStream:
      stream.last = event.segment;
      stream.last.payload = {};
      if (note_) {
        note_("TCP " + WayText(event.segment) + ": the capture starts mid-stream, at packet " +
              std::to_string(event.segment.packet));
      }
      break;
    case StreamEvent::Kind::End:
      stream.cutter.End(pieces_);
      Emit(stream, pieces_);
      // Comes last, since stream refers into the erased entry.
      streams_.erase(found);
      break;
  }
}

void CaptureMessages::Pause(uint64_t nowMicros) {
  for (auto& [id, stream] : streams_) {
    // Here a silence of exactly kPauseMicros is enough.
    if (stream->cutter.holdsComplete() && nowMicros >= MicrosOf(stream->last) + kPauseMicros) {
      stream->cutter.Pause(pieces_);
      Emit(*stream, pieces_);
    }
  }
}

bool CaptureMessages::Holding() const {
  for (const auto& [id, stream] : streams_) {
    if (stream->cutter.holdsComplete()) return true;
  }
  return false;
}

void CaptureMessages::Finish() {
  tcp_.Finish();
}

}  // namespace kora
