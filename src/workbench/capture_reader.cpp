#include "workbench/capture_reader.h"

#include <arpa/inet.h>
#include <pcap/pcap.h>

#include <algorithm>
#include <cstdio>

namespace kora {

namespace {

// Link types as the capture file gives them (pcap_datalink).
constexpr int kLinkNull = DLT_NULL;
constexpr int kLinkEthernet = DLT_EN10MB;
constexpr int kLinkRaw = DLT_RAW;
constexpr int kLinkLoop = 108;     // DLT_LOOP
constexpr int kLinkCooked = 113;   // DLT_LINUX_SLL
constexpr int kLinkIpv4 = 228;     // DLT_IPV4
constexpr int kLinkIpv6 = 229;     // DLT_IPV6
constexpr int kLinkCooked2 = 276;  // DLT_LINUX_SLL2

constexpr uint16_t kEtherIpv4 = 0x0800;
constexpr uint16_t kEtherIpv6 = 0x86DD;
constexpr uint8_t kProtocolTcp = 6;
constexpr uint8_t kProtocolUdp = 17;

uint16_t Be16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

bool LinkTypeRead(int linkType) {
  switch (linkType) {
    case kLinkNull:
    case kLinkEthernet:
    case kLinkRaw:
    case kLinkLoop:
    case kLinkCooked:
    case kLinkIpv4:
    case kLinkIpv6:
    case kLinkCooked2:
      return true;
    default:
      // LINKTYPE_RAW (101) is DLT_RAW already; some systems number DLT_RAW 14.
      return linkType == 12 || linkType == 14;
  }
}

}  // namespace

struct CaptureReader::Handle {
  pcap_t* pcap = nullptr;
  ~Handle() {
    if (pcap) pcap_close(pcap);
  }
};

std::string EndpointText(int ipVersion, const std::array<uint8_t, 16>& address, uint16_t port) {
  char text[INET6_ADDRSTRLEN + 1] = "";
  if (ipVersion == 6) {
    inet_ntop(AF_INET6, address.data(), text, sizeof text);
    return "[" + std::string(text) + "]:" + std::to_string(port);
  }
  inet_ntop(AF_INET, address.data(), text, sizeof text);
  return std::string(text) + ":" + std::to_string(port);
}

std::unique_ptr<CaptureReader> CaptureReader::Open(const std::string& path, std::string& error) {
  char message[PCAP_ERRBUF_SIZE] = "";
  pcap_t* pcap = pcap_open_offline(path.c_str(), message);
  if (!pcap) {
    error = path + ": before packet 1: " + message;
    return nullptr;
  }
  return Opened(pcap, path, error);
}

std::unique_ptr<CaptureReader> CaptureReader::Open(std::FILE* stream, const std::string& name,
                                                   std::string& error) {
  char message[PCAP_ERRBUF_SIZE] = "";
  pcap_t* pcap = pcap_fopen_offline(stream, message);
  if (!pcap) {
    std::fclose(stream);
    error = name + ": before packet 1: " + message;
    return nullptr;
  }
  return Opened(pcap, name, error);
}

std::unique_ptr<CaptureReader> CaptureReader::Opened(void* handle, const std::string& name,
                                                     std::string& error) {
  pcap_t* pcap = static_cast<pcap_t*>(handle);
  std::unique_ptr<CaptureReader> reader(new CaptureReader);
  reader->handle_ = std::make_unique<Handle>();
  reader->handle_->pcap = pcap;
  reader->path_ = name;
  reader->linkType_ = pcap_datalink(pcap);
  if (!LinkTypeRead(reader->linkType_)) {
    const char* text = pcap_datalink_val_to_name(reader->linkType_);
    error = name + ": before packet 1: link type " + std::to_string(reader->linkType_) +
            (text ? std::string(" (") + text + ")" : std::string()) +
            " is not read; Ethernet, Linux cooked, loopback and raw IP are";
    return nullptr;
  }
  return reader;
}

std::unique_ptr<CaptureReader> CaptureReader::OpenLive(const std::string& interface,
                                                       const std::string& filter,
                                                       std::string& error, LiveError& kind) {
  kind = LiveError::Other;
  char message[PCAP_ERRBUF_SIZE] = "";
  pcap_t* pcap = pcap_create(interface.c_str(), message);
  if (!pcap) {
    error = interface + ": " + message;
    return nullptr;
  }
  const auto fail = [&](const std::string& text) {
    error = interface + ": " + text;
    pcap_close(pcap);
    return nullptr;
  };
  // The largest IP packet. Packets are packed into the kernel's buffer and
  // handed over within 10 ms: a burst finds room there, and each message is
  // still shown as it comes.
  pcap_set_snaplen(pcap, 65535);
  pcap_set_timeout(pcap, 10);
  pcap_set_buffer_size(pcap, 64 << 20);
  const int activated = pcap_activate(pcap);
  if (activated == PCAP_ERROR_PERM_DENIED || activated == PCAP_ERROR_PROMISC_PERM_DENIED) {
    kind = LiveError::Permission;
    return fail(pcap_geterr(pcap));
  }
  if (activated < 0) return fail(pcap_geterr(pcap));
  if (!filter.empty()) {
    bpf_program program{};
    if (pcap_compile(pcap, &program, filter.c_str(), 1, PCAP_NETMASK_UNKNOWN) != 0) {
      return fail("the filter '" + filter + "': " + pcap_geterr(pcap));
    }
    const int set = pcap_setfilter(pcap, &program);
    pcap_freecode(&program);
    if (set != 0) return fail("the filter '" + filter + "': " + pcap_geterr(pcap));
  }
  if (pcap_setnonblock(pcap, 1, message) != 0) return fail(message);
  std::unique_ptr<CaptureReader> reader = Opened(pcap, interface, error);
  if (reader) {
    reader->live_ = true;
    kind = LiveError::None;
  }
  return reader;
}

int CaptureReader::selectableFd() const {
  return pcap_get_selectable_fd(handle_->pcap);
}

bool CaptureReader::Stats(CaptureStats& stats) const {
  pcap_stat counted{};
  if (pcap_stats(handle_->pcap, &counted) != 0) return false;
  stats.received = counted.ps_recv;
  stats.dropped = counted.ps_drop;
  stats.droppedByInterface = counted.ps_ifdrop;
  return true;
}

CaptureReader::~CaptureReader() = default;

CaptureReader::Status CaptureReader::Read(CapturedMessage& message) {
  while (true) {
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    const int status = pcap_next_ex(handle_->pcap, &header, &data);
    if (status == PCAP_ERROR_BREAK) return Status::End;
    if (status == 0 && live_) return Status::Idle;
    ++packet_;
    if (status != 1) {
      error_ = path_ + ": packet " + std::to_string(packet_) + ": " + pcap_geterr(handle_->pcap);
      return Status::Error;
    }
    message = CapturedMessage{};
    message.packet = packet_;
    message.micros = static_cast<uint64_t>(header->ts.tv_sec) * 1000000 +
                     static_cast<uint64_t>(header->ts.tv_usec);
    if (sink_) sink_({linkType_, message.micros, header->len, {data, header->caplen}});
    if (Decode({data, header->caplen}, message)) return Status::Message;
  }
}

// A record of fewer bytes than it had on the wire may still hold the whole IP
// packet (a trailer cut); the IP lengths decide whether the message is whole.
bool CaptureReader::Decode(std::span<const uint8_t> record, CapturedMessage& message) {
  size_t at = 0;
  uint16_t etherType = 0;
  switch (linkType_) {
    case kLinkEthernet:
      if (record.size() < 14) return false;
      etherType = Be16(record, 12);
      at = 14;
      // VLAN tags, one or more.
      while ((etherType == 0x8100 || etherType == 0x88A8 || etherType == 0x9100) &&
             record.size() >= at + 4) {
        etherType = Be16(record, at + 2);
        at += 4;
      }
      if (etherType != kEtherIpv4 && etherType != kEtherIpv6) return false;
      break;
    case kLinkCooked:
      if (record.size() < 16) return false;
      etherType = Be16(record, 14);
      at = 16;
      if (etherType != kEtherIpv4 && etherType != kEtherIpv6) return false;
      break;
    case kLinkCooked2:
      if (record.size() < 20) return false;
      etherType = Be16(record, 0);
      at = 20;
      if (etherType != kEtherIpv4 && etherType != kEtherIpv6) return false;
      break;
    case kLinkNull:
    case kLinkLoop:
      // The address family's number differs between systems; the IP header says.
      if (record.size() < 4) return false;
      at = 4;
      break;
    default:
      break;
  }
  return DecodeIp(record.subspan(at), message);
}

bool CaptureReader::DecodeIp(std::span<const uint8_t> ip, CapturedMessage& message) {
  if (ip.empty()) return false;
  const int version = ip[0] >> 4;
  uint8_t protocol = 0;
  std::span<const uint8_t> transport;
  if (version == 4) {
    if (ip.size() < 20) return false;
    const size_t headerLength = static_cast<size_t>(ip[0] & 0x0F) * 4;
    const size_t totalLength = Be16(ip, 2);
    if (headerLength < 20 || totalLength < headerLength) return false;
    if (totalLength > ip.size()) {
      ++cut_;
      return false;
    }
    const uint16_t fragment = Be16(ip, 6);
    if ((fragment & 0x2000) != 0 || (fragment & 0x1FFF) != 0) {
      ++fragments_;
      return false;
    }
    protocol = ip[9];
    message.ipVersion = 4;
    std::copy(ip.begin() + 12, ip.begin() + 16, message.source.begin());
    std::copy(ip.begin() + 16, ip.begin() + 20, message.destination.begin());
    transport = ip.subspan(headerLength, totalLength - headerLength);
  } else if (version == 6) {
    if (ip.size() < 40) return false;
    const size_t payloadLength = Be16(ip, 4);
    if (40 + payloadLength > ip.size()) {
      ++cut_;
      return false;
    }
    message.ipVersion = 6;
    std::copy(ip.begin() + 8, ip.begin() + 24, message.source.begin());
    std::copy(ip.begin() + 24, ip.begin() + 40, message.destination.begin());
    transport = ip.subspan(40, payloadLength);
    protocol = ip[6];
    // Extension headers up to UDP or TCP; a fragment is left out.
    while (protocol != kProtocolUdp && protocol != kProtocolTcp) {
      if (protocol == 44) {
        ++fragments_;
        return false;
      }
      size_t length = 0;
      if (protocol == 0 || protocol == 43 || protocol == 60) {
        if (transport.size() < 2) return false;
        length = (static_cast<size_t>(transport[1]) + 1) * 8;
      } else if (protocol == 51) {
        if (transport.size() < 2) return false;
        length = (static_cast<size_t>(transport[1]) + 2) * 4;
      } else {
        return false;
      }
      if (length > transport.size()) return false;
      protocol = transport[0];
      transport = transport.subspan(length);
    }
  } else {
    return false;
  }
  if (protocol == kProtocolUdp) {
    if (transport.size() < 8) return false;
    const size_t length = Be16(transport, 4);
    if (length < 8) return false;
    if (length > transport.size()) {
      ++cut_;
      return false;
    }
    message.tcp = false;
    message.sourcePort = Be16(transport, 0);
    message.destinationPort = Be16(transport, 2);
    message.payload = transport.subspan(8, length - 8);
  } else if (protocol == kProtocolTcp) {
    if (transport.size() < 20) return false;
    const size_t headerLength = static_cast<size_t>(transport[12] >> 4) * 4;
    if (headerLength < 20 || headerLength > transport.size()) return false;
    message.tcp = true;
    message.sourcePort = Be16(transport, 0);
    message.destinationPort = Be16(transport, 2);
    message.sequence = static_cast<uint32_t>(Be16(transport, 4)) << 16 | Be16(transport, 6);
    message.tcpFlags = transport[13];
    message.payload = transport.subspan(headerLength);
    if (keepControl_ && (message.tcpFlags & (kTcpSyn | kTcpFin | kTcpRst))) return true;
  } else {
    return false;
  }
  return !message.payload.empty();
}

}  // namespace kora
