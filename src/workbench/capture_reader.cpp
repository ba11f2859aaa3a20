/*
 * Reads packets from a pcap or pcapng file, or live through libpcap, and reduces them to UDP and
 * TCP messages. After Open or OpenLive, Read fetches a raw record through NextPcap, NextPcapng or
 * NextLive, offers it to sink_ and sends it through Decode and DecodeIp, going on until a record
 * yields a message. Skipped records are counted by reason for NoMessageText. Payloads are views
 * into the reader's or libpcap's buffer, so they must be used or copied before the next Read.
 */
#include "workbench/capture_reader.h"

#include <arpa/inet.h>
#include <pcap/pcap.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kora {

namespace {

// Link types as capture files number them (LINKTYPE_*).
constexpr int kLinkNull = 0;
constexpr int kLinkEthernet = 1;
constexpr int kLinkRaw = 101;
constexpr int kLinkLoop = 108;
constexpr int kLinkCooked = 113;
constexpr int kLinkIpv4 = 228;
constexpr int kLinkIpv6 = 229;
constexpr int kLinkCooked2 = 276;

constexpr uint16_t kEtherIpv4 = 0x0800;
constexpr uint16_t kEtherIpv6 = 0x86DD;
constexpr uint8_t kProtocolTcp = 6;
constexpr uint8_t kProtocolUdp = 17;

// No capture program writes a record longer than this; a longer one is a
// damaged length.
constexpr uint32_t kMaxRecord = 262144;
// A pcapng block holds one record and its options.
constexpr uint32_t kMaxBlock = kMaxRecord + 65536;

// The first four bytes of a pcap file also tell whether the fractions of its timestamps are
// microseconds or nanoseconds.
constexpr uint32_t kPcapMicros = 0xA1B2C3D4;
constexpr uint32_t kPcapNanos = 0xA1B23C4D;
// Its bytes read the same in both directions, so a section header is recognized before its byte
// order is known.
constexpr uint32_t kPcapngSection = 0x0A0D0D0A;
constexpr uint32_t kPcapngByteOrder = 0x1A2B3C4D;

// Checks no bounds: the caller makes sure that at + 1 lies inside the span.
uint16_t Be16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

uint32_t Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

uint16_t Get16(const uint8_t* at, bool big) {
  return big ? static_cast<uint16_t>(at[0] << 8 | at[1])
             : static_cast<uint16_t>(at[1] << 8 | at[0]);
}

uint32_t Get32(const uint8_t* at, bool big) {
  // Widened first, since a uint8_t is promoted to a signed int, whose sign bit a shift by 24 could
  // reach.
  const uint32_t b0 = at[0], b1 = at[1], b2 = at[2], b3 = at[3];
  return big ? (b0 << 24 | b1 << 16 | b2 << 8 | b3) : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
}

uint64_t Get64(const uint8_t* at, bool big) {
  // Named for the big-endian case; in a little-endian file the first four bytes are the low half.
  const uint64_t high = Get32(at, big), low = Get32(at + 4, big);
  return big ? (high << 32 | low) : (low << 32 | high);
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
      // Raw IP as some systems number it in files (DLT_RAW 12 or 14).
      return linkType == 12 || linkType == 14;
  }
}

std::string LinkTypeText(int linkType) {
  // Null for a number that libpcap does not know; the text then gives the number alone.
  const char* name = pcap_datalink_val_to_name(linkType);
  return "link type " + std::to_string(linkType) +
         (name ? std::string(" (") + name + ")" : std::string());
}

