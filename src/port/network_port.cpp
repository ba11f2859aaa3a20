#include "port/network_port.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <bitset>
#include <vector>

#include "model/i18n.h"
#include "port/event_wait.h"

namespace kora {
namespace {

constexpr int kConnectLimitMs = 3000;
// How long the server is given to confirm the line speed before the first request.
constexpr int kSettingsLimitMs = 1000;
// How long the server is given to confirm a purge.
constexpr int kPurgeLimitMs = 500;
// How long a server that turns connections away at once is asked again, and how often.
constexpr int kBusyRetryMs = 2000;
constexpr int kBusyPauseMs = 100;

// Telnet commands and options.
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

  bool Open(const std::string& device, const LineSettings& settings, std::string& error) override {
    Close();
    device_ = device;
    settingsRefused_ = false;
    baudRate_ = settings.baudRate;
    if (!ParseNetworkAddress(device, address_)) {
      error = Fill(
          Translate("Port", "%1: a network port is written rfc2217://HOST:PORT or tcp://HOST:PORT"),
          {device});
      return false;
    }
    // A server still closing the last connection to its line turns the next
    // one away at once: it is asked again for a while.
    const QDeadlineTimer retryUntil(kBusyRetryMs);
    for (;;) {
      if (!Connect(error)) return false;
      if (!address_.telnet) return true;
      if (SetLine(error)) return true;
      if (socket_.state() == QAbstractSocket::ConnectedState || retryUntil.hasExpired()) break;
      socket_.abort();
      open_ = false;
      Pause(kBusyPauseMs);
    }
    if (socket_.state() != QAbstractSocket::ConnectedState)
      error = Fill(Translate("Port",
                             "%1: %2 closed the connection at once (is another client "
                             "connected to it?)"),
                   {device_, HostAndPort()});
    else
      settingsRefused_ = true;
    Close();
    return false;
  }

  bool SettingsRefused() const override { return settingsRefused_; }
  bool IsOpen() const override { return open_ && !gone_; }
  std::string Device() const override { return device_; }

  void Write(const uint8_t* bytes, size_t count) override {
    if (!IsOpen() || count == 0) return;
    QByteArray out;
    out.reserve(static_cast<qsizetype>(count));
    for (size_t i = 0; i < count; ++i) {
      out.append(static_cast<char>(bytes[i]));
      // A data byte of 255 would start a telnet command: it travels doubled.
      if (address_.telnet && bytes[i] == kIac) out.append(static_cast<char>(kIac));
    }
    Send(out);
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
    SendComPort(kPurgeData, {kPurgeReceived});
    Await([this] { return !purgePending_; }, kPurgeLimitMs);
    // A confirmation that comes later must not cut into an answer.
    purgeUnconfirmed_ = purgePending_;
    purgePending_ = false;
  }
  void ClearError() override {}

