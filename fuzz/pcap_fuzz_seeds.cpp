// Writes captures for pcap_fuzz into a directory: pcap files of each link
// type read, UDP and TCP over IPv4 and IPv6, and a pcapng file.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "capture_builder.h"

namespace {

using kora::test::CaptureLink;
using kora::test::CapturePacket;

// Low byte first: 0x1234 is stored as 34 12. The cast keeps just the low eight bits.
void PutLe16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low byte first as well, so the byte-order magic 0x1A2B3C4D is stored as 4D 3C 2B 1A, which tells
// a reader that the section is little-endian.
void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A section header, one Ethernet interface and an enhanced packet block per record.
std::vector<uint8_t> Pcapng(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> out;
  PutLe32(out, 0x0A0D0D0A);
  // A pcapng block gives its total length both here and at its end, and the two must agree. Here
  // 28 is type 4, length 4, magic 4, version 4, section length 8 and the closing length 4.
  PutLe32(out, 28);
  PutLe32(out, 0x1A2B3C4D);
  PutLe16(out, 1);
  PutLe16(out, 0);
  // Together the two words form a 64-bit section length of -1, meaning that it is not specified.
  PutLe32(out, 0xFFFFFFFF);
  PutLe32(out, 0xFFFFFFFF);
  PutLe32(out, 28);
  PutLe32(out, 1);
  PutLe32(out, 20);
  PutLe16(out, 1);
  PutLe16(out, 0);
  PutLe32(out, 262144);
  PutLe32(out, 20);
  for (const std::vector<uint8_t>& record : records) {
    // Packet data is padded to a multiple of four: 45 bytes become 48, and the block is then 32 +
    // 48 = 80 bytes long. The 32 covers every field other than the data, both lengths included.
    const uint32_t padded = static_cast<uint32_t>((record.size() + 3) / 4 * 4);
    PutLe32(out, 6);
    PutLe32(out, 32 + padded);
    // Interface 0, the only one described above, then the high and low halves of a zero timestamp.
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 0);
    // Captured and original length are both the unpadded size, so a reader does not take the
    // padding for packet data.
    PutLe32(out, static_cast<uint32_t>(record.size()));
    PutLe32(out, static_cast<uint32_t>(record.size()));
    out.insert(out.end(), record.begin(), record.end());
    // Appends the zero to three padding bytes; a record that is already a multiple of four gets
    // none.
    out.resize(out.size() + padded - record.size(), 0);
    PutLe32(out, 32 + padded);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pcap_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The two flags take all four combinations, so each capture holds every mix of transport and IP
  // version. The last packet swaps the ports, like a reply to the others.
  const std::vector<CapturePacket> packets = {
      {{0x02, 0x41, 1, 2, 3}, false, false, 40000, 5000},
      {{0x02, 0x41, 9}, true, false, 40000, 5000},
      {{0x02, 0x41, 7, 7}, false, true, 40000, 5000},
      {{0x06}, true, true, 5000, 40000},
  };
  bool ok = true;
  ok = ok && kora::test::WriteCapture(dir + "/ethernet.pcap", packets, CaptureLink::Ethernet);
  ok = ok && kora::test::WriteCapture(dir + "/cooked.pcap", packets, CaptureLink::Cooked);
  ok = ok && kora::test::WriteCapture(dir + "/raw.pcap", packets, CaptureLink::RawIp);
  // The same packets in the same Ethernet form as in ethernet.pcap, so those two seeds differ in
  // the container alone.
  std::vector<std::vector<uint8_t>> records;
  for (const CapturePacket& packet : packets) {
    records.push_back(kora::test::PacketBytes(packet, CaptureLink::Ethernet));
  }
  const std::vector<uint8_t> pcapng = Pcapng(records);
  std::ofstream out(dir + "/ethernet.pcapng", std::ios::binary);
  out.write(reinterpret_cast<const char*>(pcapng.data()),
            static_cast<std::streamsize>(pcapng.size()));
  ok = ok && static_cast<bool>(out);
  if (!ok) {
    std::fprintf(stderr, "pcap_fuzz_seeds: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
