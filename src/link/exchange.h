// The CPU port and the exchanges on it: open and close, send a request,
// gather its answer within the time limit, judge the answer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "link/cpu_connection.h"
#include "link/link_fault.h"

namespace kora {

constexpr int kCpuBaudRate = 38400;
constexpr uint32_t kExchangeLimitMs = 3000;
constexpr uint32_t kWriteBlockLimitMs = 10000;

// Texts shared by every exchange.
extern const char kNoResponseTitle[];  // "No Response"
extern const char kTimeOutText[];      // "Time Out Error."
extern const char kCommunicationErrorTitle[];
// The second line of a time-out once the device has gone away.
extern const char kDeviceGoneText[];  // "DEVICE: the device is no longer available"

// The stored characters of an answer: a zero-filled buffer of the capacity,
// so that a short answer reads as zeros past its end.
struct Response {
  std::vector<uint8_t> chars;
  size_t count = 0;
  bool timedOut = false;
  bool gone = false;  // with timedOut: the device went away during the wait
  std::string note;   // with timedOut: the second line of the message, or empty
  // The character at a position, 0 beyond the buffer.
  uint8_t At(size_t index) const { return index < chars.size() ? chars[index] : 0; }
};

// Opens the port (an open port is kept as it is); the fault of the step Open.
LinkFault OpenCpuPort(CpuConnection& cpu);
// True when closed; false when the port refused to close and stays open.
[[nodiscard]] bool CloseCpuPort(CpuConnection& cpu);
// Closes without further steps, whatever happens: a failed connect.
void DropCpuPort(CpuConnection& cpu);

// Discards whatever waits in the receive queue, then sends STX, body, block
// check, ETX.
void SendRequest(CpuConnection& cpu, std::string_view body);
// Before a transfer's first request: drops what the port and the far side hold.
void PurgeCpuPort(CpuConnection& cpu);

// Whether a complete answer is the answer to the request just sent. One that
// is not (the late answer to an earlier request, or the tail of one that
// starts with neither ACK nor NAK) is passed over and the wait
// goes on within the same limit; when nothing else comes, it is the answer
// judged, so that a module that answers wrongly is told as before.
using AnswerBelongs = std::function<bool(const Response&)>;
// For a "y" or "z" request: any answer but a positive one of another request.
bool AckBelongs(const Response& response, char letter);
// For a read-block request: any answer but the short positive answer of a
// "y" or "z" request. The two characters after the more flag are taken as
// the module sends them, never compared with the sequence asked for.
bool ReadBlockBelongs(const Response& response);

// Gathers the answer to the request just sent: up to capacity characters, ending
// at EOT; a time-out once more than limitMs have passed since the request, even
// when the answer is complete. clearErrors clears the port's error state after
// every read that yields nothing (the disconnect exchange).
// The number of characters an answer has at least, told from its start (a
// read-block answer gives its data length in its eighth character); more
// than the characters so far, or none to wait for one character at a time.
using AnswerLength = std::function<size_t(const Response&)>;
// For a read-block answer.
size_t ReadBlockLength(const Response& response);
Response CollectResponse(CpuConnection& cpu, size_t capacity, uint32_t limitMs,
                         bool clearErrors = false, const AnswerBelongs& belongs = {},
                         const AnswerLength& length = {});

// A positive answer to a "y" or "z" request: no fault when it is valid.
LinkFault CheckAck(const Response& response, char letter, LinkStep step);
// The fault of an answer that is not positive.
LinkFault NegativeFault(const Response& response, LinkStep step);
// The fault of an answer that was awaited in vain.
LinkFault NoResponseFault(const Response& response, LinkStep step);
// The exchange of a "y" or "z" request: no fault when acknowledged.
LinkFault AckExchange(CpuConnection& cpu, std::string_view body, char letter, uint32_t limitMs,
                      LinkStep step, bool clearErrors = false);

Clock& ClockOf(CpuConnection& cpu);

// The second line of a time-out on the port: what the port knows, else the
// device's going, else nothing.
std::string NoAnswerLine(Port& port, bool gone);

}  // namespace kora
