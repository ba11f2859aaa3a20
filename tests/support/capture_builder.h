// Capture files for tests and benchmarks, written with libpcap: packets of
// UDP or TCP over IPv4 or IPv6, framed for Ethernet, Linux cooked or raw IP.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kora::test {

enum class CaptureLink { Ethernet, Cooked, RawIp };

struct CapturePacket {
  std::vector<uint8_t> payload;
  bool tcp = false;
  bool ipv6 = false;
  uint16_t sourcePort = 40000;
  uint16_t destinationPort = 5000;
  // The capture's time of the packet; 0: one second after the one before.
  uint64_t micros = 0;
  // IPv4 only; IPv6 packets go from 2001:db8::1 to 2001:db8::2.
  std::array<uint8_t, 4> source{192, 168, 0, 20};
  std::array<uint8_t, 4> destination{192, 168, 0, 10};
  uint32_t sequence = 0;    // TCP
  uint8_t tcpFlags = 0x18;  // PSH, ACK
};

// The record as it is on the wire, from the link header on.
std::vector<uint8_t> PacketBytes(const CapturePacket& packet, CaptureLink link);

// Writes a pcap file of the packets; false when it cannot be written.
bool WriteCapture(const std::string& path, const std::vector<CapturePacket>& packets,
                  CaptureLink link = CaptureLink::Ethernet);

// Raw records for a pcap file of any link type, for files libpcap itself
// would not write (a record longer than it should be, say).
std::vector<uint8_t> PcapFileBytes(const std::vector<std::vector<uint8_t>>& records,
                                   uint32_t linkType = 1, uint32_t snaplen = 65535);

// A pcapng file written byte by byte, for what libpcap does not write: each
// interface of its own link type and clock, simple packet blocks, blocks of
// other kinds between them, and either byte order.
struct PcapngInterface {
  uint16_t linkType = 1;
  uint8_t timeResolution = 6;  // if_tsresol: 10^-6 s unless said
  int64_t timeOffsetSeconds = 0;
};
struct PcapngRecord {
  uint32_t interface = 0;
  std::vector<uint8_t> bytes;  // from the link header on
  uint64_t ticks = 0;          // in the interface's resolution
  enum class Kind { Enhanced, Simple, NameResolution } kind = Kind::Enhanced;
};
std::vector<uint8_t> PcapngFileBytes(const std::vector<PcapngInterface>& interfaces,
                                     const std::vector<PcapngRecord>& records,
                                     bool bigEndian = false);

}  // namespace kora::test
