/*
 * Connects a ModuleEmulator to the network: it listens on UDP and TCP, optionally dials one TCP
 * partner, and sends answers back to where each message came from. A datagram is one message and
 * goes straight to Take; TCP bytes go from ReadStream through the connection's StreamCutter to
 * TakePieces, with Settle handling silence, and then to Take. What happens is reported to the sink
 * as events. Everything runs in the Qt event loop, and sockets, timers and delayed work hang on
 * context_, so that Stop ends them together. The last partner heard from is remembered for Send,
 * as either a connection or a UDP socket with an address, one clearing the other.
 */
#include "workbench/emulator_server.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <charconv>

#include "workbench/stream_cutter.h"

namespace kora {

namespace {

// A connection refused or lost is tried again after this long.
constexpr int kRedialMs = 1000;

// The whole text must be digits: from_chars takes no blank or plus sign, and stopping short of the
// end is a failure, so "80x" and "" are refused. 0 passes; the callers decide whether it makes
// sense.
bool ParsePort(std::string_view text, uint16_t& port) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

// "HOST:PORT", "[V6]:PORT" or, where allowed, "PORT".
bool SplitHostPort(const std::string& text, bool portAlone, std::string& host, uint16_t& port) {
  size_t colon = std::string::npos;
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    // The length is tested before text[close + 1] is read, so "[a:b]" without a port is refused
    // rather than read past its end.
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return false;
    }
    // For "[a:b]:502" close is 4, the host is the 3 characters from position 1, "a:b", and the
    // port begins after the colon at 5.
    host = text.substr(1, close - 1);
    colon = close + 1;
  } else {
    colon = text.rfind(':');
    if (colon == std::string::npos) {
      if (!portAlone) return false;
      // An empty host stands for all local addresses later on, in ListenAddress.
      host.clear();
      return ParsePort(text, port);
    }
    host = text.substr(0, colon);
    // The split is at the last colon, so "a:b:502" would give the host "a:b"; a colon left in it
    // means an unbracketed IPv6 address, whose end cannot be told from a port.
    if (host.find(':') != std::string::npos) return false;  // IPv6 wants brackets
  }
  // An empty host before a colon, as in ":502" or "[]:502", is refused; leaving the host out means
  // writing the port alone.
  return !host.empty() && ParsePort(std::string_view(text).substr(colon + 1), port);
}

std::string PeerText(const QHostAddress& address, uint16_t port) {
  bool v4 = false;
  // An IPv4 partner on a socket that serves both families shows up as a mapped IPv6 address; the
  // conversion succeeds for it too, so its text is the plain IPv4 form without brackets.
  const quint32 ipv4 = address.toIPv4Address(&v4);
  const std::string host = v4 ? QHostAddress(ipv4).toString().toStdString()
                              : "[" + address.toString().toStdString() + "]";
  return host + ":" + std::to_string(port);
}

QHostAddress ListenAddress(const std::string& address) {
  return address.empty() ? QHostAddress(QHostAddress::Any)
                         : QHostAddress(QString::fromStdString(address));
}

}  // namespace

bool ParseListenEndpoint(const std::string& text, bool tcp, EmulatorEndpoint& endpoint,
                         std::string& error) {
  EmulatorEndpoint parsed;
  parsed.tcp = tcp;
  if (!SplitHostPort(text, true, parsed.address, parsed.port)) {
    error = "'" + text + "' is not [ADDR:]PORT with PORT 0..65535";
    return false;
  }
  // Only a numeric address passes: QHostAddress does no name lookup and is null for a host name.
  // The result is built in parsed, so endpoint is untouched on failure.
  if (!parsed.address.empty() && QHostAddress(QString::fromStdString(parsed.address)).isNull()) {
    error = "'" + parsed.address + "' is not a local IP address";
    return false;
  }
  endpoint = parsed;
  return true;
}

bool ParseConnectEndpoint(const std::string& text, EmulatorEndpoint& endpoint, std::string& error) {
  EmulatorEndpoint parsed;
  parsed.tcp = true;
  // The prefix is checked first, which makes substr(4) valid. Unlike a listening address, the host
  // may be a name, since connectToHost resolves it, and port 0 is refused because nothing can be
  // dialled there.
  if (!text.starts_with("tcp:") ||
      !SplitHostPort(text.substr(4), false, parsed.address, parsed.port) || parsed.port == 0) {
    error = "'" + text + "' is not tcp:HOST:PORT with PORT 1..65535";
    return false;
  }
  endpoint = parsed;
  return true;
}

