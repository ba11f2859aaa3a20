// Reading messages from capture files: the link types and IP versions, what
// is passed over, and broken files, each refused on one line naming the file
// and the packet.
#include "workbench/capture_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <tuple>

#include "capture_builder.h"
#include "missing_tool.h"
#include "project_builder.h"
#include "run_program.h"

namespace kora {
namespace {

using test::CaptureLink;
using test::CapturePacket;
using test::Hex;

// Builds small pcap and pcapng captures, reads them back and compares payloads, packet numbers,
// endpoints, times and error lines. ReadAll drains a CaptureReader and gathers its messages, two
// of its counters and its error in one Read. The broken files start from a good capture that Cut
// shortens or Patched overwrites at a known offset, so the offsets depend on the exact packet
// sizes in Good and GoodPcapng. The pcapng interface test and the pipe test drive the reader
// themselves, since they need counters or a way of opening that ReadAll does not offer.
struct Read {
  std::vector<CapturedMessage> messages;
  std::vector<std::vector<uint8_t>> payloads;
  std::string error;
  uint64_t cut = 0;
  uint64_t fragments = 0;
};

// A failed open leaves the error that Open wrote and everything else empty. Otherwise messages[i]
// and payloads[i] belong to the same packet, and what was read before a failure is kept beside the
// error, so a test should look at error first.
Read ReadAll(const std::string& path) {
  Read read;
  std::unique_ptr<CaptureReader> reader = CaptureReader::Open(path, read.error);
  if (!reader) return read;
  CapturedMessage message;
  CaptureReader::Status status;
  while ((status = reader->Read(message)) == CaptureReader::Status::Message) {
    read.payloads.emplace_back(message.payload.begin(), message.payload.end());
    // The bytes were copied into payloads just above, so the kept message drops its own payload
    // and does not depend on what the next Read does to it.
    message.payload = {};
    read.messages.push_back(message);
  }
  // The loop ends on End as well as on Error; after End the error stays empty, which is what the
  // tests compare with.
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
  // The sender expected for the first packet; an IPv6 address stands in brackets to keep it apart
  // from the port.
  const char* source;
};

class LinkTable : public ::testing::TestWithParam<LinkRow> {};

TEST_P(LinkTable, GivesEachPayloadWithItsPacketAndEndpoints) {
  const LinkRow& row = GetParam();
  const std::string path = test::TempDir() + "/in.pcap";
  // The two packets go opposite ways between the same ports and differ in length, 7 bytes and 1,
  // so swapped payloads would show.
  CapturePacket first{Hex("0241 01020304 03"), row.tcp, row.ipv6, 40001, 5000};
  CapturePacket second{Hex("06"), row.tcp, row.ipv6, 5000, 40001};
  ASSERT_TRUE(test::WriteCapture(path, {first, second}, row.link));
  const Read read = ReadAll(path);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.payloads.size(), 2u);
  EXPECT_EQ(read.payloads[0], first.payload);
  EXPECT_EQ(read.payloads[1], second.payload);
  // Packet numbers count from 1, so the second message is packet 2.
  EXPECT_EQ(read.messages[1].packet, 2u);
  EXPECT_EQ(read.messages[0].tcp, row.tcp);
  EXPECT_EQ(EndpointText(read.messages[0].ipVersion, read.messages[0].source,
                         read.messages[0].sourcePort),
            row.source);
}

// Each row's name becomes part of a test name, so it must be unique within the table and keep to
// letters, digits and underscores.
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
  // editcap rewrites the same two packets, so this pcapng comes from a writer other than the test
  // helpers.
  ASSERT_EQ(test::Run({editcap, "-F", "pcapng", dir + "/in.pcap", dir + "/in.pcapng"}).exitCode, 0);
  const Read read = ReadAll(dir + "/in.pcapng");
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.payloads.size(), 2u);
  EXPECT_EQ(read.payloads[1], Hex("0D0A"));
}

