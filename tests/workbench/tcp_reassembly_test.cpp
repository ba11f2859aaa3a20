// TCP streams put back in order: early segments wait, retransmissions are
// dropped, what the capture lacks is a gap, and a capture that starts inside
// a connection says so.
#include "workbench/tcp_reassembly.h"

#include <gtest/gtest.h>

#include <string>

namespace kora {
namespace {

// Scripted segments of one direction of a connection go through TcpReassembly, and its events are
// written into a single string, so one comparison covers the data, the gaps, the ends and their
// order. The helper gives every segment the same addresses and ports; only sequence, flags and
// bytes vary. It finishes the reassembly before returning, which is why streams left open still
// show an end.
struct Segment {
  uint32_t sequence;
  std::string bytes;
  // PSH and ACK, the flags of an ordinary data segment.
  uint8_t flags = 0x18;
};

// What came out, as text: data as it is, "<gap N>", "<mid>", "<end>".
std::string Reassembled(const std::vector<Segment>& segments, size_t* streams = nullptr) {
  std::string out;
  std::vector<uint64_t> seen;
  TcpReassembly tcp([&](const StreamEvent& event) {
    // Collects each stream number once, so its size is the number of streams that gave an event.
    if (std::find(seen.begin(), seen.end(), event.stream) == seen.end())
      seen.push_back(event.stream);
    switch (event.kind) {
      case StreamEvent::Kind::Data:
        out.append(event.segment.payload.begin(), event.segment.payload.end());
        break;
      case StreamEvent::Kind::Gap:
        out += "<gap " + std::to_string(event.missing) + ">";
        break;
      case StreamEvent::Kind::MidStream:
        out += "<mid>";
        break;
      case StreamEvent::Kind::End:
        out += "<end>";
        break;
    }
  });
  // Keeps every payload's bytes alive until after Finish, since a segment that came early may be
  // given out much later. When the outer vector grows, the inner ones are moved and their bytes
  // stay where they are.
  std::vector<std::vector<uint8_t>> kept;
  for (const Segment& segment : segments) {
    CapturedMessage message;
    message.tcp = true;
    message.source = {10, 0, 0, 1};
    message.destination = {10, 0, 0, 2};
    message.sourcePort = 40000;
    message.destinationPort = 502;
    message.sequence = segment.sequence;
    message.tcpFlags = segment.flags;
    kept.emplace_back(segment.bytes.begin(), segment.bytes.end());
    message.payload = kept.back();
    tcp.Feed(message);
  }
  tcp.Finish();
  if (streams) *streams = seen.size();
  return out;
}

constexpr uint8_t kSyn = 0x02;
constexpr uint8_t kFin = 0x11;
constexpr uint8_t kRst = 0x04;

// A SYN uses up one sequence number, so data after a SYN at 99 starts at 100. In the gap case "ab"
// ends before 102 and the next segment is 105, so 3 bytes are missing.
TEST(TcpReassembly, PutsEachStreamInOrder) {
  struct Case {
    const char* name;
    std::vector<Segment> segments;
    std::string expected;
  } cases[] = {
      {"in order", {{99, "", kSyn}, {100, "ab"}, {102, "cd"}, {104, "", kFin}}, "abcd<end>"},
      {"early segment waits", {{99, "", kSyn}, {102, "cd"}, {100, "ab"}}, "abcd<end>"},
      {"retransmission dropped",
       {{99, "", kSyn}, {100, "ab"}, {100, "ab"}, {101, "bc"}},
       "abc<end>"},
      {"gap told at the end", {{99, "", kSyn}, {100, "ab"}, {105, "fg"}}, "ab<gap 3>fg<end>"},
      {"mid-stream", {{5000, "xy"}, {5002, "z"}}, "<mid>xyz<end>"},
      {"sequence wraps", {{0xFFFFFFFE, "", kSyn}, {0xFFFFFFFF, "ab"}, {1, "c"}}, "abc<end>"},
      {"reset ends it",
       {{99, "", kSyn}, {100, "ab"}, {102, "", kRst}, {102, "late"}},
       "ab<end><mid>late<end>"},
      {"FIN waits for the bytes before it",
       {{99, "", kSyn}, {102, "c", kFin}, {100, "ab"}},
       "abc<end>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Reassembled(c.segments), c.expected) << c.name;
}

TEST(TcpReassembly, ANewOpeningOnTheSameEndsIsANewStream) {
  size_t streams = 0;
  EXPECT_EQ(Reassembled({{99, "", kSyn}, {100, "ab"}, {7000, "", kSyn}, {7001, "cd"}}, &streams),
            "ab<end>cd<end>");
  EXPECT_EQ(streams, 2u);
}

TEST(TcpReassembly, GivesUpWaitingPastItsLimit) {
  // The segment after a lost one, and more than the limit behind it.
  std::vector<Segment> segments{{99, "", kSyn}, {100, "a"}};
  const std::string block(64 * 1024, 'x');
  uint32_t at = 110;
  // Bytes 101 to 109 never come. Blocks are added until more than the limit lies behind that hole.
  while (at - 110 <= TcpReassembly::kHeldLimit) {
    segments.push_back({at, block});
    at += static_cast<uint32_t>(block.size());
  }
  const std::string out = Reassembled(segments);
  EXPECT_EQ(out.substr(0, 8), "a<gap 9>");
  // The 8 characters checked above, every block in full, and 5 for "<end>".
  EXPECT_EQ(out.size(), 8 + (at - 110) + 5);
}

}  // namespace
}  // namespace kora
