// Reading messages from capture files: the link types and IP versions, what
// is passed over, and broken files, each refused on one line naming the file
// and the packet.
#include "workbench/capture_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "capture_builder.h"
#include "missing_tool.h"
#include "project_builder.h"
#include "run_program.h"

namespace kora {
namespace {

using test::CaptureLink;
using test::CapturePacket;
using test::Hex;

struct Read {
  std::vector<CapturedMessage> messages;
  std::vector<std::vector<uint8_t>> payloads;
  std::string error;
  uint64_t cut = 0;
  uint64_t fragments = 0;
};

Read ReadAll(const std::string& path) {
  Read read;
  std::unique_ptr<CaptureReader> reader = CaptureReader::Open(path, read.error);
  if (!reader) return read;
  CapturedMessage message;
  CaptureReader::Status status;
  while ((status = reader->Read(message)) == CaptureReader::Status::Message) {
    read.payloads.emplace_back(message.payload.begin(), message.payload.end());
    message.payload = {};
    read.messages.push_back(message);
  }
  if (status == CaptureReader::Status::Error) read.error = reader->error();
  read.cut = reader->cutPackets();
  read.fragments = reader->fragments();
  return read;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

struct LinkRow {
  const char* name;
  CaptureLink link;
  bool ipv6;
  bool tcp;
  const char* source;
};

class LinkTable : public ::testing::TestWithParam<LinkRow> {};

TEST_P(LinkTable, GivesEachPayloadWithItsPacketAndEndpoints) {
  const LinkRow& row = GetParam();
  const std::string path = test::TempDir() + "/in.pcap";
  CapturePacket first{Hex("0241 01020304 03"), row.tcp, row.ipv6, 40001, 5000};
  CapturePacket second{Hex("06"), row.tcp, row.ipv6, 5000, 40001};
  ASSERT_TRUE(test::WriteCapture(path, {first, second}, row.link));
  const Read read = ReadAll(path);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.payloads.size(), 2u);
  EXPECT_EQ(read.payloads[0], first.payload);
  EXPECT_EQ(read.payloads[1], second.payload);
  EXPECT_EQ(read.messages[1].packet, 2u);
  EXPECT_EQ(read.messages[0].tcp, row.tcp);
  EXPECT_EQ(EndpointText(read.messages[0].ipVersion, read.messages[0].source,
                         read.messages[0].sourcePort),
            row.source);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LinkTable,
    ::testing::Values(
        LinkRow{"EthernetUdp4", CaptureLink::Ethernet, false, false, "192.168.0.20:40001"},
        LinkRow{"EthernetTcp6", CaptureLink::Ethernet, true, true, "[2001:db8::1]:40001"},
        LinkRow{"CookedUdp6", CaptureLink::Cooked, true, false, "[2001:db8::1]:40001"},
        LinkRow{"CookedTcp4", CaptureLink::Cooked, false, true, "192.168.0.20:40001"},
        LinkRow{"RawIpUdp4", CaptureLink::RawIp, false, false, "192.168.0.20:40001"},
        LinkRow{"RawIpTcp6", CaptureLink::RawIp, true, true, "[2001:db8::1]:40001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureReader, ReadsPcapng) {
  const std::string dir = test::TempDir();
  ASSERT_TRUE(test::WriteCapture(dir + "/in.pcap", {{Hex("0241"), false}, {Hex("0D0A"), true}}));
  const std::string editcap = test::FindProgram("editcap");
  KORA_SKIP_WITHOUT_TOOL(!editcap.empty(), "editcap is not there to write pcapng");
  ASSERT_EQ(test::Run({editcap, "-F", "pcapng", dir + "/in.pcap", dir + "/in.pcapng"}).exitCode, 0);
  const Read read = ReadAll(dir + "/in.pcapng");
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.payloads.size(), 2u);
  EXPECT_EQ(read.payloads[1], Hex("0D0A"));
}

TEST(CaptureReader, PassesOverRecordsWithoutAMessage) {
  const std::string path = test::TempDir() + "/in.pcap";
  std::vector<uint8_t> arp = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 1, 0x08, 0x06};
  arp.resize(42);
  std::vector<uint8_t> empty = test::PacketBytes({{}, true}, CaptureLink::Ethernet);
  std::vector<uint8_t> fragment = test::PacketBytes({Hex("0102"), false}, CaptureLink::Ethernet);
  fragment[14 + 6] = 0x20;  // more fragments follow
  std::vector<uint8_t> cut = test::PacketBytes({Hex("01020304"), false}, CaptureLink::Ethernet);
  cut.resize(cut.size() - 2);
  std::vector<uint8_t> padded = test::PacketBytes({Hex("0A"), false}, CaptureLink::Ethernet);
  padded.resize(60);  // an Ethernet frame's padding is no part of the datagram
  WriteBytes(path, test::PcapFileBytes({arp, empty, fragment, cut, padded}));
  const Read read = ReadAll(path);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.payloads.size(), 1u);
  EXPECT_EQ(read.payloads[0], Hex("0A"));
  EXPECT_EQ(read.messages[0].packet, 5u);
  EXPECT_EQ(read.cut, 1u);
  EXPECT_EQ(read.fragments, 1u);
}

struct BadRow {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* where;  // what the line says after the path
};

class BadFileTable : public ::testing::TestWithParam<BadRow> {};

std::vector<uint8_t> Good() {
  return test::PcapFileBytes({test::PacketBytes({Hex("0102"), false}, CaptureLink::Ethernet),
                              test::PacketBytes({Hex("0304"), false}, CaptureLink::Ethernet)});
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<long>(at));
  return bytes;
}

