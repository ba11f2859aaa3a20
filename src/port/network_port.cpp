#include "port/network_port.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <vector>

#include "model/i18n.h"
#include "port/event_wait.h"
#include "port/telnet_codec.h"

namespace kora {
namespace {

using namespace telnet;

constexpr int kConnectLimitMs = 3000;
// How long the server is given to confirm the line speed before the first request.
constexpr int kSettingsLimitMs = 1000;
// How long the server is given to confirm a purge.
constexpr int kPurgeLimitMs = 500;
// How long a server that turns connections away at once is asked again, and how often.
constexpr int kBusyRetryMs = 2000;
constexpr int kBusyPauseMs = 100;

const char kRfc2217Scheme[] = "rfc2217://";
const char kTcpScheme[] = "tcp://";

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

using Address = NetworkAddress;

}  // namespace

bool ParseNetworkAddress(const std::string& device, NetworkAddress& address) {
  const bool telnet = StartsWith(device, kRfc2217Scheme);
  if (!telnet && !StartsWith(device, kTcpScheme)) return false;
  const std::string rest =
      device.substr(telnet ? sizeof kRfc2217Scheme - 1 : sizeof kTcpScheme - 1);
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return false;
  std::string host = rest.substr(0, colon);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) return false;
  const std::string digits = rest.substr(colon + 1);
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int port = std::stoi(digits);
  if (port < 1 || port > 65535) return false;
  address = {telnet, host, static_cast<uint16_t>(port)};
  return true;
}

namespace {

class NetworkPort : public Port {
 public:
  explicit NetworkPort(WaitMode mode) : mode_(mode) {}
  ~NetworkPort() override { Close(); }

  PortError Open(const std::string& device, const LineSettings& settings) override {
    Close();
    device_ = device;
    baudRate_ = settings.baudRate;
    if (!ParseNetworkAddress(device, address_)) {
      return {
          PortError::Kind::Unavailable,
          Fill(Translate("Port",
                         "%1: a network port is written rfc2217://HOST:PORT or tcp://HOST:PORT"),
               {device})};
    }
    std::string error;
    // A server still closing the last connection to its line turns the next
    // one away at once: it is asked again for a while.
    const QDeadlineTimer retryUntil(kBusyRetryMs);
    for (;;) {
      if (!Connect(error)) return {PortError::Kind::Unavailable, error};
      if (!address_.telnet) return {};
      if (SetLine(error)) return {};
      if (socket_.state() == QAbstractSocket::ConnectedState || retryUntil.hasExpired()) break;
      socket_.abort();
      open_ = false;
      Pause(kBusyPauseMs);
    }
    PortError::Kind kind = PortError::Kind::SettingsRefused;
    if (socket_.state() != QAbstractSocket::ConnectedState) {
      kind = PortError::Kind::Unavailable;
      error = Fill(Translate("Port",
                             "%1: %2 closed the connection at once (is another client "
                             "connected to it?)"),
                   {device_, HostAndPort()});
    }
    Close();
    return {kind, error};
  }

  bool IsOpen() const override { return open_ && !gone_; }
  std::string Device() const override { return device_; }

  void Write(const uint8_t* bytes, size_t count) override {
    if (!IsOpen() || count == 0) return;
    const std::span<const uint8_t> data(bytes, count);
    if (address_.telnet)
      Send(TelnetCodec::Escape(data));
    else
      Send(std::vector<uint8_t>(data.begin(), data.end()));
  }

  size_t Read(uint8_t* bytes, size_t max) override {
    Pump();
    const size_t n = std::min(max, input_.size());
    std::copy_n(input_.begin(), n, bytes);
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }

  size_t BytesWaiting() override {
    Pump();
    return input_.size();
  }

  bool WaitForBytes(int timeoutMs) override {
    if (!IsOpen()) return false;
    Await([this] { return !input_.empty(); }, timeoutMs);
    if (!input_.empty()) return true;
    CheckGone();
    return false;
  }

  bool DiscardInput() override {
    if (!IsOpen()) return false;
    Pump();
    input_.clear();
    return true;
  }
  // What was written is on its way to the server already.
  bool DiscardOutput() override { return IsOpen(); }

  // The server drops what it has taken from the line and confirms; whatever
  // came before its answer is older than the purge. A server that did not
  // confirm once is not waited for again.
  void Purge() override {
    if (!DiscardInput()) return;
    if (!address_.telnet || purgeUnconfirmed_) return;
    purgePending_ = true;
    Send(TelnetCodec::ComPort(kPurgeData, {kPurgeReceived}));
    Await([this] { return !purgePending_; }, kPurgeLimitMs);
    // A confirmation that comes later must not cut into an answer.
    purgeUnconfirmed_ = purgePending_;
    purgePending_ = false;
  }
  void ClearError() override {}