std::string Count(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Ticks of an if_tsresol: 10^-n, or 2^-n with the top bit set.
uint64_t TicksPerSecond(uint8_t resolution) {
  // For example, 6 gives 1000000 and 0x8A gives 2^10 = 1024. A resolution too fine to handle gives
  // 0, which Nanos turns into time 0.
  const unsigned exponent = resolution & 0x7F;
  if (resolution & 0x80) return exponent < 63 ? uint64_t{1} << exponent : 0;
  // 10^19 is the largest power of ten that 64 bits hold.
  if (exponent > 19) return 0;
  uint64_t ticks = 1;
  for (unsigned i = 0; i < exponent; ++i) ticks *= 10;
  return ticks;
}

int64_t Nanos(uint64_t ticks, uint64_t ticksPerSecond, int64_t offsetSeconds) {
  if (ticksPerSecond == 0) return 0;
  constexpr uint64_t kNanosPerSecond = 1000000000;
  // Whole seconds are split off to keep the multiplication small: 2500000 ticks at 1000000 per
  // second are 2 seconds and a rest of 500000, which becomes 500000000 ns.
  const uint64_t seconds = ticks / ticksPerSecond;
  const uint64_t rest = ticks % ticksPerSecond;
  // rest * 10^9 stays below 10^18 for clocks no finer than a nanosecond.
  const uint64_t nanos = ticksPerSecond <= kNanosPerSecond
                             ? rest * kNanosPerSecond / ticksPerSecond
                             : rest / (ticksPerSecond / kNanosPerSecond);
  // A damaged clock may lie beyond what 64 bits of nanoseconds hold: the
  // time wraps rather than overflow.
  return static_cast<int64_t>(seconds * kNanosPerSecond + nanos +
                              static_cast<uint64_t>(offsetSeconds) * kNanosPerSecond);
}

}  // namespace

std::string EndpointText(int ipVersion, const std::array<uint8_t, 16>& address, uint16_t port) {
  char text[INET6_ADDRSTRLEN + 1] = "";
  if (ipVersion == 6) {
    inet_ntop(AF_INET6, address.data(), text, sizeof text);
    return "[" + std::string(text) + "]:" + std::to_string(port);
  }
  inet_ntop(AF_INET, address.data(), text, sizeof text);
  return std::string(text) + ":" + std::to_string(port);
}

// Owns the libpcap handle, so that an early return from OpenLive closes it.
struct CaptureReader::Live {
  pcap_t* pcap = nullptr;
  ~Live() {
    if (pcap) pcap_close(pcap);
  }
};

CaptureReader::CaptureReader() = default;

std::unique_ptr<CaptureReader> CaptureReader::OpenLive(const std::string& interface,
                                                       const std::string& filter,
                                                       std::string& error, LiveError& kind) {
  // Holds for every failure below except a denied permission, which sets its own kind.
  kind = LiveError::Other;
  char message[PCAP_ERRBUF_SIZE] = "";
  auto live = std::make_unique<Live>();
  live->pcap = pcap_create(interface.c_str(), message);
  if (!live->pcap) {
    error = interface + ": " + message;
    return nullptr;
  }
  pcap_t* pcap = live->pcap;
  // Copies the text into error while the handle is still open, because pcap_geterr points into the
  // handle.
  const auto fail = [&](const std::string& text) {
    error = interface + ": " + text;
    return nullptr;
  };
  // The largest IP packet. Packets are packed into the kernel's buffer and
  // handed over within 10 ms: a burst finds room there, and each message is
  // still shown as it comes.
  pcap_set_snaplen(pcap, 65535);
  pcap_set_timeout(pcap, 10);
  pcap_set_buffer_size(pcap, 64 << 20);
  // The settings above take effect only if they are made before activation.
  const int activated = pcap_activate(pcap);
  if (activated == PCAP_ERROR_PERM_DENIED || activated == PCAP_ERROR_PROMISC_PERM_DENIED) {
    kind = LiveError::Permission;
    return fail(pcap_geterr(pcap));
  }
  // Positive values are warnings, and the capture goes on.
  if (activated < 0) return fail(pcap_geterr(pcap));
  if (!filter.empty()) {
    bpf_program program{};
    if (pcap_compile(pcap, &program, filter.c_str(), 1, PCAP_NETMASK_UNKNOWN) != 0) {
      return fail("the filter '" + filter + "': " + pcap_geterr(pcap));
    }
    const int set = pcap_setfilter(pcap, &program);
    // Once installed, the filter no longer needs the compiled program, so it is freed before the
    // result is looked at.
    pcap_freecode(&program);
    if (set != 0) return fail("the filter '" + filter + "': " + pcap_geterr(pcap));
  }
  // Without this, NextLive could hold up the caller while no packet is waiting, instead of
  // returning Idle.
  if (pcap_setnonblock(pcap, 1, message) != 0) return fail(message);
  std::unique_ptr<CaptureReader> reader(new CaptureReader);
  reader->path_ = interface;
  reader->linkType_ = pcap_datalink(pcap);
  if (!LinkTypeRead(reader->linkType_)) {
    return fail("link type " + std::to_string(reader->linkType_) +
                " is not read; Ethernet, Linux cooked, loopback and raw IP are");
  }
  // From here on the reader owns the handle; up to this point a failure closes it through live.
  reader->live_ = std::move(live);
  kind = LiveError::None;
  return reader;
}

