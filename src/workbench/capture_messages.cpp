#include "workbench/capture_messages.h"

namespace kora {

namespace {

std::string WayText(const CapturedMessage& segment) {
  return EndpointText(segment.ipVersion, segment.source, segment.sourcePort) + " -> " +
         EndpointText(segment.ipVersion, segment.destination, segment.destinationPort);
}

}  // namespace

CaptureMessages::CaptureMessages(Sink sink, Note note)
    : sink_(std::move(sink)),
      note_(std::move(note)),
      tcp_([this](const StreamEvent& event) { Stream(event); }) {}

void CaptureMessages::Feed(const CapturedMessage& packet) {
  if (!packet.tcp) {
    if (!packet.payload.empty()) sink_(packet.payload, packet);
    return;
  }
  tcp_.Feed(packet);
}

void CaptureMessages::Finish() {
  tcp_.Finish();
}

void CaptureMessages::Stream(const StreamEvent& event) {
  switch (event.kind) {
    case StreamEvent::Kind::Data:
      sink_(event.segment.payload, event.segment);
      break;
    case StreamEvent::Kind::Gap:
      if (note_) {
        note_("TCP " + WayText(event.segment) + ": " + std::to_string(event.missing) +
              " bytes before packet " + std::to_string(event.segment.packet) +
              " are not in the capture");
      }
      break;
    case StreamEvent::Kind::MidStream:
      if (note_) {
        note_("TCP " + WayText(event.segment) + ": the capture starts mid-stream, at packet " +
              std::to_string(event.segment.packet));
      }
      break;
    case StreamEvent::Kind::End:
      break;
  }
}

}  // namespace kora
