// Arbitrary bytes as a capture file, read as kora match reads one: through
// the capture reader, then the link, IP and UDP or TCP headers, and into the matcher.
#include <cstdio>
#include <cstdlib>

#include "workbench/capture_reader.h"
#include "workbench/frame_matcher.h"

namespace {

using namespace kora;

Project Plant() {
  Project project;
  Group group;
  SetText(group.name, "G");
  Frame frame;
  frame.direction = FrameDirection::Receive;
  SetText(frame.name, "R");
  frame.segments[0].type = SegmentType::Const;
  frame.segments[0].size = 2;
  frame.segments[0].data[0] = 0x02;
  frame.segments[0].data[1] = 0x41;
  frame.segments[1].type = SegmentType::Array;
  frame.segments[1].size = kVariableSize;
  group.frames[0] = frame;
  project.groups.push_back(group);
  return project;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Project project = Plant();
  static const FrameMatcher matcher(project);
  if (size == 0) return 0;
  std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  std::string error;
  std::unique_ptr<CaptureReader> reader = CaptureReader::Open(stream, "fuzz.pcap", error);
  if (!reader) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  CapturedMessage message;
  uint64_t last = 0;
  CaptureReader::Status status;
  while ((status = reader->Read(message)) == CaptureReader::Status::Message) {
    if (message.packet <= last) std::abort();  // packets are counted in order
    last = message.packet;
    if (message.payload.empty() || message.payload.size() > 262144) {
      std::abort();  // a message has bytes, and no more than a record holds
    }
    (void)matcher.Match(message.payload);
    (void)EndpointText(message.ipVersion, message.source, message.sourcePort);
  }
  if (status == CaptureReader::Status::Error &&
      (reader->error().empty() || reader->error().find('\n') != std::string::npos)) {
    std::abort();  // one line, always
  }
  return 0;
}