// A file has no descriptor to wait on and gives -1, as does a device for which libpcap has none.
int CaptureReader::selectableFd() const {
  return live_ ? pcap_get_selectable_fd(live_->pcap) : -1;
}

// Returns false for a file, and leaves stats untouched whenever it fails.
bool CaptureReader::Stats(CaptureStats& stats) const {
  pcap_stat counted{};
  if (!live_ || pcap_stats(live_->pcap, &counted) != 0) return false;
  stats.received = counted.ps_recv;
  stats.dropped = counted.ps_drop;
  stats.droppedByInterface = counted.ps_ifdrop;
  return true;
}

CaptureReader::Status CaptureReader::NextLive(std::span<const uint8_t>& record, int& linkType,
                                              int64_t& time, uint32_t& wireLength) {
  pcap_pkthdr* header = nullptr;
  const u_char* data = nullptr;
  // Gives 1 for a packet and 0 when none is waiting. The data belongs to libpcap and lasts until
  // the next call on the handle.
  const int status = pcap_next_ex(live_->pcap, &header, &data);
  if (status == 0) return Status::Idle;
  if (status == PCAP_ERROR_BREAK) return Status::End;
  if (status != 1) {
    error_ = path_ + ": after packet " + std::to_string(packet_) + ": " + pcap_geterr(live_->pcap);
    return Status::Error;
  }
  ++packet_;
  record = {data, header->caplen};
  linkType = linkType_;
  // libpcap delivers microseconds unless nanoseconds are requested, and OpenLive does not request
  // them.
  time = static_cast<int64_t>(header->ts.tv_sec) * 1000000000 +
         static_cast<int64_t>(header->ts.tv_usec) * 1000;
  // May exceed caplen, when the snapshot length cut the packet.
  wireLength = header->len;
  return Status::Message;
}

std::unique_ptr<CaptureReader> CaptureReader::Open(const std::string& path, std::string& error) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (!stream) {
    error = path + ": before packet 1: " + std::strerror(errno);
    return nullptr;
  }
  return Open(stream, path, error);
}

std::unique_ptr<CaptureReader> CaptureReader::Open(std::FILE* stream, const std::string& name,
                                                   std::string& error) {
  std::unique_ptr<CaptureReader> reader(new CaptureReader);
  // The reader takes over the stream, and its destructor closes it even if Start fails below.
  reader->stream_ = stream;
  reader->path_ = name;
  if (!reader->Start(error)) return nullptr;
  return reader;
}

CaptureReader::~CaptureReader() {
  if (stream_) std::fclose(stream_);
}

// Zero bytes succeed without touching into, which may be the null data of an empty block.
bool CaptureReader::Take(void* into, size_t n) {
  return n == 0 || std::fread(into, 1, n, stream_) == n;
}

// inRecord says whether packet_ already counts the packet at fault: with packet_ at 5 the text
// reads "packet 5" if so, and "after packet 5" if not.
CaptureReader::Status CaptureReader::Fail(const std::string& why, bool inRecord) {
  const std::string where = inRecord       ? "packet " + std::to_string(packet_)
                            : packet_ == 0 ? std::string("before packet 1")
                                           : "after packet " + std::to_string(packet_);
  error_ = path_ + ": " + where + ": " + why;
  return Status::Error;
}

// A short read means an I/O error or the end of the file; the first gives the system's reason, the
// second the caller's text.
std::string CaptureReader::StreamError(const char* cut) const {
  return std::ferror(stream_) ? std::strerror(errno) : cut;
}

