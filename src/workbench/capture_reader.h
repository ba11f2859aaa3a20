// Messages from a capture file (pcap or pcapng), or from a live capture on an
// interface (through libpcap): the payload of each UDP datagram and of each
// TCP segment that carries data. The file is read in order from its start,
// so a pipe or standard input serves as well as a file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kora {

struct CapturedMessage {
  uint64_t packet = 0;    // 1 for the first record of the file
  int64_t timeNanos = 0;  // the capture time, nanoseconds since 1970
  bool tcp = false;
  int ipVersion = 4;
  std::array<uint8_t, 16> source{};  // IPv4 in the first four bytes
  std::array<uint8_t, 16> destination{};
  uint16_t sourcePort = 0;
  uint16_t destinationPort = 0;
  // TCP only: the sequence number of the payload's first byte and the flags.
  uint32_t sequence = 0;
  uint8_t tcpFlags = 0;
  std::span<const uint8_t> payload;  // valid until the next Read
};

constexpr uint8_t kTcpFin = 0x01;
constexpr uint8_t kTcpSyn = 0x02;
constexpr uint8_t kTcpRst = 0x04;

// A record as captured, from the link header on.
struct CapturedRecord {
  int linkType = 0;
  int64_t timeNanos = 0;
  uint32_t wireLength = 0;
  std::span<const uint8_t> bytes;
};

// What a live capture's kernel counted (pcap_stats).
struct CaptureStats {
  uint64_t received = 0;
  uint64_t dropped = 0;  // by the kernel, for want of buffer space
  uint64_t droppedByInterface = 0;
};

// The capture time in microseconds since 1970.
inline uint64_t MicrosOf(const CapturedMessage& message) {
  return message.timeNanos > 0 ? static_cast<uint64_t>(message.timeNanos) / 1000 : 0;
}

// "10.0.0.1:5000" or "[2001:db8::1]:5000".
std::string EndpointText(int ipVersion, const std::array<uint8_t, 16>& address, uint16_t port);

class CaptureReader {
 public:
  // Nothing, and error set to one line naming the file, when the file
  // cannot be opened as a capture or has a link type that is not read.
  static std::unique_ptr<CaptureReader> Open(const std::string& path, std::string& error);
  // The same over an open stream (a file, a pipe), which the reader then
  // owns and closes; name stands for it in the messages.
  static std::unique_ptr<CaptureReader> Open(std::FILE* stream, const std::string& name,
                                             std::string& error);
  enum class LiveError { None, Permission, Other };
  // A live capture on the interface, with a BPF filter as tcpdump takes
  // (empty: all). Read does not wait: it says Idle when nothing has come, and
  // selectableFd() becomes readable when something has.
  static std::unique_ptr<CaptureReader> OpenLive(const std::string& interface,
                                                 const std::string& filter, std::string& error,
                                                 LiveError& kind);
  ~CaptureReader();
  CaptureReader(const CaptureReader&) = delete;
  CaptureReader& operator=(const CaptureReader&) = delete;

  enum class Status { Message, End, Error, Idle };
  // The next message; records that carry none (other protocols, fragments,
  // TCP segments without data) are passed over. Error: see error().
  Status Read(CapturedMessage& message);
  // TCP segments without data that open, close or reset a connection are
  // returned too, with an empty payload.
  void KeepTcpControl(bool keep) { keepControl_ = keep; }
  // Called with every record read, whether it carries a message or not.
  void OnRecord(std::function<void(const CapturedRecord&)> sink) { sink_ = std::move(sink); }
  // A live capture's: its descriptor to wait on, its link type and the
  // kernel's counts.
  int selectableFd() const;
  int linkType() const { return linkType_; }
  bool Stats(CaptureStats& stats) const;
  // One line naming the file and the packet.
  const std::string& error() const { return error_; }
  // Records whose UDP or TCP payload the capture cut short; they are left out.
  uint64_t cutPackets() const { return cut_; }
  // IP fragments; they are left out, not reassembled.
  uint64_t fragments() const { return fragments_; }
  // Records read so far, whether they gave a message or not.
  uint64_t packets() const { return packet_; }
  // Records that are not UDP or TCP over IP (ARP, 802.3 frames, ICMP, ...).
  uint64_t otherPackets() const { return other_; }
  // UDP datagrams and TCP segments without data.
  uint64_t emptyPackets() const { return empty_; }
  // Records of a pcapng interface whose link type is not read.
  uint64_t otherLinkPackets() const { return otherLink_; }
  // Why the records read gave no message, for a capture that gave none:
  // "3 packets read: 2 not UDP or TCP over IP, 1 with no data".
  std::string NoMessageText() const;

 private:
  CaptureReader();
  bool Start(std::string& error);
  Status NextLive(std::span<const uint8_t>& record, int& linkType, int64_t& time,
                  uint32_t& wireLength);
  // The next record's bytes and link type, or false at the end or on error.
  Status NextPcap(std::span<const uint8_t>& record, int& linkType, int64_t& time);
  Status NextPcapng(std::span<const uint8_t>& record, int& linkType, int64_t& time);
  Status ReadBlock(const uint8_t* typeBytes, uint32_t& type, std::span<const uint8_t>& body);
  // Reads exactly n bytes; false at the end of the stream.
  bool Take(void* into, size_t n);
  // Sets the error: in the record just counted, or between records.
  Status Fail(const std::string& why, bool inRecord);
  std::string StreamError(const char* cut) const;
  // The message in a record, if it carries one.
  bool Decode(std::span<const uint8_t> record, int linkType, CapturedMessage& message);
  bool DecodeIp(std::span<const uint8_t> ip, CapturedMessage& message);

  struct Interface {
    int linkType = 0;
    uint32_t snaplen = 0;
    // The time of a record in nanoseconds: ticks * multiply / divide + offset.
    uint64_t ticksPerSecond = 1000000;
    int64_t offsetSeconds = 0;
  };

  std::FILE* stream_ = nullptr;
  std::string path_;
  bool pcapng_ = false;
  bool bigEndian_ = false;  // of the file, or of the current pcapng section
  bool nanoseconds_ = false;
  int linkType_ = 0;                   // pcap: the file's
  std::vector<Interface> interfaces_;  // pcapng: those of the current section
  std::vector<uint8_t> block_;
  uint64_t packet_ = 0;
  uint64_t cut_ = 0;
  uint64_t fragments_ = 0;
  uint64_t other_ = 0;
  uint64_t empty_ = 0;
  uint64_t otherLink_ = 0;
  struct Live;
  std::unique_ptr<Live> live_;
  bool keepControl_ = false;
  std::function<void(const CapturedRecord&)> sink_;
  std::string error_;
};

}  // namespace kora