namespace {

// A message's ends as a capture gives them, so that the group ports route it:
// the partner is the source, this end the destination.
CapturedMessage RouteOf(bool tcp, const QHostAddress& peer, uint16_t peerPort, uint16_t localPort) {
  CapturedMessage route;
  route.tcp = tcp;
  route.sourcePort = peerPort;
  route.destinationPort = localPort;
  bool v4 = false;
  const quint32 address = peer.toIPv4Address(&v4);
  if (v4) {
    route.ipVersion = 4;
    // Highest byte first, as in a packet: 0x01020304 becomes 1, 2, 3, 4 with shifts of 24, 16, 8
    // and 0.
    for (int i = 0; i < 4; ++i) route.source[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
  } else {
    route.ipVersion = 6;
    const Q_IPV6ADDR bytes = peer.toIPv6Address();
    for (int i = 0; i < 16; ++i) route.source[i] = bytes[i];
  }
  return route;
}

}  // namespace

// The state of one TCP stream, accepted or dialled. The signal handlers hold its plain address, so
// it must not be freed before the socket's signals are disconnected; Drop and Stop both keep that
// order.
struct EmulatorServer::Connection {
  QPointer<QTcpSocket> socket;
  std::string peer;
  CapturedMessage route;
  StreamCutter cutter;
  // Pieces cut from the stream but not yet handed on by TakePieces.
  std::vector<StreamPiece> pieces;
  // A child of the socket, so it must not be touched once the socket is gone.
  QTimer* timer = nullptr;
  // Time of the last read: Settle measures silence from it, and answers report their delay from
  // it.
  Clock::time_point lastBytes;
  // Tells a lost connection from a dial that never succeeded; the latter reports no Disconnected
  // event.
  bool connected = false;
  Connection(const std::vector<FramePattern>& frames, const CapturedMessage& ends)
      : route(ends), cutter(frames) {}
};

// The emulator is held by reference and must outlive the server.
EmulatorServer::EmulatorServer(ModuleEmulator& emulator, EventSink sink, EmulatorTimes times)
    : emulator_(emulator), sink_(std::move(sink)), times_(times) {}

EmulatorServer::~EmulatorServer() {
  Stop();
}

void EmulatorServer::Emit(EmulatorEvent& event, const std::string& transport,
                          const std::string& peer) {
  event.transport = transport;
  event.peer = peer;
  if (sink_) sink_(event);
}

bool EmulatorServer::Start(const std::vector<EmulatorEndpoint>& listen,
                           const std::optional<EmulatorEndpoint>& connect, std::string& error) {
  Stop();
  context_ = std::make_unique<QObject>();
  // Listening events are held back until every endpoint is bound, so a start that fails halfway
  // reports none of them.
  std::vector<EmulatorEvent> listening;
  for (const EmulatorEndpoint& endpoint : listen) {
    const QHostAddress address = ListenAddress(endpoint.address);
    const std::string where = (endpoint.tcp ? "tcp " : "udp ") +
                              (endpoint.address.empty() ? std::string("*") : endpoint.address) +
                              ":" + std::to_string(endpoint.port);
    EmulatorEvent event;
    event.kind = EmulatorEventKind::Listening;
    event.transport = endpoint.tcp ? "tcp" : "udp";
    if (endpoint.tcp) {
      auto* server = new QTcpServer(context_.get());
      if (!server->listen(address, endpoint.port)) {
        // The message is made before Stop, which deletes the socket that holds the error text.
        error = "cannot listen on " + where + ": " + server->errorString().toStdString();
        Stop();
        return false;
      }
      QObject::connect(server, &QTcpServer::newConnection, server,
                       [this, server] { Accept(server); });
      tcp_.push_back(server);
      // Read back from the socket, because port 0 lets the system choose one.
      event.port = server->serverPort();
      event.peer = endpoint.address.empty() ? server->serverAddress().toString().toStdString()
                                            : endpoint.address;
    } else {
      auto* socket = new QUdpSocket(context_.get());
      // Two emulators on one port would each see only some of the datagrams.
      if (!socket->bind(address, endpoint.port, QAbstractSocket::DontShareAddress)) {
        error = "cannot listen on " + where + ": " + socket->errorString().toStdString();
        Stop();
        return false;
      }
      QObject::connect(socket, &QUdpSocket::readyRead, socket,
                       [this, socket] { ReadDatagrams(socket); });
      udp_.push_back(socket);
      event.port = socket->localPort();
      event.peer = endpoint.address.empty() ? socket->localAddress().toString().toStdString()
                                            : endpoint.address;
    }
    listening.push_back(std::move(event));
  }
  running_ = true;
  for (EmulatorEvent& event : listening) {
    if (sink_) sink_(event);
  }
  dial_ = connect;
  if (dial_) Dial();
  return true;
}

void EmulatorServer::Stop() {
  // Cleared first, along with the dial target, so that nothing during the teardown dials again.
  running_ = false;
  dial_.reset();
  outgoing_ = nullptr;
  lastSocket_ = nullptr;
  lastConnection_ = nullptr;
  udp_.clear();
  tcp_.clear();
  // Closing sockets signal; nothing may reach the connections any more.
  for (const auto& connection : connections_) {
    if (!connection->socket) continue;
    connection->timer->stop();
    connection->socket->disconnect();
  }
  // Deletes the sockets and their timers and cancels delayed answers and a pending redial, as
  // these were started with this object as their context. The connections go after it, since their
  // sockets' handlers point at them.
  context_.reset();
  connections_.clear();
}

void EmulatorServer::Take(std::span<const uint8_t> message, const CapturedMessage* route,
                          const std::string& transport, const std::string& peer,
                          Clock::time_point read,
                          std::function<bool(const std::vector<uint8_t>&, std::string&)> reply) {
  emulator_.Take(message, reception_, route);
  for (EmulatorEvent& event : reception_.events) {
    if (event.kind != EmulatorEventKind::Answered) {
      Emit(event, transport, peer);
      continue;
    }
    // Captures copies, because with a delay it runs after Take has returned and the caller's texts
    // are gone. An answer that cannot be sent is reported as Failed in place of Answered.
    const auto answer = [this, read, transport, peer, reply](EmulatorEvent& answered) {
      std::string why;
      if (!reply(answered.bytes, why)) {
        EmulatorEvent failed;
        failed.kind = EmulatorEventKind::Failed;
        failed.reason = "the answer was not sent: " + why;
        Emit(failed, transport, peer);
        return;
      }
      // Counted from the read of the message to the end of the write, so a set delay is included.
      answered.micros =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - read).count();
      Emit(answered, transport, peer);
    };
    if (times_.delayMs <= 0) {
      answer(event);
    } else {
      // The event is copied because reception_ is used again for the next message.
      QTimer::singleShot(times_.delayMs, context_.get(),
                         [answer, delayed = event]() mutable { answer(delayed); });
    }
  }
}

