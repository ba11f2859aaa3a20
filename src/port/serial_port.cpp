#include "port/serial_port.h"

#include "model/i18n.h"
#include "port/event_wait.h"

#include <QDir>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#endif

namespace kora {
namespace {

#ifndef _WIN32
// A steady-clock time as CLOCK_MONOTONIC takes it (the steady clock is it).
timespec AsTimespec(std::chrono::steady_clock::time_point at) {
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}
#endif

#ifndef _WIN32
// The serial port library also takes the line with a lock file of the old
// kind, /var/lock/LCK..NAME, as other terminal programs do. One that a
// program still running holds, or that one which ended left in the shared
// folder under another user, refuses the open as "permission denied": said
// here for what it is.
std::string LockFileNote(const std::string& device) {
  std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string path = "/var/lock/LCK.." + name;
  // Anyone may plant something there: a FIFO must not hold the message up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  struct stat info {};
  char text[32] = {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const ssize_t got = regular ? ::read(fd, text, sizeof text - 1) : -1;
  ::close(fd);
  // The process number in text, as these programs write it; a file that
  // gives none says nothing certain.
  const long pid = got > 0 ? std::strtol(text, nullptr, 10) : 0;
  if (pid <= 0 || pid > INT_MAX) return {};
  const passwd* owner = ::getpwuid(info.st_uid);
  const std::string user = owner ? owner->pw_name : std::to_string(info.st_uid);
  const bool running = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
  if (running)
    return Fill(Translate("Port",
                          " (process %1 of the user '%2' holds the device, by the lock "
                          "file %3)"),
                {std::to_string(pid), user, path});
  return Fill(Translate("Port",
                        " (the lock file %1, left by process %2 of the user '%3', which "
                        "has ended, holds the device; that user or root must remove it)"),
              {path, std::to_string(pid), user});
}
#endif

// Why a device could not be opened, in words that say how to fix it.
std::string DescribeOpenError(const QSerialPort& port, const std::string& device) {
  std::string reason = port.errorString().toStdString();
  switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
      reason = Translate("Port", "no such device");
      break;
    case QSerialPort::PermissionError: {
      reason = Translate("Port", "permission denied");
#ifndef _WIN32
      struct stat info {};
      if (const std::string held = LockFileNote(device); !held.empty()) {
        reason += held;
      } else if (::stat(device.c_str(), &info) == 0) {
        const group* owner = ::getgrgid(info.st_gid);
        const std::string name = owner ? owner->gr_name : std::to_string(info.st_gid);
        reason += Fill(Translate("Port",
                                 " (the user must belong to the group '%1' that owns the "
                                 "device, usually dialout; log in again after joining it)"),
                       {name});
      } else {
        reason += Translate("Port", " (the device may be in use by another program)");
      }
#endif
      break;
    }
    default:
      break;
  }
  return device + ": " + reason;
}

class SerialPort : public Port {
 public:
  explicit SerialPort(WaitMode mode) : mode_(mode) {}
  ~SerialPort() override {
    if (!port_.isOpen()) return;
    SetExclusive(false);
    port_.close();
  }

  PortError Open(const std::string& device, const LineSettings& settings) override {
    if (port_.isOpen()) port_.close();
    gone_ = false;
    device_ = device;
    baudRate_ = settings.baudRate;
    port_.setPortName(QString::fromStdString(device));
    port_.setBaudRate(settings.baudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
      // A device that is not a serial line opens but takes no line settings.
      const bool refused = port_.error() == QSerialPort::UnsupportedOperationError;
      return {refused ? PortError::Kind::SettingsRefused : PortError::Kind::Unavailable,
              DescribeOpenError(port_, device)};
    }
    // A custom rate (the remote setting's 56000) is applied once the port is open.
    if (port_.baudRate() != settings.baudRate && !port_.setBaudRate(settings.baudRate)) {
      std::string reason =
          Fill(Translate("Port", "%1: the line speed %2 cannot be set (%3)"),
               {device, std::to_string(settings.baudRate), port_.errorString().toStdString()});
      port_.close();
      return {PortError::Kind::SettingsRefused, std::move(reason)};
    }
    SetExclusive(true);
    return {};
  }