bool CaptureReader::Start(std::string& error) {
  uint8_t magic[4];
  if (!Take(magic, 4)) {
    Fail(StreamError("the file is too short to be a capture"), false);
    error = error_;
    return false;
  }
  const uint32_t big = Get32(magic, true);
  if (big == kPcapngSection) {
    pcapng_ = true;
    uint32_t type = 0;
    std::span<const uint8_t> body;
    // The section header goes through ReadBlock like any later one, with its type already
    // consumed, and this sets the byte order.
    if (ReadBlock(magic, type, body) != Status::Message) {
      error = error_;
      return false;
    }
    return true;
  }
  uint32_t order = big;
  bigEndian_ = true;
  // A little-endian file starts with the bytes D4 C3 B2 A1, which read as the swapped number; big
  // was read in big-endian order whatever the file's own.
  if (order == Swap32(kPcapMicros) || order == Swap32(kPcapNanos)) {
    bigEndian_ = false;
    order = Swap32(order);
  }
  const std::string before = path_ + ": before packet 1: ";
  if (order != kPcapMicros && order != kPcapNanos) {
    error = before + "not a pcap or pcapng capture file";
    return false;
  }
  nanoseconds_ = order == kPcapNanos;
  // What follows the magic in the 24-byte file header; the link type is in the last four bytes.
  uint8_t header[20];
  if (!Take(header, sizeof header)) {
    error = before + StreamError("the file header is cut short");
    return false;
  }
  // The top bits carry the FCS length, which no payload here needs.
  linkType_ = static_cast<int>(Get32(header + 16, bigEndian_) & 0x0FFFFFFF);
  if (!LinkTypeRead(linkType_)) {
    error = before + LinkTypeText(linkType_) +
            " is not read; Ethernet, Linux cooked, loopback and raw IP are";
    return false;
  }
  return true;
}

CaptureReader::Status CaptureReader::NextPcap(std::span<const uint8_t>& record, int& linkType,
                                              int64_t& time) {
  uint8_t header[16];
  // Not through Take, because no bytes at all is the regular end of the file, while a part of a
  // header is an error.
  const size_t got = std::fread(header, 1, sizeof header, stream_);
  if (got == 0 && !std::ferror(stream_)) return Status::End;
  // Counted before the checks, so that their errors name this packet.
  ++packet_;
  if (got != sizeof header) return Fail(StreamError("the record header is cut short"), true);
  const uint32_t seconds = Get32(header, bigEndian_);
  const uint32_t fraction = Get32(header + 4, bigEndian_);
  const uint32_t length = Get32(header + 8, bigEndian_);
  // Checked before the buffer grows, so that a wrong length cannot demand gigabytes.
  if (length > kMaxRecord) {
    return Fail("a record of " + std::to_string(length) + " bytes, more than a capture holds",
                true);
  }
  // The buffer is reused, which ends the life of the previous record's span.
  block_.resize(length);
  if (!Take(block_.data(), length)) return Fail(StreamError("the record is cut short"), true);
  record = {block_.data(), length};
  linkType = linkType_;
  // Three seconds and a fraction of 250 are 3000250000 ns in a microsecond file and 3000000250 ns
  // in a nanosecond one.
  time = static_cast<int64_t>(seconds) * 1000000000 +
         static_cast<int64_t>(fraction) * (nanoseconds_ ? 1 : 1000);
  return Status::Message;
}

