// Carries the bytes between the plant network and a ModuleEmulator, in the
// event loop of the thread that owns it: UDP sockets (a datagram is a
// message), TCP listeners and an outgoing TCP connection (a stream cut into
// messages by the Receive frames). kora emulate and the editor's Emulate
// Module window both run it; events go to the sink as they happen.
#pragma once

#include <QHostAddress>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "workbench/module_emulator.h"

class QUdpSocket;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QObject;

namespace kora {

struct EmulatorEndpoint {
  bool tcp = false;
  std::string address;  // empty: every local address (a listener)
  uint16_t port = 0;    // 0: a free one (a listener)
};

// "[ADDR:]PORT" of --udp and --tcp; "[::1]:PORT" for IPv6.
[[nodiscard]] bool ParseListenEndpoint(const std::string& text, bool tcp,
                                       EmulatorEndpoint& endpoint, std::string& error);
// "tcp:HOST:PORT" of --connect.
[[nodiscard]] bool ParseConnectEndpoint(const std::string& text, EmulatorEndpoint& endpoint,
                                        std::string& error);

struct EmulatorTimes {
  int delayMs = 0;  // each answer waits this long (the delay fault)
  // A stream's silence that ends a variable length.
  int pauseMs = 50;
  // Bytes of a frame left unfinished this long are reported and dropped.
  int unfinishedMs = 5000;
};

class EmulatorServer {
 public:
  using EventSink = std::function<void(const EmulatorEvent&)>;
  EmulatorServer(ModuleEmulator& emulator, EventSink sink, EmulatorTimes times = {});
  ~EmulatorServer();
  EmulatorServer(const EmulatorServer&) = delete;
  EmulatorServer& operator=(const EmulatorServer&) = delete;

  // Binds every listener (a Listening event each) and starts the
  // connection; on a bind that fails, nothing is left open and error names it.
  [[nodiscard]] bool Start(const std::vector<EmulatorEndpoint>& listen,
                           const std::optional<EmulatorEndpoint>& connect, std::string& error);
  void Stop();
  bool running() const { return running_; }
  // A Send frame from memory to the --connect target, else to the last peer.
  [[nodiscard]] bool Send(const std::string& group, const std::string& frame, std::string& error);

 private:
  struct Connection;
  using Clock = std::chrono::steady_clock;
  void ReadDatagrams(QUdpSocket* socket);
  void ReadStream(Connection* connection);
  void Settle(Connection* connection);
  void TakePieces(Connection* connection);
  void Accept(QTcpServer* server);
  // A connection over the socket, its stream cut and its signals taken.
  Connection* Wire(QTcpSocket* socket, std::string peer, const CapturedMessage& route);
  void Dial();
  void Drop(Connection* connection);
  // Takes one message; reply sends an answer and says whether it went out.
  void Take(std::span<const uint8_t> message, const CapturedMessage* route,
            const std::string& transport, const std::string& peer, Clock::time_point read,
            std::function<bool(const std::vector<uint8_t>&, std::string&)> reply);
  void Emit(EmulatorEvent& event, const std::string& transport, const std::string& peer);

  ModuleEmulator& emulator_;
  EventSink sink_;
  EmulatorTimes times_;
  bool running_ = false;
  std::unique_ptr<QObject> context_;  // owns the sockets and timers; gone at Stop
  std::vector<QUdpSocket*> udp_;
  std::vector<QTcpServer*> tcp_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::optional<EmulatorEndpoint> dial_;
  Connection* outgoing_ = nullptr;
  // Where the last message came from: a send by command goes there.
  QUdpSocket* lastSocket_ = nullptr;
  QHostAddress lastFrom_;
  std::string lastPeer_;
  uint16_t lastPort_ = 0;
  Connection* lastConnection_ = nullptr;
  std::vector<uint8_t> datagram_;
  ModuleEmulator::Reception reception_;
};

}  // namespace kora