TEST(CaptureReader, PassesOverRecordsWithoutAMessage) {
  const std::string path = test::TempDir() + "/in.pcap";
  // Broadcast destination, a source address and EtherType 0x0806 for ARP. Resized to 14 + 28
  // bytes, the record is a whole Ethernet frame with no IP packet in it.
  std::vector<uint8_t> arp = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 1, 0x08, 0x06};
  arp.resize(42);
  // A TCP segment without data, as a bare acknowledgement is, gives no message.
  std::vector<uint8_t> empty = test::PacketBytes({{}, true}, CaptureLink::Ethernet);
  std::vector<uint8_t> fragment = test::PacketBytes({Hex("0102"), false}, CaptureLink::Ethernet);
  fragment[14 + 6] = 0x20;  // more fragments follow
  std::vector<uint8_t> cut = test::PacketBytes({Hex("01020304"), false}, CaptureLink::Ethernet);
  // Two of the four payload bytes go while the IP and UDP lengths still count them, so the packet
  // is counted as cut and not given as a shorter message.
  cut.resize(cut.size() - 2);
  std::vector<uint8_t> padded = test::PacketBytes({Hex("0A"), false}, CaptureLink::Ethernet);
  // The packet is 14 + 20 + 8 + 1 = 43 bytes, so 17 bytes of padding follow, and the payload must
  // still come out as one byte.
  padded.resize(60);  // an Ethernet frame's padding is no part of the datagram
  WriteBytes(path, test::PcapFileBytes({arp, empty, fragment, cut, padded}));
  const Read read = ReadAll(path);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.payloads.size(), 1u);
  EXPECT_EQ(read.payloads[0], Hex("0A"));
  // Records passed over keep their numbers: the first message given is packet 5.
  EXPECT_EQ(read.messages[0].packet, 5u);
  EXPECT_EQ(read.cut, 1u);
  EXPECT_EQ(read.fragments, 1u);
}

struct BadRow {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* where;  // what the line says after the path
};

// Two sets of rows run through this table, one of pcap and one of pcapng files.
class BadFileTable : public ::testing::TestWithParam<BadRow> {};

// Two records of 14 + 20 + 8 + 2 = 44 bytes each. kSecondRecord and the drop counts in the rows
// rest on that size, so other payload lengths would move the damage to another field.
std::vector<uint8_t> Good() {
  return test::PcapFileBytes({test::PacketBytes({Hex("0102"), false}, CaptureLink::Ethernet),
                              test::PacketBytes({Hex("0304"), false}, CaptureLink::Ethernet)});
}

// drop must not exceed the size, or the unsigned subtraction wraps round.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Overwrites in place and does not grow the vector, so at + with.size() must stay within it.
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
  // The pcapng rows are written under this .pcap name too, so the format has to be told from the
  // bytes.
  WriteBytes(path, row.bytes);
  const Read read = ReadAll(path);
  // rfind with position 0 can match at the start alone, which makes this a prefix check; the
  // wording of the reason after it is left open.
  EXPECT_EQ(read.error.rfind(path + ": " + row.where, 0), 0u) << read.error;
  EXPECT_EQ(read.error.find('\n'), std::string::npos) << read.error;
}

// Good() is 24 + 2 * (16 + 44) = 144 bytes. HeaderCut leaves 10 of the 24 header bytes,
// RecordHeaderCut leaves 8 of the second record's 16, and RecordDataCut leaves 41 of its 44 data
// bytes. HugeRecord overwrites the captured length, 8 bytes into the record header, with one far
// beyond the file's end.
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
  // The last two arguments are the link type, 1 for Ethernet, and the snapshot length.
  WriteBytes(path, test::PcapFileBytes(
                       {test::PacketBytes({Hex("0102"), false}, CaptureLink::Ethernet)}, 1, 0));
  const Read read = ReadAll(path);
  EXPECT_EQ(read.error, "");
  ASSERT_EQ(read.payloads.size(), 1u);
  EXPECT_EQ(read.payloads[0], Hex("0102"));
}

// A pcapng file of interfaces with link types of their own: each packet is
// read by its interface's, one of a link type not read is passed over and
// counted, and the times follow each interface's clock. In either byte order.
class PcapngTable : public ::testing::TestWithParam<bool> {};