// pcapng: blocks of a type, a length, the body and the length again. A
// section header sets the byte order and starts a new list of interfaces.
CaptureReader::Status CaptureReader::ReadBlock(const uint8_t* typeBytes, uint32_t& type,
                                               std::span<const uint8_t>& body) {
  const bool section = Get32(typeBytes, true) == kPcapngSection;
  uint8_t lengthBytes[4];
  if (!Take(lengthBytes, 4)) return Fail(StreamError("a block header is cut short"), false);
  if (section) {
    uint8_t magic[4];
    if (!Take(magic, 4)) return Fail(StreamError("a section header is cut short"), false);
    // The order that yields the expected number is the section's own. The length was read before
    // it, and so stays undecoded until the order is settled.
    if (Get32(magic, true) == kPcapngByteOrder) {
      bigEndian_ = true;
    } else if (Get32(magic, false) == kPcapngByteOrder) {
      bigEndian_ = false;
    } else {
      return Fail("a section header of unknown byte order", false);
    }
    // Packets refer to interfaces by their position within the section, so the numbering starts at
    // 0 again.
    interfaces_.clear();
  }
  type = Get32(typeBytes, bigEndian_);
  const uint32_t length = Get32(lengthBytes, bigEndian_);
  // The old, the simple and the enhanced packet block.
  const bool packet = type == 2 || type == 3 || type == 6;
  if (packet) ++packet_;
  // Bytes of the block already consumed: type and length, and the byte-order magic of a section.
  // Of a 32-byte block, 24 are left to read, or 20 for a section.
  const uint32_t read = section ? 12 : 8;
  // The lower limit keeps length - read from wrapping and leaves at least the four bytes of the
  // closing length, which are read below.
  if (length < 12 + (section ? 4u : 0u) || length % 4 != 0 || length > kMaxBlock) {
    return Fail("a block of " + std::to_string(length) + " bytes, which no capture has", packet);
  }
  block_.resize(length - read);
  if (!Take(block_.data(), block_.size())) {
    return Fail(StreamError("a block is cut short"), packet);
  }
  if (Get32(block_.data() + block_.size() - 4, bigEndian_) != length) {
    return Fail("a block whose two lengths differ", packet);
  }
  // The body, without the length that closes the block.
  body = {block_.data(), block_.size() - 4};
  return Status::Message;
}

// Each interface has its own link type and clock.
CaptureReader::Status CaptureReader::NextPcapng(std::span<const uint8_t>& record, int& linkType,
                                                int64_t& time) {
  while (true) {
    uint8_t typeBytes[4];
    const size_t got = std::fread(typeBytes, 1, sizeof typeBytes, stream_);
    // The file may end between blocks; anywhere else the end is an error.
    if (got == 0 && !std::ferror(stream_)) return Status::End;
    if (got != sizeof typeBytes) return Fail(StreamError("a block header is cut short"), false);
    uint32_t type = 0;
    std::span<const uint8_t> body;
    if (ReadBlock(typeBytes, type, body) != Status::Message) return Status::Error;
    if (type == 1) {
      // Interface description: link type, reserved, snapshot length, options.
      if (body.size() < 8) return Fail("an interface description is cut short", false);
      Interface interface;
      interface.linkType = Get16(body.data(), bigEndian_);
      interface.snaplen = Get32(body.data() + 4, bigEndian_);
      // Each option is a code, a size and a value padded to four bytes. One that reaches past the
      // body ends the walk without an error, and what was read before it is kept.
      for (size_t at = 8; at + 4 <= body.size();) {
        const uint16_t code = Get16(body.data() + at, bigEndian_);
        const size_t size = Get16(body.data() + at + 2, bigEndian_);
        at += 4;
        if (code == 0 || size > body.size() - at) break;
        // Code 9 is the clock's resolution, code 14 an offset in seconds to add to its times.
        if (code == 9 && size >= 1) interface.ticksPerSecond = TicksPerSecond(body[at]);
        if (code == 14 && size >= 8) {
          interface.offsetSeconds = static_cast<int64_t>(Get64(body.data() + at, bigEndian_));
        }
        // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. The loop condition catches
        // a position past the end.
        at += (size + 3) & ~size_t{3};
      }
      interfaces_.push_back(interface);
      continue;
    }
    if (type != 2 && type != 3 && type != 6) continue;  // statistics, names, comments, ...
    uint32_t id = 0;
    uint64_t ticks = 0;
    // Where the data starts in an old or enhanced block; the simple block sets its own offset.
    size_t at = 20;
    uint32_t captured = 0;
    if (type == 3) {
      // A simple packet block: interface 0, no time; the data is the original
      // length, cut to the snapshot length and to the block.
      if (body.size() < 4) return Fail("a packet block is cut short", true);
      at = 4;
      captured = Get32(body.data(), bigEndian_);
      // A snapshot length of 0 means no limit. A packet of 1500 bytes under a limit of 96 counts
      // as 96.
      if (!interfaces_.empty() && interfaces_[0].snaplen != 0) {
        captured = std::min(captured, interfaces_[0].snaplen);
      }
      captured = std::min(captured, static_cast<uint32_t>(body.size() - at));
    } else {
      if (body.size() < 20) return Fail("a packet block is cut short", true);
      // An enhanced block numbers its interface in 32 bits, the old one in 16.
      id = type == 6 ? Get32(body.data(), bigEndian_) : Get16(body.data(), bigEndian_);
      // The high half comes first in either byte order.
      ticks = static_cast<uint64_t>(Get32(body.data() + 4, bigEndian_)) << 32 |
              Get32(body.data() + 8, bigEndian_);
      captured = Get32(body.data() + 12, bigEndian_);
    }
    // Also catches a simple block, whose id stays 0, in a section that describes no interface.
    if (id >= interfaces_.size()) {
      return Fail(
          "a packet of interface " + std::to_string(id) + ", which the section does not describe",
          true);
    }
    // The subtraction cannot wrap, because a body shorter than at was turned away above.
    if (captured > body.size() - at || captured > kMaxRecord) {
      return Fail("a packet of " + std::to_string(captured) + " bytes in a block of " +
                      std::to_string(body.size() + 12),
                  true);
    }
    const Interface& interface = interfaces_[id];
    record = body.subspan(at, captured);
    linkType = interface.linkType;
    time = type == 3 ? 0 : Nanos(ticks, interface.ticksPerSecond, interface.offsetSeconds);
    return Status::Message;
  }
}