void EmulatorServer::ReadDatagrams(QUdpSocket* socket) {
  // One read a datagram into room for the largest: asking its size first
  // would cost a call more.
  datagram_.resize(65536);
  while (socket->hasPendingDatagrams()) {
    QHostAddress from;
    quint16 port = 0;
    const qint64 read = socket->readDatagram(reinterpret_cast<char*>(datagram_.data()),
                                             static_cast<qint64>(datagram_.size()), &from, &port);
    if (read < 0) break;
    const Clock::time_point now = Clock::now();
    // Most traffic comes from one partner: its text is made once.
    if (lastSocket_ != socket || lastPort_ != port || lastFrom_ != from) {
      lastPeer_ = PeerText(from, port);
    }
    // Set before the check for an empty datagram, so even that makes its sender the partner Send
    // writes to.
    lastSocket_ = socket;
    lastFrom_ = from;
    lastPort_ = port;
    lastConnection_ = nullptr;
    if (read == 0) continue;  // an empty datagram carries no message
    // A delayed answer may run after the socket is gone; the QPointer turns null then, and the
    // reply fails with a reason.
    QPointer<QUdpSocket> guard(socket);
    CapturedMessage route;
    // The route is worked out only when the emulator routes by group ports; otherwise Take gets a
    // null route.
    if (emulator_.routed()) route = RouteOf(false, from, port, socket->localPort());
    Take(std::span(datagram_.data(), static_cast<size_t>(read)),
         emulator_.routed() ? &route : nullptr, "udp", lastPeer_, now,
         [guard, from, port](const std::vector<uint8_t>& bytes, std::string& why) {
           if (!guard) {
             why = "the socket is closed";
             return false;
           }
           if (guard->writeDatagram(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qint64>(bytes.size()), from, port) < 0) {
             why = guard->errorString().toStdString();
             return false;
           }
           return true;
         });
  }
}