  bool Close() override {
    if (open_ && !gone_ && socket_.state() == QAbstractSocket::ConnectedState) {
      // DTR drops at close, as on a local line; the server's answer is not waited for.
      if (address_.telnet) SendComPort(kSetControl, {kDtrOff});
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
  enum class State { Data, Iac, Option, Sub, SubIac };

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
    state_ = State::Data;
    willSent_.reset();
    doSent_.reset();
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
    QByteArray out;
    const auto negotiate = [&out, this](uint8_t verb, uint8_t option) {
      out.append(static_cast<char>(kIac)).append(static_cast<char>(verb));
      out.append(static_cast<char>(option));
      (verb == kWill ? willSent_ : doSent_).set(option);
    };
    negotiate(kWill, kBinary);
    negotiate(kDo, kBinary);
    negotiate(kWill, kSuppressGoAhead);
    negotiate(kDo, kSuppressGoAhead);
    negotiate(kWill, kComPort);
    Send(out);
    const auto rate = static_cast<uint32_t>(baudRate_);
    SendComPort(kSetBaudRate, {static_cast<uint8_t>(rate >> 24), static_cast<uint8_t>(rate >> 16),
                               static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(rate)});
    SendComPort(kSetDataSize, {8});
    SendComPort(kSetParity, {kParityNone});
    SendComPort(kSetStopSize, {kOneStopBit});
    SendComPort(kSetControl, {kNoFlowControl});
    // Modem-control requests are sent and not waited for: a server in front of a
    // pseudo-terminal does not confirm them.
    SendComPort(kSetControl, {kDtrOn});
    SendComPort(kSetControl, {kRtsOn});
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

  void SendComPort(uint8_t command, std::initializer_list<uint8_t> value) {
    QByteArray out;
    out.append(static_cast<char>(kIac)).append(static_cast<char>(kSb));
    out.append(static_cast<char>(kComPort)).append(static_cast<char>(command));
    for (const uint8_t b : value) {
      out.append(static_cast<char>(b));
      if (b == kIac) out.append(static_cast<char>(kIac));
    }
    out.append(static_cast<char>(kIac)).append(static_cast<char>(kSe));
    Send(out);
  }

  void Send(const QByteArray& bytes) {
    socket_.write(bytes);
    // Out now rather than at the next event loop turn, so that the time limit
    // counts from bytes that are on their way.
    socket_.flush();
  }

  // Takes what has arrived: data bytes into the input, telnet commands answered.
  void Pump() {
    if (!open_ || gone_) return;
    const QByteArray chunk = socket_.readAll();
    if (!chunk.isEmpty()) heard_ = true;
    for (const char c : chunk) {
      const auto b = static_cast<uint8_t>(c);
      switch (state_) {
        case State::Data:
          if (address_.telnet && b == kIac) {
            state_ = State::Iac;
          } else {
            input_.push_back(b);
            dataHeard_ = true;
          }
          break;
        case State::Iac:
          state_ = State::Data;
          if (b == kIac) {
            input_.push_back(b);
            dataHeard_ = true;
          } else if (b >= kWill && b <= kDont) {
            verb_ = b;
            state_ = State::Option;
          } else if (b == kSb) {
            sub_.clear();
            state_ = State::Sub;
          }
          break;
        case State::Option:
          Negotiate(verb_, b);
          state_ = State::Data;
          break;
        case State::Sub:
          if (b == kIac)
            state_ = State::SubIac;
          else
            sub_.push_back(b);
          break;
        case State::SubIac:
          if (b == kIac) {
            sub_.push_back(b);
            state_ = State::Sub;
          } else {
            if (b == kSe) SubNegotiation();
            state_ = State::Data;
          }
          break;
      }
    }
  }

  // Answers each request once, so that the two sides never echo each other.
  void Negotiate(uint8_t verb, uint8_t option) {
    const bool wanted = option == kBinary || option == kSuppressGoAhead || option == kComPort;
    QByteArray out;
    const auto reply = [&out](uint8_t answer, uint8_t opt) {
      out.append(static_cast<char>(kIac)).append(static_cast<char>(answer));
      out.append(static_cast<char>(opt));
    };
    switch (verb) {
      case kDo:
        if (!wanted) {
          reply(kWont, option);
        } else if (!willSent_.test(option)) {
          willSent_.set(option);
          reply(kWill, option);
        }
        break;
      case kDont:
        if (option == kComPort) comPortRefused_ = true;
        if (willSent_.test(option)) {
          willSent_.reset(option);
          reply(kWont, option);
        }
        break;
      case kWill:
        if (option == kComPort || !wanted) {
          reply(kDont, option);
        } else if (!doSent_.test(option)) {
          doSent_.set(option);
          reply(kDo, option);
        }
        break;
      case kWont:
        if (doSent_.test(option)) {
          doSent_.reset(option);
          reply(kDont, option);
        }
        break;
    }
    if (!out.isEmpty()) Send(out);
  }

  void SubNegotiation() {
    if (sub_.size() >= 6 && sub_[0] == kComPort && sub_[1] == kServerOffset + kSetBaudRate) {
      baudAnswer_ = static_cast<int>((uint32_t{sub_[2]} << 24) | (uint32_t{sub_[3]} << 16) |
                                     (uint32_t{sub_[4]} << 8) | uint32_t{sub_[5]});
    }
    // The data after the answer came from the line after the purge.
    if (purgePending_ && sub_.size() >= 2 && sub_[0] == kComPort &&
        sub_[1] == kServerOffset + kPurgeData) {
      purgePending_ = false;
      input_.clear();
    }
    // Line and modem state reports are not needed: the protocol has its own time limits.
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
  bool settingsRefused_ = false;
  bool comPortRefused_ = false;
  int baudAnswer_ = -1;
  bool purgePending_ = false;  // a purge sent and not yet confirmed
  bool purgeUnconfirmed_ = false;
  QAbstractSocket::SocketError goneReason_ = QAbstractSocket::UnknownSocketError;
  std::string goneText_;
  std::vector<uint8_t> input_;
  State state_ = State::Data;
  uint8_t verb_ = 0;
  std::vector<uint8_t> sub_;
  std::bitset<256> willSent_;
  std::bitset<256> doSent_;
};

}  // namespace

bool IsNetworkDevice(const std::string& device) {
  return StartsWith(device, kRfc2217Scheme) || StartsWith(device, kTcpScheme);
}

std::unique_ptr<Port> MakeNetworkPort(WaitMode mode) {
  return std::make_unique<NetworkPort>(mode);
}

}  // namespace kora