CaptureReader::Status CaptureReader::Read(CapturedMessage& message) {
  while (true) {
    std::span<const uint8_t> record;
    int linkType = -1;
    int64_t time = -1;
    uint32_t wireLength = 0;
    const Status status = live_     ? NextLive(record, linkType, time, wireLength)
                          : pcapng_ ? NextPcapng(record, linkType, time)
                                    : NextPcap(record, linkType, time);
    if (status != Status::Message) return status;
    // The sink also gets the records that are skipped below. The file formats leave wireLength at
    // 0, and the record's own size then stands in for it.
    if (sink_) {
      sink_(
          {linkType, time, wireLength ? wireLength : static_cast<uint32_t>(record.size()), record});
    }
    // Interfaces of one pcapng file may differ in link type, so an unreadable one costs its
    // packets and not the whole file.
    if (!LinkTypeRead(linkType)) {
      ++otherLink_;
      continue;
    }
    // Reset for each record, so that nothing decoded from a skipped packet carries over.
    message = CapturedMessage{};
    message.packet = packet_;
    message.timeNanos = time;
    // DecodeIp counts cut, fragmented and empty packets itself. If the sum is unchanged after a
    // failure, the packet was turned away for another reason and goes to other_, so that none is
    // counted twice.
    const uint64_t counted = cut_ + fragments_ + empty_;
    if (Decode(record, linkType, message)) return Status::Message;
    if (cut_ + fragments_ + empty_ == counted) ++other_;
  }
}

// Reasons with a count of 0 are left out: "10 packets read: 7 not UDP or TCP over IP, 3 with no
// data".
std::string CaptureReader::NoMessageText() const {
  std::string text = Count(packet_, "packet", "packets") + " read";
  std::vector<std::string> why;
  if (other_) why.push_back(std::to_string(other_) + " not UDP or TCP over IP");
  if (empty_) why.push_back(std::to_string(empty_) + " with no data");
  if (cut_) why.push_back(std::to_string(cut_) + " cut short by the capture");
  if (fragments_) why.push_back(std::to_string(fragments_) + " IP fragments");
  if (otherLink_) why.push_back(std::to_string(otherLink_) + " of link types not read");
  for (size_t i = 0; i < why.size(); ++i) text += (i == 0 ? ": " : ", ") + why[i];
  return text;
}

