// Writes captures for pcap_fuzz into a directory: pcap files of each link
// type read, UDP and TCP over IPv4 and IPv6, and pcapng files.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "capture_builder.h"

namespace {

using kora::test::CaptureLink;
using kora::test::CapturePacket;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, bool& ok) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ok = ok && static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pcap_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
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
  // pcapng: one Ethernet interface, then interfaces of three link types in
  // both byte orders, with simple packet blocks and a name block between.
  using kora::test::PcapngRecord;
  std::vector<PcapngRecord> ethernet, mixed;
  const CaptureLink links[] = {CaptureLink::Ethernet, CaptureLink::Cooked, CaptureLink::RawIp};
  for (size_t i = 0; i < packets.size(); ++i) {
    ethernet.push_back({0, kora::test::PacketBytes(packets[i], CaptureLink::Ethernet), i});
    mixed.push_back({static_cast<uint32_t>(i % 3),
                     kora::test::PacketBytes(packets[i], links[i % 3]), 1000 * i});
  }
  mixed.push_back({0, {}, 0, PcapngRecord::Kind::NameResolution});
  mixed.push_back({0, kora::test::PacketBytes(packets[0], CaptureLink::Ethernet), 0,
                   PcapngRecord::Kind::Simple});
  WriteBytes(dir + "/ethernet.pcapng", kora::test::PcapngFileBytes({{}}, ethernet), ok);
  const std::vector<kora::test::PcapngInterface> interfaces = {
      {1, 6, 0}, {113, 9, 0}, {101, 0x8A, 5}};
  WriteBytes(dir + "/mixed.pcapng", kora::test::PcapngFileBytes(interfaces, mixed), ok);
  WriteBytes(dir + "/mixed-big.pcapng", kora::test::PcapngFileBytes(interfaces, mixed, true), ok);
  if (!ok) {
    std::fprintf(stderr, "pcap_fuzz_seeds: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
