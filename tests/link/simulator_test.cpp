/*
 * Sends framed requests straight to a simulated CPU, with no port between, and compares the
 * answers byte for byte with expected ones built from short helpers. Writes are followed by reads
 * so that stored data is checked from both sides, fault specifications are parsed and then added
 * to the simulator, and the last tests feed a line reader one character at a time. The simulator
 * keeps blocks, sequence numbers and fault counts between requests, so the order of calls within a
 * test matters and separate cases get a fresh simulator.
 */
#include "sim/cpu_simulator.h"

#include <gtest/gtest.h>

#include "link/framing.h"

namespace kora::sim {
namespace {

std::string Request(const std::string& body) {
  return FrameRequest(body);
}

// The check covers the body only, not the leading 0x06 or the closing 0x04. For "z" the sum is
// 0x7A, so the answer is 0x06, "z7A", 0x04.
std::string Ack(const std::string& body) {
  return "\x06" + body + EncodeHexByte(ByteSum(body)) + "\x04";
}

// The code is followed by a fixed "FF" instead of a computed check: code 7 gives "07FF" between
// 0x15 and 0x04.
std::string Nak(int code) {
  return "\x15" + EncodeHexByte(static_cast<uint8_t>(code)) + "FF\x04";
}

TEST(Simulator, WrittenBlocksAreReadBack) {
  CpuSimulator cpu;
  std::vector<uint8_t> block(64);
  // Since 7 is odd, the 64 values all differ even after wrapping at 256, so a shifted or swapped
  // byte shows.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  const std::span<const uint8_t> all(block);
  EXPECT_EQ(cpu.Answer(Request(StopBody(2))), Ack("z"));
  // The 64 bytes go as 60 with more to follow and sequence 0, then 4 with no more and sequence 1.
  EXPECT_EQ(cpu.Answer(Request(
                WriteBlockBody('2', 2, DataKind::BasicParameters, true, 0, all.subspan(0, 60)))),
            Ack("z"));
  EXPECT_EQ(cpu.Stored(2, "11"), nullptr) << "kept only once complete";
  EXPECT_EQ(cpu.Answer(Request(
                WriteBlockBody('2', 2, DataKind::BasicParameters, false, 1, all.subspan(60)))),
            Ack("z"));
  ASSERT_NE(cpu.Stored(2, "11"), nullptr);
  EXPECT_EQ(*cpu.Stored(2, "11"), block);
  EXPECT_EQ(cpu.Stored(2, "44"), nullptr);

  // The head is the letter z, the more flag 11, sequence 00 and the count 3C, which is 60; the
  // data follows as 120 hex digits.
  std::string first = "z1100";
  first += "3C";
  for (size_t i = 0; i < 60; ++i) first += EncodeHexByte(block[i]);
  EXPECT_EQ(cpu.Answer(Request(ReadBlockBody('4', 2, DataKind::BasicParameters, 0))), Ack(first));
  std::string last = "z000104";
  for (size_t i = 60; i < 64; ++i) last += EncodeHexByte(block[i]);
  EXPECT_EQ(cpu.Answer(Request(ReadBlockBody('4', 2, DataKind::BasicParameters, 1))), Ack(last));
  // A new read starts again at sequence 0.
  EXPECT_EQ(cpu.Answer(Request(ReadBlockBody('4', 2, DataKind::BasicParameters, 0))), Ack(first));
}

// Far more blocks than sequence numbers: the block is kept whole, and a read
// broken off starts again from its beginning.
TEST(Simulator, LongBlocksOutlastTheSequenceWrap) {
  CpuSimulator cpu;
  std::vector<uint8_t> block(7000);
  // The term i / 256 breaks the pattern, which would otherwise repeat every 256 bytes and could
  // hide misplaced data.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 13 + i / 256);
  const std::span<const uint8_t> all(block);
  ASSERT_EQ(cpu.Answer(Request(StopBody(1))), Ack("z"));
  int sequence = 0;
  // At 60 bytes a block, 7000 bytes take 117 writes, the last of 40 bytes, so the sequence passes
  // 99 and ends at 16.
  for (size_t at = 0; at < block.size(); at += kBlockBytes) {
    const size_t count = std::min<size_t>(kBlockBytes, block.size() - at);
    ASSERT_EQ(
        cpu.Answer(Request(WriteBlockBody('2', 1, DataKind::FrameData, at + count < block.size(),
                                          sequence, all.subspan(at, count)))),
        Ack("z"))
        << at;
    sequence = NextSequence(sequence);
  }
  ASSERT_NE(cpu.Stored(1, "44"), nullptr);
  EXPECT_EQ(*cpu.Stored(1, "44"), block);

  // Reads sequence after sequence and gathers the data of the answers.
  const auto readBack = [&cpu](int blocks) {
    std::vector<uint8_t> got;
    int sequence = 0;
    for (int n = 0; n < blocks; ++n) {
      const std::string answer =
          *cpu.Answer(Request(ReadBlockBody('4', 1, DataKind::FrameData, sequence)));
      // Behind the ACK and the letter come the more flag at 2, the sequence at 4 and the count at
      // 6, so byte i of the data starts at 8 + 2 * i.
      const size_t count = static_cast<size_t>(DecodeHexPair(answer[6], answer[7]));
      for (size_t i = 0; i < count; ++i)
        got.push_back(DecodeHexPair(answer[8 + 2 * i], answer[9 + 2 * i]));
      // The more flag ends a full read; the blocks argument is only an upper bound, and 1000 is
      // well above the 117 needed.
      if (answer.substr(2, 2) == "00") break;
      sequence = NextSequence(sequence);
    }
    return got;
  };
  // After 50 blocks the next sequence would be 50, so the following request for 0 can be told from
  // a continued read.
  EXPECT_EQ(readBack(50).size(), 50 * kBlockBytes);
  EXPECT_EQ(readBack(1000), block);
  EXPECT_EQ(readBack(1000), block);
  // Broken off just at the wrap: the next session starts with its connect.
  EXPECT_EQ(readBack(100).size(), 100 * kBlockBytes);
  // After 100 blocks the next sequence is 0 again, so the number alone cannot tell a continued
  // read from a new one. The connect request settles it.
  EXPECT_EQ(cpu.Answer(Request(ConnectBody())), Ack("y"));
  EXPECT_EQ(readBack(1000), block);
}

// In lowerCaseBlockCheck the sum of "z10000" is 0x16B, so 6b has the right value and is refused
// for its letter case alone. In outOfSequence the first write carries sequence 1 where a fresh
// simulator expects 0.
TEST(Simulator, RefusedRequests) {
  const uint8_t two[] = {1, 2};
  struct Case {
    const char* name;
    std::string request;
    std::string answer;
  } const cases[] = {
      {"wrongBlockCheck", "\x02yCFF00\x03", Nak(kNakBlockCheck)},
      {"lowerCaseBlockCheck", "\x02z100006b\x03", Nak(kNakBlockCheck)},
      {"outOfSequence", Request(WriteBlockBody('2', 0, DataKind::FrameData, true, 1, two)),
       Nak(kNakSequence)},
      {"countDisagrees", Request("z2044000003" + std::string("0102")), Nak(kNakRequest)},
      {"slot8", Request("z10800"), Nak(kNakRequest)},
      {"unknown", Request("q"), Nak(kNakRequest)},
  };
  for (const auto& c : cases) {
    CpuSimulator cpu;
    EXPECT_EQ(cpu.Answer(c.request), c.answer) << c.name;
  }
}

// A fault with "@n" strikes the n-th matching request only; without it, as in "connect:nak=07", it
// strikes all three. The right check of "y" is 79, so bcc shows as 7A, while extra puts a
// character between the check and 0x04.
TEST(Simulator, FaultsOnTheNthRequest) {
  struct Case {
    const char* name;
    const char* fault;
    std::vector<std::string> answers;  // to three connect requests; "-" none
  } const cases[] = {
      {"silentSecond", "connect:silent@2", {Ack("y"), "-", Ack("y")}},
      {"nakEvery", "connect:nak=07", {Nak(7), Nak(7), Nak(7)}},
      {"wrongCheck", "connect:bcc@1", {"\x06y7A\x04", Ack("y"), Ack("y")}},
      {"extra", "connect:extra@3", {Ack("y"), Ack("y"), "\x06y79!\x04"}},
  };
  for (const auto& c : cases) {
    Fault fault;
    std::string error;
    ASSERT_TRUE(ParseFault(c.fault, fault, error)) << c.name << ": " << error;
    CpuSimulator cpu;
    cpu.AddFault(fault);
    for (size_t i = 0; i < 3; ++i) {
      const auto answer = cpu.Answer(Request(ConnectBody()));
      EXPECT_EQ(answer.value_or("-"), c.answers[i]) << c.name << " #" << i + 1;
    }
  }
}

// The sum of "z" is still 0x7A; the fault changes only how the check is written.
TEST(Simulator, LowerCaseHexKeepsItsOwnBlockCheck) {
  Fault fault;
  std::string error;
  ASSERT_TRUE(ParseFault("stop:lower", fault, error));
  CpuSimulator cpu;
  cpu.AddFault(fault);
  EXPECT_EQ(cpu.Answer(Request(StopBody(0))), "\x06z7a\x04");
}

// The texts fail in turn for a missing fault, an unknown request, an unknown fault, a NAK code of
// one digit, and a count that is zero or not a number.
TEST(Simulator, BadFaultSpecs) {
  for (const char* text :
       {"connect", "jump:silent", "read:boom", "read:nak=7", "read:bcc@0", "read:bcc@x"}) {
    Fault fault;
    std::string error;
    EXPECT_FALSE(ParseFault(text, fault, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(LineReader, SplitsRequestsAndHandsRemoteOnesOver) {
  CpuSimulator cpu;
  RemoteResponder remote;
  LineReader reader(cpu, remote);
  std::string line = "noise" + Request(ConnectBody());
  // A remote-setting request of 6 bytes: ENQ, a byte, the length 00 06, two bytes.
  line += std::string("\x05\x01\x00\x06\x07\x08", 6);
  line += Request(DisconnectBody());
  std::vector<std::string> answers;
  for (const char c : line) {
    if (auto answer = reader.Feed(static_cast<uint8_t>(c))) answers.push_back(*answer);
  }
  ASSERT_EQ(reader.requests.size(), 3u);
  EXPECT_EQ(reader.requests[0], Request(ConnectBody()));
  // The explicit length 6 keeps the zero byte inside the string; without it the text would end
  // after two bytes.
  EXPECT_EQ(reader.requests[1], std::string("\x05\x01\x00\x06\x07\x08", 6));
  EXPECT_EQ(reader.requests[2], Request(DisconnectBody()));
  EXPECT_EQ(answers[0], Ack("y"));
  EXPECT_EQ(answers[2], Ack("y"));
}

TEST(LineReader, KeepsOnlyTheLatestRequests) {
  CpuSimulator cpu;
  RemoteResponder remote;
  LineReader reader(cpu, remote);
  // The last round has n = 999, which is odd, so the newest request kept must be the disconnect.
  for (int n = 0; n < 1000; ++n) {
    for (const char c : Request(n % 2 ? DisconnectBody() : ConnectBody()))
      reader.Feed(static_cast<uint8_t>(c));
  }
  EXPECT_EQ(reader.requests.size(), LineReader::kRequestHistory);
  EXPECT_EQ(reader.requests.back(), Request(DisconnectBody()));
}

TEST(LineReader, RemoteLengthIsCapped) {
  CpuSimulator cpu;
  RemoteResponder remote;
  LineReader reader(cpu, remote);
  // The length field claims 65535, but the request is handed over at 256 bytes. The 48 characters
  // left of the 304 begin no new request, so there is just one answer.
  std::string line = std::string("\x05\x00\xFF\xFF", 4) + std::string(300, 'x');
  int answers = 0;
  for (const char c : line) answers += reader.Feed(static_cast<uint8_t>(c)).has_value();
  EXPECT_EQ(answers, 1);
  ASSERT_EQ(reader.requests.size(), 1u);
  EXPECT_EQ(reader.requests[0].size(), 256u);
}

}  // namespace
}  // namespace kora::sim