  bool Close() override {
    if (open_ && !gone_ && socket_.state() == QAbstractSocket::ConnectedState) {
      // DTR drops at close, as on a local line; the server's answer is not waited for.
      if (address_.telnet) Send(TelnetCodec::ComPort(kSetControl, {kDtrOff}));
      socket_.disconnectFromHost();
      if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.waitForDisconnected(500);
    }
    socket_.abort();
    open_ = false;
    return true;
  }

  bool Gone() override {
    if (gone_) return true;
    if (!open_) return false;
    Pump();
    return CheckGone();
  }

  std::string NoAnswerNote() override {
    const std::string where = device_ + ": ";
    if (gone_) {
      return where + (goneReason_ == QAbstractSocket::RemoteHostClosedError
                          ? Translate("Port", "the server closed the connection")
                          : Fill(Translate("Port", "the connection was lost (%1)"), {goneText_}));
    }
    if (!address_.telnet && !dataHeard_) {
      return where +
             Fill(Translate("Port",
                            "nothing came back; over raw TCP the server sets the line, and "
                            "it must be set to %1 baud, 8 data bits, no parity, 1 stop bit"),
                  {std::to_string(baudRate_)});
    }
    if (!heard_) {
      return where + Translate("Port", "the server has sent nothing since the connection opened");
    }
    return {};
  }

 private:
  std::string HostAndPort() const {
    const bool v6 = address_.host.find(':') != std::string::npos;
    return (v6 ? "[" + address_.host + "]" : address_.host) + ":" + std::to_string(address_.port);
  }

  // Connects afresh; false with the reason.
  bool Connect(std::string& error) {
    gone_ = false;
    heard_ = false;
    dataHeard_ = false;
    baudAnswer_ = -1;
    comPortRefused_ = false;
    purgeUnconfirmed_ = false;
    purgePending_ = false;
    input_.clear();
    codec_.Reset();
    const std::string where = HostAndPort();
    socket_.connectToHost(QString::fromStdString(address_.host), address_.port);
    if (!AwaitConnected()) {
      switch (socket_.error()) {
        case QAbstractSocket::HostNotFoundError:
          error =
              Fill(Translate("Port", "%1: the name %2 does not resolve"), {device_, address_.host});
          break;
        case QAbstractSocket::ConnectionRefusedError:
          error = Fill(Translate("Port", "%1: %2 refused the connection (no server listens there)"),
                       {device_, where});
          break;
        case QAbstractSocket::SocketTimeoutError:
        case QAbstractSocket::UnknownSocketError:
          error = Fill(Translate("Port", "%1: %2 did not answer within %3 s"),
                       {device_, where, std::to_string(kConnectLimitMs / 1000)});
          break;
        default:
          error = device_ + ": " + where + ": " + socket_.errorString().toStdString();
          break;
      }
      socket_.abort();
      return false;
    }
    open_ = true;
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
  }

  void Pause(int ms) {
    if (mode_ == WaitMode::Blocking) {
      QThread::msleep(static_cast<unsigned long>(ms));
      return;
    }
    WaitInEventLoop(ms, [](QEventLoop&) {});
  }