void EmulatorServer::Accept(QTcpServer* server) {
  // One signal may stand for several waiting connections, so they are taken until none is left.
  while (QTcpSocket* socket = server->nextPendingConnection()) {
    // A pending socket belongs to its server; moving it to context_ puts it directly among what
    // Stop frees.
    socket->setParent(context_.get());
    Connection* at =
        Wire(socket, PeerText(socket->peerAddress(), socket->peerPort()),
             RouteOf(true, socket->peerAddress(), socket->peerPort(), socket->localPort()));
    // Turns off the gathering of small writes, so a short answer leaves without waiting for more
    // data.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    at->connected = true;
    EmulatorEvent event;
    event.kind = EmulatorEventKind::Connected;
    Emit(event, "tcp", at->peer);
    lastConnection_ = at;
    lastSocket_ = nullptr;
    // Bytes that came with the connection.
    if (socket->bytesAvailable() > 0) ReadStream(at);
  }
}

EmulatorServer::Connection* EmulatorServer::Wire(QTcpSocket* socket, std::string peer,
                                                 const CapturedMessage& route) {
  auto connection = std::make_unique<Connection>(emulator_.receivePatterns(&route), route);
  // Stays valid while other connections come and go: the vector moves its unique_ptrs, not the
  // Connection objects they own.
  Connection* at = connection.get();
  at->socket = socket;
  at->peer = std::move(peer);
  connections_.push_back(std::move(connection));
  at->timer = new QTimer(socket);
  at->timer->setSingleShot(true);
  QObject::connect(at->timer, &QTimer::timeout, socket, [this, at] { Settle(at); });
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, at] { ReadStream(at); });
  // Queued: a failed write inside an answer aborts the socket, and a
  // connection dropped at once would be freed under the loop taking its pieces.
  QObject::connect(
      socket, &QTcpSocket::disconnected, socket, [this, at] { Drop(at); }, Qt::QueuedConnection);
  return at;
}

void EmulatorServer::Dial() {
  if (!dial_ || !running_) return;
  auto* socket = new QTcpSocket(context_.get());
  // The partner's port is known before the connection is: it routes the stream.
  Connection* at =
      Wire(socket, dial_->address + ":" + std::to_string(dial_->port),
           RouteOf(true, QHostAddress(QString::fromStdString(dial_->address)), dial_->port, 0));
  // Marks this connection as the dialled one: Drop redials for it alone, and Send prefers it.
  outgoing_ = at;
  QObject::connect(socket, &QTcpSocket::connected, socket, [this, at, socket] {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Replaces the host as it was configured with the address actually reached.
    at->peer = PeerText(socket->peerAddress(), socket->peerPort());
    at->connected = true;
    EmulatorEvent event;
    event.kind = EmulatorEventKind::Connected;
    Emit(event, "tcp", at->peer);
  });
  QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this, at, socket] {
    if (at->connected) return;  // its disconnect follows
    EmulatorEvent event;
    event.kind = EmulatorEventKind::Failed;
    event.reason = "cannot connect: " + socket->errorString().toStdString();
    Emit(event, "tcp", at->peer);
    // No disconnect follows a failed dial, so it is dropped right here, and Drop schedules the
    // next try after 1000 ms.
    Drop(at);
  });
  // Comes last, when every handler is in place, so no outcome of the dial is missed.
  socket->connectToHost(QString::fromStdString(dial_->address), dial_->port);
}

void EmulatorServer::ReadStream(Connection* connection) {
  QTcpSocket* socket = connection->socket;
  if (!socket) return;
  const QByteArray bytes = socket->readAll();
  if (bytes.isEmpty()) return;
  connection->lastBytes = Clock::now();
  const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(
                             connection->lastBytes.time_since_epoch())
                             .count();
  connection->cutter.Feed(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size())),
      micros, connection->pieces);
  // The connection is used again after this call, which relies on Drop being queued when an
  // answer's write breaks the socket.
  TakePieces(connection);
  if (connection->cutter.pending() > 0) {
    // Each read that leaves an incomplete rest starts the pause anew.
    connection->timer->start(times_.pauseMs);
  } else {
    connection->timer->stop();
  }
}

// Handles silence in two stages. After the short pause the cutter may settle what it holds; if
// bytes remain, the timer is set for the rest of the longer limit. With a pause of 20 and a limit
// of 5000, it fires at 20, is set for 4980 more, and at 5000 the cutter is told that the stream
// has ended. A read in between starts over with the pause.
void EmulatorServer::Settle(Connection* connection) {
  connection->cutter.Pause(connection->pieces);
  if (connection->cutter.pending() > 0) {
    const auto silent =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - connection->lastBytes)
            .count();
    if (silent >= times_.unfinishedMs) {
      connection->cutter.End(connection->pieces);
    } else {
      connection->timer->start(static_cast<int>(times_.unfinishedMs - silent));
    }
  }
  TakePieces(connection);
}