// The second record's header starts after the file header (24 bytes), the
// first record's header (16) and its 44 bytes.
constexpr size_t kSecondRecord = 24 + 16 + 44;

TEST_P(BadFileTable, RefusedOnOneLine) {
  const BadRow& row = GetParam();
  const std::string path = test::TempDir() + "/bad.pcap";
  WriteBytes(path, row.bytes);
  const Read read = ReadAll(path);
  EXPECT_EQ(read.error.rfind(path + ": " + row.where, 0), 0u) << read.error;
  EXPECT_EQ(read.error.find('\n'), std::string::npos) << read.error;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BadFileTable,
    ::testing::Values(
        BadRow{"WrongMagic", Patched(Good(), 0, {'N', 'O', 'P', 'E'}), "before packet 1: "},
        BadRow{"Empty", {}, "before packet 1: "},
        BadRow{"HeaderCut", Cut(Good(), Good().size() - 10), "before packet 1: "},
        BadRow{"RecordHeaderCut", Cut(Good(), 44 + 8), "packet 2: "},
        BadRow{"RecordDataCut", Cut(Good(), 3), "packet 2: "},
        BadRow{"HugeRecord", Patched(Good(), kSecondRecord + 8, {0xFF, 0xFF, 0xFF, 0x7F}),
               "packet 2: "},
        BadRow{"LinkTypeNotRead", test::PcapFileBytes({{1, 2, 3}}, 147), "before packet 1: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A header that gives no snapshot length is read as libpcap reads it: the
// records still say how long each is.
TEST(CaptureReader, SnapshotLengthZeroStillReads) {
  const std::string path = test::TempDir() + "/snap0.pcap";
  WriteBytes(path, test::PcapFileBytes(
                       {test::PacketBytes({Hex("0102"), false}, CaptureLink::Ethernet)}, 1, 0));
  const Read read = ReadAll(path);
  EXPECT_EQ(read.error, "");
  ASSERT_EQ(read.payloads.size(), 1u);
  EXPECT_EQ(read.payloads[0], Hex("0102"));
}

}  // namespace
}  // namespace kora