TEST_P(PcapngTable, ReadsEachInterfaceByItsOwnLinkType) {
  using Kind = test::PcapngRecord::Kind;
  // Each interface gives its link type, its clock tick as a negative power of ten (6 for
  // microseconds, 9 for nanoseconds) and an offset in seconds added to its times.
  const std::vector<test::PcapngInterface> interfaces = {
      {1, 6, 0}, {113, 9, 0}, {101, 6, 100}, {189, 6, 0}};  // Ethernet, cooked, raw IP, USB
  const auto bytes = [](const char* hex, CaptureLink link) {
    return test::PacketBytes({Hex(hex), false}, link);
  };
  // The name resolution block stands between packets but is not one, so the raw IP record is
  // packet 4 and the simple one packet 5. A simple packet block carries neither an interface
  // number nor a time: it belongs to interface 0 and reads as time 0.
  const std::vector<test::PcapngRecord> records = {
      {0, bytes("01", CaptureLink::Ethernet), 1500000},
      {1, bytes("0202", CaptureLink::Cooked), 2000000001},
      {3, {0x01, 0x02, 0x03}, 0},
      {0, {}, 0, Kind::NameResolution},
      {2, bytes("030303", CaptureLink::RawIp), 3000000},
      {0, bytes("04", CaptureLink::Ethernet), 0, Kind::Simple}};
  const std::string path = test::TempDir() + "/mixed.pcapng";
  WriteBytes(path, test::PcapngFileBytes(interfaces, records, GetParam()));
  std::string error;
  std::unique_ptr<CaptureReader> reader = CaptureReader::Open(path, error);
  ASSERT_TRUE(reader) << error;
  CapturedMessage message;
  std::vector<std::tuple<uint64_t, std::vector<uint8_t>, int64_t>> read;
  CaptureReader::Status status;
  while ((status = reader->Read(message)) == CaptureReader::Status::Message) {
    read.emplace_back(message.packet,
                      std::vector<uint8_t>(message.payload.begin(), message.payload.end()),
                      message.timeNanos);
  }
  ASSERT_EQ(status, CaptureReader::Status::End) << reader->error();
  using Row = std::tuple<uint64_t, std::vector<uint8_t>, int64_t>;
  // 1500000 microseconds become 1500000000 ns, while 2000000001 is in nanoseconds already. On the
  // third interface 3000000 microseconds are 3 s, and its offset of 100 s makes that 103000000000
  // ns. Packet 3, the USB one, leaves a gap in the numbers.
  EXPECT_EQ(read, (std::vector<Row>{{1, Hex("01"), 1500000000},
                                    {2, Hex("0202"), 2000000001},
                                    {4, Hex("030303"), 103000000000},
                                    {5, Hex("04"), 0}}));
  EXPECT_EQ(reader->otherLinkPackets(), 1u);
  // The USB packet counts here although it gave no message; the name resolution block does not.
  EXPECT_EQ(reader->packets(), 5u);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, PcapngTable, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

std::vector<uint8_t> GoodPcapng() {
  return test::PcapngFileBytes(
      {{}}, {{0, test::PacketBytes({Hex("01"), false}, CaptureLink::Ethernet), 0},
             {0, test::PacketBytes({Hex("02"), false}, CaptureLink::Ethernet), 0}});
}

// The section header (28 bytes), the interface (32), the first packet block (32 + 44).
constexpr size_t kPcapngSecondPacket = 28 + 32 + 76;

// The second packet's block starts at byte 136 and is 76 bytes long: type, length at +4, interface
// at +8, and the length again at its end. LengthsDiffer changes the leading length alone, so it no
// longer agrees with the closing one. NoSuchInterface names interface 7 where the file describes
// one interface.
INSTANTIATE_TEST_SUITE_P(
    Pcapng, BadFileTable,
    ::testing::Values(BadRow{"SectionCut", Cut(GoodPcapng(), GoodPcapng().size() - 10),
                             "before packet 1: "},
                      BadRow{"LengthsDiffer",
                             Patched(GoodPcapng(), kPcapngSecondPacket + 4, {0x50}), "packet 2: "},
                      BadRow{"BlockCut", Cut(GoodPcapng(), 3), "packet 2: "},
                      BadRow{"NoSuchInterface", Patched(GoodPcapng(), kPcapngSecondPacket + 8, {7}),
                             "packet 2: "},
                      BadRow{"TrailingBytes",
                             [] {
                               std::vector<uint8_t> bytes = GoodPcapng();
                               // Both packets are whole and read well; the two extra bytes are too
                               // few for another block, hence "after packet 2".
                               bytes.insert(bytes.end(), {1, 0});
                               return bytes;
                             }(),
                             "after packet 2: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A capture is read in order from its start: a pipe serves as a file does.
TEST(CaptureReader, ReadsFromAPipe) {
  const std::vector<uint8_t> bytes = GoodPcapng();
  // The write end must be closed before reading, or the reader would wait for more instead of
  // meeting the end.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Small enough for the pipe's buffer, so that writing first cannot block.
  ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  std::string error;
  std::unique_ptr<CaptureReader> reader =
      CaptureReader::Open(::fdopen(fds[0], "rb"), "pipe", error);
  ASSERT_TRUE(reader) << error;
  CapturedMessage message;
  int messages = 0;
  while (reader->Read(message) == CaptureReader::Status::Message) ++messages;
  EXPECT_EQ(messages, 2);
  // The loop stops on an error as it does at the end, so the count alone would not tell the two
  // apart.
  EXPECT_EQ(reader->error(), "");
}

}  // namespace
}  // namespace kora