  bool IsOpen() const override { return port_.isOpen(); }
  std::string Device() const override { return device_; }

  void Write(const uint8_t* bytes, size_t count) override {
    if (!port_.isOpen() || count == 0) return;
    port_.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(count));
    // Hand the request to the driver now rather than at the next event loop turn,
    // so that the time limit counts from bytes that are on their way.
    port_.flush();
  }

  size_t Read(uint8_t* bytes, size_t max) override {
    if (!port_.isOpen() || max == 0) return 0;
    const qint64 got = port_.read(reinterpret_cast<char*>(bytes), static_cast<qint64>(max));
    return got > 0 ? static_cast<size_t>(got) : 0;
  }

  size_t BytesWaiting() override {
    return port_.isOpen() ? static_cast<size_t>(port_.bytesAvailable()) : 0;
  }

  bool WaitForBytes(int timeoutMs) override {
    if (!port_.isOpen()) return false;
    if (port_.bytesAvailable() > 0) return true;
    if (timeoutMs < 0) timeoutMs = 0;
    if (CloseIfGone()) return false;
    if (mode_ == WaitMode::Blocking) {
      if (port_.waitForReadyRead(timeoutMs)) return true;
      if (port_.bytesAvailable() > 0) return true;
      CloseIfGone();
      return false;
    }

    WaitInEventLoop(timeoutMs, [this](QEventLoop& loop) {
      QObject::connect(&port_, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
      QObject::connect(&port_, &QSerialPort::errorOccurred, &loop,
                       [&loop](QSerialPort::SerialPortError code) {
                         if (code != QSerialPort::NoError) loop.quit();
                       });
    });
    if (port_.bytesAvailable() > 0) return true;
    CloseIfGone();
    return false;
  }

  bool WaitForCount(size_t count, int timeoutMs) override {
#ifndef _WIN32
    const auto buffered = static_cast<size_t>(port_.isOpen() ? port_.bytesAvailable() : 0);
    const int fd = port_.isOpen() ? static_cast<int>(port_.handle()) : -1;
    int queued = 0;
    termios settings{};
    if (mode_ != WaitMode::Blocking || count <= buffered + 1 || fd < 0 ||
        ::ioctl(fd, FIONREAD, &queued) != 0 || ::tcgetattr(fd, &settings) != 0 || CloseIfGone())
      return WaitForBytes(timeoutMs);
    const size_t have = buffered + static_cast<size_t>(std::max(queued, 0));
    if (have >= count) return WaitForBytes(timeoutMs);
    const auto started = std::chrono::steady_clock::now();
    const auto limit = started + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // The rest cannot come before its characters' time on the line: the
    // driver wakes a waiter at every character, so the wait sleeps till then.
    const auto due =
        std::min(started + std::chrono::microseconds((count - have) * 10'000'000 /
                                                     static_cast<size_t>(std::max(baudRate_, 1))),
                 limit);
    const timespec until = AsTimespec(due);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    // Then what is still missing, in one wake: the terminal driver tells a
    // poll of input only once VMIN characters are in (with VTIME 0). It
    // wakes, too, once those characters at line speed should long have come
    // (twice their time and 20 ms), so that a shorter answer is not held up.
    ::ioctl(fd, FIONREAD, &queued);
    const size_t missing = count - std::min(count, buffered + static_cast<size_t>(queued));
    if (missing > 0) {
      const termios before = settings;
      settings.c_cc[VMIN] = static_cast<cc_t>(std::min<size_t>(missing, 255));
      settings.c_cc[VTIME] = 0;
      const auto late =
          std::min(std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(
                           missing * 20'000 / static_cast<size_t>(std::max(baudRate_, 1)) + 20),
                   limit);
      if (::tcsetattr(fd, TCSANOW, &settings) == 0) {
        pollfd line{fd, POLLIN, 0};
        const timespec wait = AsTimespec(std::chrono::steady_clock::time_point() +
                                         (late - std::chrono::steady_clock::now()));
        if (late > std::chrono::steady_clock::now()) ::ppoll(&line, 1, &wait, nullptr);
        ::tcsetattr(fd, TCSANOW, &before);
      }
    }
    const int left = static_cast<int>(std::max<long long>(
        std::chrono::ceil<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now())
            .count(),
        0));
    return WaitForBytes(left);
#else
    (void)count;
    return WaitForBytes(timeoutMs);
#endif
  }

  bool DiscardInput() override {
    return port_.isOpen() && port_.clear(QSerialPort::Input);
  }
  bool DiscardOutput() override {
    return port_.isOpen() && port_.clear(QSerialPort::Output);
  }
  void ClearError() override {
    port_.clearError();
  }

  bool Close() override {
    if (!port_.isOpen()) return true;
    port_.setDataTerminalReady(false);
    SetExclusive(false);
    port_.close();
    return !port_.isOpen();
  }

  // Asked between exchanges: a hang-up is enough, whatever may still be unread.
  bool Gone() override {
    return CloseIfGone(true);
  }

 private:
  // While the line is open, no other program opens the device (the system
  // lets root through): one that knows nothing of the lock, or reaches the
  // device under a name of its own, gets "busy". Let go before the close,
  // since a device that stays open elsewhere (a pseudo-terminal's far side)
  // keeps the setting.
  void SetExclusive(bool exclusive) {
#if !defined(_WIN32) && defined(TIOCEXCL)
    if (const int fd = static_cast<int>(port_.handle()); fd >= 0)
      ::ioctl(fd, exclusive ? TIOCEXCL : TIOCNXCL);
#else
    (void)exclusive;
#endif
  }

  // A device that went away (an unplugged adapter, a simulator that ended, the
  // far end of a pseudo-terminal closed) ends every wait at once with an error;
  // closing it ends the exchange instead of polling a dead line until the time
  // limit. True when the device is gone. During a wait, a hang-up that still
  // has bytes to read is left to the read, which fails once they are taken.
  bool CloseIfGone(bool hangUpIsEnough = false) {
    if (gone_) return true;
    if (!port_.isOpen()) return false;
    const QSerialPort::SerialPortError error = port_.error();
    bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
#ifndef _WIN32
    pollfd line{static_cast<int>(port_.handle()), POLLIN, 0};
    if (!gone && line.fd >= 0 && ::poll(&line, 1, 0) == 1) {
      gone = (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
             (hangUpIsEnough || (line.revents & POLLIN) == 0);
    }
#endif
    if (!gone) return false;
    gone_ = true;
    port_.close();
    return true;
  }

  WaitMode mode_;
  int baudRate_ = 38400;
  QSerialPort port_;
  std::string device_;
  bool gone_ = false;
};

}  // namespace

std::unique_ptr<Port> MakeLocalSerialPort(WaitMode mode) {
  return std::make_unique<SerialPort>(mode);
}

std::vector<SerialDevice> DetectedSerialDevices() {
  const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
  const auto about = [&ports](const QString& location) {
    for (const QSerialPortInfo& info : ports) {
      if (info.systemLocation() != location) continue;
      QString text = info.description();
      if (!info.serialNumber().isEmpty())
        text += (text.isEmpty() ? "serial " : ", serial ") + info.serialNumber();
      return text.toStdString();
    }
    return std::string();
  };
  std::vector<SerialDevice> devices;
  const QDir byId("/dev/serial/by-id");
  for (const QFileInfo& entry : byId.entryInfoList(QDir::System | QDir::Files, QDir::Name))
    devices.push_back({entry.absoluteFilePath().toStdString(), about(entry.canonicalFilePath())});
  for (const QSerialPortInfo& info : ports)
    devices.push_back({info.systemLocation().toStdString(), about(info.systemLocation())});
  return devices;
}

}  // namespace kora