  bool AwaitConnected() {
    if (mode_ == WaitMode::Blocking) return socket_.waitForConnected(kConnectLimitMs);
    WaitInEventLoop(kConnectLimitMs, [this](QEventLoop& loop) {
      QObject::connect(&socket_, &QTcpSocket::connected, &loop, &QEventLoop::quit);
      QObject::connect(&socket_, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    });
    return socket_.state() == QAbstractSocket::ConnectedState;
  }

  // Blocks until done() holds, the connection ends or timeoutMs has passed.
  template <typename Done>
  void Await(Done done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs < 0 ? 0 : timeoutMs);
    Pump();
    while (!done() && socket_.state() == QAbstractSocket::ConnectedState &&
           !deadline.hasExpired()) {
      // At least a millisecond: a wait of 0 would return at once and turn the loop into a spin.
      const int left = std::max(1, static_cast<int>(deadline.remainingTime()));
      if (mode_ == WaitMode::Blocking) {
        socket_.waitForReadyRead(left);
      } else {
        WaitInEventLoop(left, [this](QEventLoop& loop) {
          QObject::connect(&socket_, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
          QObject::connect(&socket_, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
          QObject::connect(&socket_, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        });
      }
      Pump();
    }
  }

  // A connection that ended: the port closes itself, and every wait ends at once.
  bool CheckGone() {
    if (gone_) return true;
    if (!open_ || socket_.state() == QAbstractSocket::ConnectedState) return false;
    gone_ = true;
    goneReason_ = socket_.error();
    goneText_ = socket_.errorString().toStdString();
    socket_.abort();
    return true;
  }

  // Asks for binary transmission and COM-port control, sets the line and waits,
  // bounded, for the server to confirm the speed.
  bool SetLine(std::string& error) {
    Send(codec_.Offers());
    Send(TelnetCodec::ComPortBaudRate(static_cast<uint32_t>(baudRate_)));
    Send(TelnetCodec::ComPort(kSetDataSize, {8}));
    Send(TelnetCodec::ComPort(kSetParity, {kParityNone}));
    Send(TelnetCodec::ComPort(kSetStopSize, {kOneStopBit}));
    Send(TelnetCodec::ComPort(kSetControl, {kNoFlowControl}));
    // Modem-control requests are sent and not waited for: a server in front of a
    // pseudo-terminal does not confirm them.
    Send(TelnetCodec::ComPort(kSetControl, {kDtrOn}));
    Send(TelnetCodec::ComPort(kSetControl, {kRtsOn}));
    Await([this] { return baudAnswer_ >= 0 || comPortRefused_; }, kSettingsLimitMs);
    // Turned away: the caller asks again.
    if (baudAnswer_ < 0 && socket_.state() != QAbstractSocket::ConnectedState) return false;
    if (comPortRefused_) {
      error = Fill(Translate("Port",
                             "%1: the server does not take line settings (no RFC 2217); "
                             "use tcp:// with the server set to %2 baud"),
                   {device_, std::to_string(baudRate_)});
      return false;
    }
    if (baudAnswer_ >= 0 && baudAnswer_ != baudRate_) {
      error = Fill(Translate("Port", "%1: the server set the line to %2 baud instead of %3"),
                   {device_, std::to_string(baudAnswer_), std::to_string(baudRate_)});
      return false;
    }
    // A server that stays silent is found out by the first exchange's time-out.
    return true;
  }

  void Send(const std::vector<uint8_t>& bytes) {
    socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Out now rather than at the next event loop turn, so that the time limit
    // counts from bytes that are on their way.
    socket_.flush();
  }

  // Takes what has arrived: data bytes into the input, telnet commands answered.
  void Pump() {
    if (!open_ || gone_) return;
    const QByteArray chunk = socket_.readAll();
    if (chunk.isEmpty()) return;
    heard_ = true;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(chunk.constData()),
                                         static_cast<size_t>(chunk.size()));
    if (!address_.telnet) {
      input_.insert(input_.end(), bytes.begin(), bytes.end());
      dataHeard_ = true;
      return;
    }
    TelnetCodec::Taken taken = codec_.Take(bytes);
    if (!taken.data.empty()) dataHeard_ = true;
    if (taken.comPortRefused) comPortRefused_ = true;
    if (taken.baudRate) baudAnswer_ = static_cast<int>(*taken.baudRate);
    auto fresh = taken.data.begin();
    // The data after the answer came from the line after the purge.
    if (purgePending_ && taken.purgedAt) {
      purgePending_ = false;
      input_.clear();
      fresh += static_cast<std::ptrdiff_t>(*taken.purgedAt);
    }
    input_.insert(input_.end(), fresh, taken.data.end());
    if (!taken.reply.empty()) Send(taken.reply);
  }

  WaitMode mode_;
  QTcpSocket socket_;
  Address address_;
  std::string device_;
  int baudRate_ = 0;
  bool open_ = false;
  bool gone_ = false;
  bool heard_ = false;      // any byte from the server since the connection opened
  bool dataHeard_ = false;  // any data byte
  bool comPortRefused_ = false;
  int baudAnswer_ = -1;
  bool purgePending_ = false;  // a purge sent and not yet confirmed
  bool purgeUnconfirmed_ = false;
  QAbstractSocket::SocketError goneReason_ = QAbstractSocket::UnknownSocketError;
  std::string goneText_;
  std::vector<uint8_t> input_;
  TelnetCodec codec_;
};

}  // namespace

bool IsNetworkDevice(const std::string& device) {
  return StartsWith(device, kRfc2217Scheme) || StartsWith(device, kTcpScheme);
}

std::unique_ptr<Port> MakeNetworkPort(WaitMode mode) {
  return std::make_unique<NetworkPort>(mode);
}

}  // namespace kora