void EmulatorServer::TakePieces(Connection* connection) {
  // Taking a message may close the connection (a failed write): work on a copy.
  std::vector<StreamPiece> pieces;
  pieces.swap(connection->pieces);
  QPointer<QTcpSocket> socket = connection->socket;
  const std::string peer = connection->peer;
  for (StreamPiece& piece : pieces) {
    if (piece.kind != StreamPieceKind::Message) {
      EmulatorEvent event;
      event.kind = piece.kind == StreamPieceKind::PassedOver ? EmulatorEventKind::PassedOver
                                                             : EmulatorEventKind::Unfinished;
      event.bytes = std::move(piece.bytes);
      event.reason = piece.kind == StreamPieceKind::PassedOver
                         ? "these bytes begin no Receive frame"
                         : "the stream went silent before the frame was complete";
      Emit(event, "tcp", peer);
      continue;
    }
    // A connection whose socket has gone meanwhile must not be remembered as the partner for Send.
    lastConnection_ = socket ? connection : nullptr;
    lastSocket_ = nullptr;
    Take(piece.bytes, emulator_.routed() ? &connection->route : nullptr, "tcp", peer,
         connection->lastBytes, [socket](const std::vector<uint8_t>& bytes, std::string& why) {
           // Checked when the answer is sent, not when the message came, as a delay may lie
           // between the two.
           if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
             why = "the connection is closed";
             return false;
           }
           if (socket->write(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qint64>(bytes.size())) < 0) {
             why = socket->errorString().toStdString();
             return false;
           }
           socket->flush();
           return true;
         });
  }
}

void EmulatorServer::Drop(Connection* connection) {
  QTcpSocket* socket = connection->socket;
  // Without a socket the connection has been taken down already.
  if (!socket) return;
  connection->timer->stop();
  // What the cutter still holds is reported before the connection goes; an answer to it fails, as
  // the partner is no longer connected.
  connection->cutter.End(connection->pieces);
  TakePieces(connection);
  // No signal of the socket may reach the connection once it is gone.
  socket->disconnect();
  socket->abort();
  // Not deleted at once, because Drop can run inside one of this socket's own signals.
  socket->deleteLater();
  connection->socket = nullptr;
  if (lastConnection_ == connection) lastConnection_ = nullptr;
  if (connection->connected) {
    EmulatorEvent event;
    event.kind = EmulatorEventKind::Disconnected;
    Emit(event, "tcp", connection->peer);
  }
  // Noted before the erase below frees the connection; nothing after that line may use it.
  const bool outgoing = connection == outgoing_;
  std::erase_if(connections_, [connection](const auto& held) { return held.get() == connection; });
  if (outgoing) {
    outgoing_ = nullptr;
    // Bound to context_, so Stop cancels the waiting redial.
    if (running_ && dial_) QTimer::singleShot(kRedialMs, context_.get(), [this] { Dial(); });
  }
}

bool EmulatorServer::Send(const std::string& group, const std::string& frame, std::string& error) {
  std::optional<EmulatorEvent> event = emulator_.Build(group, frame, error);
  if (!event) return false;
  const auto bytes = reinterpret_cast<const char*>(event->bytes.data());
  const auto size = static_cast<qint64>(event->bytes.size());
  // The dialled connection comes first if it is up, otherwise the last one that connected or sent
  // a message.
  Connection* connection = outgoing_ && outgoing_->socket &&
                                   outgoing_->socket->state() == QAbstractSocket::ConnectedState
                               ? outgoing_
                               : lastConnection_;
  // With a dial target set, nothing but that partner is written to, even if others have connected
  // here.
  if (dial_ && connection != outgoing_) connection = nullptr;
  if (connection && connection->socket) {
    if (connection->socket->write(bytes, size) < 0) {
      error = connection->socket->errorString().toStdString();
      return false;
    }
    connection->socket->flush();
    Emit(*event, "tcp", connection->peer);
    return true;
  }
  // Reached when no TCP partner is at hand: the message goes to the sender of the last datagram,
  // from the socket it arrived on.
  if (!dial_ && lastSocket_) {
    if (lastSocket_->writeDatagram(bytes, size, lastFrom_, lastPort_) < 0) {
      error = lastSocket_->errorString().toStdString();
      return false;
    }
    Emit(*event, "udp", lastPeer_);
    return true;
  }
  error = dial_ ? "not connected to " + dial_->address + ":" + std::to_string(dial_->port)
                : "no partner yet: nothing has come in";
  return false;
}

}  // namespace kora
