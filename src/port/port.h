// A serial line as the protocol code sees it. The Qt implementation wraps
// QSerialPort; tests use a scripted in-memory peer or a pseudo-terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kora {

// How a port waits for bytes.
enum class WaitMode {
  Blocking,   // waitForReadyRead: the command line and the simulator
  EventLoop,  // the editor: paints and timers go on, user input waits
};

struct LineSettings {
  int baudRate = 38400;  // 8 data bits, no parity, 1 stop bit, no flow control
  // How long an open waits for a line that another user holds; none: as
  // SetPortLockTimeout says.
  std::optional<std::chrono::milliseconds> lockTimeout{};
};

// Why a line did not open: what kind of failure, and the system's reason,
// naming the device (empty when none was given). Only the windows and the
// command line's printers turn it into a message.
struct PortError {
  enum class Kind {
    None,             // it opened
    Unavailable,      // the device could not be opened at all
    SettingsRefused,  // it opened but would not take the line settings
    Held,             // its lock was not had: another user holds the line, or no lock can be kept
  };
  Kind kind = Kind::None;
  std::string reason;

  bool Failed() const { return kind != Kind::None; }
};

class Port {
 public:
  virtual ~Port() = default;
  // Opens the device with the line settings.
  virtual PortError Open(const std::string& device, const LineSettings& settings) = 0;
  virtual bool IsOpen() const = 0;
  virtual std::string Device() const = 0;
  virtual void Write(const uint8_t* bytes, size_t count) = 0;
  // Reads what has arrived, at most max bytes, without waiting.
  virtual size_t Read(uint8_t* bytes, size_t max) = 0;
  virtual size_t BytesWaiting() = 0;
  // Blocks until at least one byte is waiting or timeoutMs has passed; never
  // spins. Returns true when bytes are waiting.
  virtual bool WaitForBytes(int timeoutMs) = 0;
  // The same, waiting in one wake for count bytes where the port can (an
  // answer's known length: one wake for the answer, not one per character);
  // it also wakes once the bytes, at the line's speed, should long have
  // come, so that a shorter answer is not held up to the time limit. A port
  // that cannot wakes at the first byte, as WaitForBytes.
  virtual bool WaitForCount(size_t count, int timeoutMs) {
    (void)count;
    return WaitForBytes(timeoutMs);
  }
  virtual bool DiscardInput() = 0;
  virtual bool DiscardOutput() = 0;
  // Discards what waits and what the far side still holds from the line (a
  // device server's buffers), so that a dropped session's last answer is not
  // read as the answer to the next request. A local line holds nothing more.
  virtual void Purge() { DiscardInput(); }
  virtual void ClearError() = 0;
  virtual bool Close() = 0;
  // True once the device has gone away (a hang-up, a read error, an adapter
  // pulled out); the port is then closed and every wait on it ends at once.
  virtual bool Gone() { return false; }
  // After a wait that brought no answer: a line naming what went wrong on the
  // way (a dropped connection, a silent server); empty when nothing is known.
  virtual std::string NoAnswerNote() { return {}; }
};

}  // namespace kora
