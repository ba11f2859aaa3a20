// Messages from a capture file (pcap or pcapng): the payload of each UDP
// datagram and of each TCP segment that carries data. The file is read in
// order from its start, so a pipe or standard input serves as well as a file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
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
  std::span<const uint8_t> payload;  // valid until the next Read
};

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
  ~CaptureReader();
  CaptureReader(const CaptureReader&) = delete;
  CaptureReader& operator=(const CaptureReader&) = delete;

  enum class Status { Message, End, Error };
  // The next message; records that carry none (other protocols, fragments,
  // TCP segments without data) are passed over. Error: see error().
  Status Read(CapturedMessage& message);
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
  CaptureReader() = default;
  bool Start(std::string& error);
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
  std::string error_;
};

}  // namespace kora
