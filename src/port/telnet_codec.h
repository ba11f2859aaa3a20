// The telnet side of a device server's port (RFC 854 with the COM-PORT-CONTROL
// option of RFC 2217), without a socket: bytes from the server go in, and out
// come the line's data, the answers owed to the server and what the server
// said about the line. The network port moves the bytes.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace kora {

namespace telnet {
constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;
constexpr uint8_t kBinary = 0;
constexpr uint8_t kSuppressGoAhead = 3;
constexpr uint8_t kComPort = 44;

// COM-port control commands (client to server); the server answers with 100 added.
constexpr uint8_t kSetBaudRate = 1;
constexpr uint8_t kSetDataSize = 2;
constexpr uint8_t kSetParity = 3;
constexpr uint8_t kSetStopSize = 4;
constexpr uint8_t kSetControl = 5;
constexpr uint8_t kPurgeData = 12;
constexpr uint8_t kPurgeReceived = 1;  // what the server has taken from the line
constexpr uint8_t kServerOffset = 100;
constexpr uint8_t kParityNone = 1;
constexpr uint8_t kOneStopBit = 1;
constexpr uint8_t kNoFlowControl = 1;
constexpr uint8_t kDtrOn = 8;
constexpr uint8_t kDtrOff = 9;
constexpr uint8_t kRtsOn = 11;
}  // namespace telnet

class TelnetCodec {
 public:
  // What a run of bytes from the server held.
  struct Taken {
    std::vector<uint8_t> data;         // the line's bytes, IAC IAC taken as one 255
    std::vector<uint8_t> reply;        // the answers to the server's requests, to send
    std::optional<uint32_t> baudRate;  // the speed the server last confirmed
    bool comPortRefused = false;       // DONT COM-PORT-CONTROL
    // Where in data the first confirmation of a purge came: what comes before
    // it is older than the purge.
    std::optional<size_t> purgedAt;
  };

  // A new connection: nothing offered, nothing half read.
  void Reset();

  // Binary transmission and suppressed go-ahead both ways, and COM-port control.
  std::vector<uint8_t> Offers();
  // A COM-PORT-CONTROL command with its value, IAC bytes in it doubled.
  static std::vector<uint8_t> ComPort(uint8_t command, std::initializer_list<uint8_t> value);
  static std::vector<uint8_t> ComPortBaudRate(uint32_t rate);
  // Data for the line: a byte of 255 would start a command, so it travels doubled.
  static std::vector<uint8_t> Escape(std::span<const uint8_t> data);

  // Takes bytes from the server; a command cut between two runs is finished by the next.
  Taken Take(std::span<const uint8_t> bytes);

 private:
  enum class State { Data, Iac, Option, Sub, SubIac };
  void Negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply);
  void SubNegotiation(Taken& taken);

  State state_ = State::Data;
  uint8_t verb_ = 0;
  std::vector<uint8_t> sub_;
  std::bitset<256> willSent_;
  std::bitset<256> doSent_;
};

}  // namespace kora