// A record of fewer bytes than it had on the wire may still hold the whole IP
// packet (a trailer cut); the IP lengths decide whether the message is whole.
bool CaptureReader::Decode(std::span<const uint8_t> record, int linkType,
                           CapturedMessage& message) {
  size_t at = 0;
  uint16_t etherType = 0;
  switch (linkType) {
    case kLinkEthernet:
      if (record.size() < 14) return false;
      etherType = Be16(record, 12);
      at = 14;
      // VLAN tags, one or more.
      while ((etherType == 0x8100 || etherType == 0x88A8 || etherType == 0x9100) &&
             record.size() >= at + 4) {
        // A tag is four bytes, the last two being the type of what follows; with one tag the IP
        // header starts at 18. A record that ends inside a tag keeps the tag's type and is refused
        // below.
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
      // This header starts with the protocol, where the other cooked one ends with it.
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
    // Raw IP has no link header, so at stays 0.
    default:
      break;
  }
  return DecodeIp(record.subspan(at), message);
}

bool CaptureReader::DecodeIp(std::span<const uint8_t> ip, CapturedMessage& message) {
  if (ip.empty()) return false;
  // The version comes from the IP header itself, not from the link layer's type.
  const int version = ip[0] >> 4;
  uint8_t protocol = 0;
  std::span<const uint8_t> transport;
  if (version == 4) {
    if (ip.size() < 20) return false;
    // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes.
    const size_t headerLength = static_cast<size_t>(ip[0] & 0x0F) * 4;
    const size_t totalLength = Be16(ip, 2);
    if (headerLength < 20 || totalLength < headerLength) return false;
    if (totalLength > ip.size()) {
      ++cut_;
      return false;
    }
    const uint16_t fragment = Be16(ip, 6);
    // 0x2000 says that more fragments follow, and the low 13 bits are the offset: the first
    // fragment shows the flag, the last one an offset. The don't-fragment bit, 0x4000, passes.
    if ((fragment & 0x2000) != 0 || (fragment & 0x1FFF) != 0) {
      ++fragments_;
      return false;
    }
    protocol = ip[9];
    message.ipVersion = 4;
    std::copy(ip.begin() + 12, ip.begin() + 16, message.source.begin());
    std::copy(ip.begin() + 16, ip.begin() + 20, message.destination.begin());
    // Ends at the packet's own length, so that Ethernet padding does not become payload: a 60-byte
    // frame with a total length of 33 holds 46 bytes after its link header, of which 13 are
    // transport.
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
      // The fragment header.
      if (protocol == 44) {
        ++fragments_;
        return false;
      }
      size_t length = 0;
      if (protocol == 0 || protocol == 43 || protocol == 60) {
        if (transport.size() < 2) return false;
        // These headers count units of 8 bytes beyond the first: 0 means 8 bytes, 2 means 24.
        length = (static_cast<size_t>(transport[1]) + 1) * 8;
      } else if (protocol == 51) {
        if (transport.size() < 2) return false;
        // The authentication header counts units of 4 bytes, less two: 4 means 24 bytes.
        length = (static_cast<size_t>(transport[1]) + 2) * 4;
      } else {
        return false;
      }
      if (length > transport.size()) return false;
      // Read before the header is cut off. With either formula a header has at least 8 bytes, so
      // the loop comes to an end.
      protocol = transport[0];
      transport = transport.subspan(length);
    }
  } else {
    return false;
  }
  if (protocol == kProtocolUdp) {
    if (transport.size() < 8) return false;
    // Includes the 8 bytes of the UDP header: a length of 20 leaves 12 bytes of payload.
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
    // The top four bits count 32-bit words, options included: 0x80 gives 32 bytes.
    const size_t headerLength = static_cast<size_t>(transport[12] >> 4) * 4;
    if (headerLength < 20 || headerLength > transport.size()) return false;
    message.tcp = true;
    message.sourcePort = Be16(transport, 0);
    message.destinationPort = Be16(transport, 2);
    message.sequence = static_cast<uint32_t>(Be16(transport, 4)) << 16 | Be16(transport, 6);
    message.tcpFlags = transport[13];
    message.payload = transport.subspan(headerLength);
    // Must come before the test for an empty payload: a segment that opens, closes or resets a
    // connection often carries no data, yet the stream's reassembly needs it.
    if (keepControl_ && (message.tcpFlags & (kTcpSyn | kTcpFin | kTcpRst))) return true;
  } else {
    return false;
  }
  if (message.payload.empty()) {
    ++empty_;
    return false;
  }
  return true;
}

}  // namespace kora
