// The remote-setting exchange: five settings of a module, read and written
// over the serial line in one raw request and one fixed-length answer, apart
// from the CPU link.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/byte_sum.h"
#include "link/clock.h"
#include "link/cpu_connection.h"
#include "link/link_fault.h"
#include "model/message.h"
#include "port/port.h"

namespace kora {

struct RemoteSettings {
  uint16_t selfStation = 0;
  uint16_t motherStation = 0;
  uint16_t txInterval = 200;
  uint16_t emergency = 2;  // list position: Latch, User Define, Clear
  uint16_t media = 0;      // list position of the KORAX media
  bool operator==(const RemoteSettings&) const = default;
};

constexpr int kRemoteBaudRate = 56000;
constexpr uint32_t kRemoteTimeoutMs = 3000;
constexpr size_t kRemoteWriteRequestSize = 60;
constexpr size_t kRemoteReadRequestSize = 8;
constexpr size_t kRemoteWriteAnswerSize = 8;
constexpr size_t kRemoteReadAnswerSize = 64;
constexpr uint8_t kRemoteEnq = 0x05;
constexpr uint8_t kRemoteAck = 0x06;
constexpr uint8_t kRemoteWriteCommand = 0x90;
constexpr uint8_t kRemoteReadCommand = 0x91;

// "Latch", "User Define", "Clear".
const std::vector<std::string>& EmergencyNames();
// The media list of the remote setting: the KORAX entries whatever the
// project's link type, since the setting stores the list position.
const std::vector<std::string>& RemoteMediaNames();

std::array<uint8_t, kRemoteWriteRequestSize> BuildRemoteWriteRequest(
    const RemoteSettings& settings);
// Nothing in it varies: 05 91 00 08 00 00 00 9E.
std::array<uint8_t, kRemoteReadRequestSize> BuildRemoteReadRequest();
// The five values at offsets 8..17 of a read answer (at least 18 bytes).
RemoteSettings ParseRemoteReadAnswer(const uint8_t* answer, size_t count);

// What the three edit fields and the two lists hold.
struct RemoteFields {
  std::string selfStation = "0";
  std::string motherStation = "0";
  std::string txInterval = "200";
  int emergency = 2;  // the code: a list position, or a code outside the list
  int media = 0;
};

enum class RemoteField { None, SelfStation, MotherStation, TxInterval };

struct RemoteFieldCheck {
  RemoteField refused = RemoteField::None;  // None: every field passed
  Message message;
  RemoteSettings settings;  // the values to send when every field passed
};

// The Write checks, in their order; the first failure wins.
RemoteFieldCheck CheckRemoteFields(const RemoteFields& fields);

// The device of the CPU link's port entry, or "" when the entry is out of range.
std::string RemoteDevice(const CpuConnection& cpu);

// Opens the device at 56000 baud with both queues emptied; a failure leaves
// the port closed. Refused at once when the CPU link holds the same device
// open: the device is already in use.
LinkFault OpenRemotePort(Port& port, const std::string& device, const CpuConnection& cpu);

// The port did not open ("통신 포트 열기 실패"), with the device and the
// system's reason on a second line when given.
LinkFault RemoteOpenFailure(const std::string& reason = {});

// How a wait for the answer ended: Answered once n bytes are in the buffer;
// TimedOut when more than timeoutMs passed first; DeviceGone at once when the
// device went away. Blocks on the port between arrivals. received, when
// given, is the count of bytes read.
enum class RemoteWait { Answered, TimedOut, DeviceGone };
[[nodiscard]] RemoteWait ReadWithTimeout(Port& port, Clock& clock, uint8_t* buffer, size_t n,
                                         uint32_t timeoutMs, size_t* received = nullptr);

// The answer checks in their order: the start byte, the block check, the error
// code. No fault when the answer is good.
LinkFault CheckRemoteAnswer(const uint8_t* answer, size_t count);

// One Write or Read: opens the port, sends the request, waits for the answer,
// checks it, closes the port on every way out and tells the outcome.
struct RemoteLink {
  Port& port;
  Clock& clock;
  std::string device;
  const CpuConnection& cpu;
  LinkEvents& events;
};

LinkFault RemoteWrite(RemoteLink& link, const RemoteSettings& settings);
struct [[nodiscard]] RemoteReadResult {
  LinkFault fault;
  std::optional<RemoteSettings> settings;  // none after a fault
};
// show puts the values in the fields before the completion is told.
RemoteReadResult RemoteRead(RemoteLink& link,
                            const std::function<void(const RemoteSettings&)>& show = {});

}  // namespace kora
