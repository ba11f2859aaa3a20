/*
 * Makes network captures for tests, either as files or as bytes in memory. A packet is built from
 * the inside out: Transport makes the TCP or UDP part, Ip wraps it, and PacketBytes adds the link
 * header. WriteCapture passes such packets to libpcap, which writes the file. PcapFileBytes and
 * PcapngFileBytes lay out the file formats by hand instead and take records as raw bytes, so the
 * caller decides what each record holds.
 */
#include "capture_builder.h"

#include <pcap/pcap.h>

#include <utility>

namespace kora::test {

namespace {

// High byte first, the order used in network headers.
void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The Internet checksum: the complement of a ones' complement sum of 16-bit words. Carries above
// 16 bits are added back in until none is left. One pass isn't always enough: 0x1FFFF gives
// 0x10000, which gives 1.
uint16_t Checksum(const uint8_t* bytes, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2)
    sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
  // An odd last byte counts as the high half of a word whose low half is zero.
  if (size % 2) sum += static_cast<uint32_t>(bytes[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

std::vector<uint8_t> Transport(const CapturePacket& packet) {
  std::vector<uint8_t> out;
  Put16(out, packet.sourcePort);
  Put16(out, packet.destinationPort);
  if (packet.tcp) {
    Put16(out, static_cast<uint16_t>(packet.sequence >> 16));
    Put16(out, static_cast<uint16_t>(packet.sequence));
    for (int i = 0; i < 4; ++i) out.push_back(0);  // acknowledgement
    // The high four bits give the header length in 4-byte words: 5 × 4 = 20, which matches the
    // bytes written in this branch.
    out.push_back(0x50);                           // 20-byte header
    out.push_back(packet.tcpFlags);
    Put16(out, 0xFFFF);  // window
    Put16(out, 0);       // checksum, not checked
    Put16(out, 0);
  } else {
    // The UDP length includes its own 8-byte header, so a payload of 10 gives 18.
    Put16(out, static_cast<uint16_t>(8 + packet.payload.size()));
    Put16(out, 0);  // no checksum
  }
  out.insert(out.end(), packet.payload.begin(), packet.payload.end());
  return out;
}

std::vector<uint8_t> Ip(const CapturePacket& packet) {
  const std::vector<uint8_t> transport = Transport(packet);
  // The IP protocol numbers for TCP and UDP.
  const uint8_t protocol = packet.tcp ? 6 : 17;
  std::vector<uint8_t> out;
  if (packet.ipv6) {
    out = {0x60, 0, 0, 0};
    // IPv6 counts only what follows its 40-byte header. The IPv4 length further down includes the
    // header, hence the 20 added there.
    Put16(out, static_cast<uint16_t>(transport.size()));
    out.push_back(protocol);
    out.push_back(64);
    // IPv6 packets carry these fixed documentation addresses; the packet's own source and
    // destination are used for IPv4 only.
    const uint8_t source[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const uint8_t destination[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    out.insert(out.end(), source, source + 16);
    out.insert(out.end(), destination, destination + 16);
  } else {
    out = {0x45, 0};
    Put16(out, static_cast<uint16_t>(20 + transport.size()));
    Put16(out, 1);       // identification
    Put16(out, 0x4000);  // don't fragment
    out.push_back(64);
    out.push_back(protocol);
    // The header checksum must be zero while the sum is taken. Bytes 10 and 11 are filled in once
    // all 20 bytes are in place.
    Put16(out, 0);
    out.insert(out.end(), packet.source.begin(), packet.source.end());
    out.insert(out.end(), packet.destination.begin(), packet.destination.end());
    const uint16_t sum = Checksum(out.data(), 20);
    out[10] = static_cast<uint8_t>(sum >> 8);
    out[11] = static_cast<uint8_t>(sum);
  }
  out.insert(out.end(), transport.begin(), transport.end());
  return out;
}

}  // namespace

std::vector<uint8_t> PacketBytes(const CapturePacket& packet, CaptureLink link) {
  const uint16_t etherType = packet.ipv6 ? 0x86DD : 0x0800;
  std::vector<uint8_t> out;
  switch (link) {
    case CaptureLink::Ethernet:
      // Destination and source hardware addresses, 6 bytes each, followed by the EtherType.
      out = {0x02, 0, 0, 0, 0, 0x10, 0x02, 0, 0, 0, 0, 0x20};
      Put16(out, etherType);
      break;
    case CaptureLink::Cooked:
      // Linux cooked header: packet type, hardware type, address length and an address padded to 8
      // bytes. With the protocol added it is 16 bytes long.
      out = {0, 0, 0, 1, 0, 6, 0x02, 0, 0, 0, 0, 0x20, 0, 0};
      Put16(out, etherType);
      break;
    // Nothing goes in front: a reader tells IPv4 from IPv6 by the first four bits of the packet.
    case CaptureLink::RawIp:
      break;
  }
  const std::vector<uint8_t> ip = Ip(packet);
  out.insert(out.end(), ip.begin(), ip.end());
  return out;
}

bool WriteCapture(const std::string& path, const std::vector<CapturePacket>& packets,
                  CaptureLink link) {
  const int linkType = link == CaptureLink::Ethernet ? DLT_EN10MB
                       : link == CaptureLink::Cooked ? DLT_LINUX_SLL
                                                     : DLT_RAW;
  // A handle without a device, which only gives the dump its link type and snapshot length.
  pcap_t* dead = pcap_open_dead(linkType, 262144);
  if (!dead) return false;
  pcap_dumper_t* dumper = pcap_dump_open(dead, path.c_str());
  if (!dumper) {
    pcap_close(dead);
    return false;
  }
  uint64_t micros = 1767225600ull * 1000000;
  for (const CapturePacket& packet : packets) {
    const std::vector<uint8_t> bytes = PacketBytes(packet, link);
    pcap_pkthdr header{};
    // A time of 0 means none was given, and the packet then follows the previous one by a second.
    // A given time also becomes the base for the packets after it.
    micros = packet.micros ? packet.micros : micros + 1000000;
    header.ts.tv_sec = static_cast<time_t>(micros / 1000000);
    header.ts.tv_usec = static_cast<suseconds_t>(micros % 1000000);
    header.caplen = static_cast<bpf_u_int32>(bytes.size());
    // Equal lengths mark the packet as captured whole.
    header.len = header.caplen;
    // pcap_dump has the signature of a capture callback, so the dumper has to be passed as a
    // u_char pointer.
    pcap_dump(reinterpret_cast<u_char*>(dumper), &header, bytes.data());
  }
  // Closing the dump returns nothing, so flushing first is the way to learn that a write failed,
  // on a full disk for example.
  const bool flushed = pcap_dump_flush(dumper) == 0;
  pcap_dump_close(dumper);
  pcap_close(dead);
  return flushed;
}

std::vector<uint8_t> PcapFileBytes(const std::vector<std::vector<uint8_t>>& records,
                                   uint32_t linkType, uint32_t snaplen) {
  std::vector<uint8_t> out;
  // Written low byte first, which tells a reader that the other header fields are little-endian
  // too.
  PutLe32(out, 0xA1B2C3D4);
  out.insert(out.end(), {2, 0, 4, 0});  // version 2.4
  PutLe32(out, 0);
  PutLe32(out, 0);
  // The snapshot length is stored as given and records aren't cut to it, so a record may be longer
  // than the header allows.
  PutLe32(out, snaplen);
  PutLe32(out, linkType);
  uint32_t second = 1767225600;
  for (const std::vector<uint8_t>& record : records) {
    // Records are one second apart, with zero microseconds.
    PutLe32(out, second++);
    PutLe32(out, 0);
    PutLe32(out, static_cast<uint32_t>(record.size()));
    PutLe32(out, static_cast<uint32_t>(record.size()));
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

namespace {

// Collects the body of one pcapng block in the chosen byte order. A caller writes the fields,
// takes them with Take, and passes them to Block, which reuses the same buffer to frame them and
// appends the result to the file.
class BlockWriter {
 public:
  explicit BlockWriter(bool big) : big_(big) {}
  void U16(uint16_t v) {
    if (big_) {
      Put16(out_, v);
    } else {
      out_.push_back(static_cast<uint8_t>(v));
      out_.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      // Big-endian shifts by 24, 16, 8, 0 and little-endian by 0, 8, 16, 24.
      out_.push_back(static_cast<uint8_t>(v >> (big_ ? 24 - 8 * i : 8 * i)));
    }
  }
  void Bytes(const std::vector<uint8_t>& bytes) {
    // The padding brings the whole buffer to a multiple of four, not just these bytes, so it is
    // right only if the buffer was aligned before. A single byte after a 4-byte option header gets
    // three zeros.
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    while (out_.size() % 4) out_.push_back(0);
  }
  // A whole block: its type, its length twice, the body between.
  void Block(uint32_t type, const std::vector<uint8_t>& body, std::vector<uint8_t>& file) {
    out_.clear();
    U32(type);
    // 12 covers the type and the two length fields, 4 bytes each, so a body of 16 gives 28. The
    // length is repeated at the end so that a file can also be read backwards.
    U32(static_cast<uint32_t>(12 + body.size()));
    out_.insert(out_.end(), body.begin(), body.end());
    U32(static_cast<uint32_t>(12 + body.size()));
    file.insert(file.end(), out_.begin(), out_.end());
    out_.clear();
  }
  // Leaves the buffer empty, so the next body starts clean.
  std::vector<uint8_t> Take() { return std::exchange(out_, {}); }

 private:
  bool big_;
  std::vector<uint8_t> out_;
};

}  // namespace

std::vector<uint8_t> PcapngFileBytes(const std::vector<PcapngInterface>& interfaces,
                                     const std::vector<PcapngRecord>& records, bool bigEndian) {
  std::vector<uint8_t> file;
  BlockWriter w(bigEndian);
  // The byte-order magic: a reader learns from how it is stored which order the section uses.
  w.U32(0x1A2B3C4D);
  w.U16(1);
  w.U16(0);
  w.U32(0xFFFFFFFF);  // section length not given
  w.U32(0xFFFFFFFF);
  // This block type reads the same in both byte orders, so it can be recognised before the order
  // is known.
  w.Block(0x0A0D0D0A, w.Take(), file);
  // Interfaces are numbered by their position in the file, and a record's interface field refers
  // to that number, so these blocks must come before the records.
  for (const PcapngInterface& interface : interfaces) {
    w.U16(interface.linkType);
    w.U16(0);
    w.U32(262144);
    w.U16(9);  // if_tsresol
    w.U16(1);
    // The option length says 1, and Bytes pads the value to four without counting the padding.
    w.Bytes({interface.timeResolution});
    // An offset of 0 is the default in the format, so the option is left out.
    if (interface.timeOffsetSeconds) {
      w.U16(14);  // if_tsoffset
      w.U16(8);
      const auto offset = static_cast<uint64_t>(interface.timeOffsetSeconds);
      // A 64-bit value made of two 32-bit writes: the halves have to change places with the byte
      // order, as U32 orders only the bytes within each half.
      if (bigEndian) {
        w.U32(static_cast<uint32_t>(offset >> 32));
        w.U32(static_cast<uint32_t>(offset));
      } else {
        w.U32(static_cast<uint32_t>(offset));
        w.U32(static_cast<uint32_t>(offset >> 32));
      }
    }
    w.U32(0);  // opt_endofopt
    w.Block(1, w.Take(), file);
  }
  for (const PcapngRecord& record : records) {
    switch (record.kind) {
      case PcapngRecord::Kind::Enhanced:
        w.U32(record.interface);
        // Here the high half comes first in either byte order, because the format defines the
        // timestamp as two separate 32-bit fields.
        w.U32(static_cast<uint32_t>(record.ticks >> 32));
        w.U32(static_cast<uint32_t>(record.ticks));
        w.U32(static_cast<uint32_t>(record.bytes.size()));
        w.U32(static_cast<uint32_t>(record.bytes.size()));
        w.Bytes(record.bytes);
        w.Block(6, w.Take(), file);
        break;
      case PcapngRecord::Kind::Simple:
        // A simple block has only the packet length: no time and no interface number, so it
        // belongs to the first interface.
        w.U32(static_cast<uint32_t>(record.bytes.size()));
        w.Bytes(record.bytes);
        w.Block(3, w.Take(), file);
        break;
      case PcapngRecord::Kind::NameResolution:
        // The list of names is empty and holds just its end mark, giving a valid block without a
        // packet that readers have to step over.
        w.U32(0);  // nrb_record_end
        w.Block(4, w.Take(), file);
        break;
    }
  }
  return file;
}

}  // namespace kora::test
