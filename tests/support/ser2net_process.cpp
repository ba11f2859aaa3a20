#include "ser2net_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace kora::test {

using namespace std::chrono_literals;

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

namespace {

bool Listens(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return up;
}

}  // namespace

Ser2net::Ser2net(const std::string& dir, const std::string& device)
    : telnetPort_(FreePort()), rawPort_(FreePort()), plainTelnetPort_(FreePort()) {
  const std::string config = dir + "/ser2net.yaml";
  std::ofstream(config) << "connection: &rfc2217\n"
                        << "  accepter: telnet(rfc2217),tcp(nodelay),127.0.0.1," << telnetPort_
                        << "\n"
                        << "  connector: serialdev," << device << ",38400n81,local\n"
                        << "  options:\n    chardelay: false\n"
                        << "connection: &raw\n"
                        << "  accepter: tcp(nodelay),127.0.0.1," << rawPort_ << "\n"
                        << "  connector: serialdev," << device << ",38400n81,local\n"
                        << "  options:\n    chardelay: false\n"
                        << "connection: &telnet\n"
                        << "  accepter: telnet,tcp(nodelay),127.0.0.1," << plainTelnetPort_ << "\n"
                        << "  connector: serialdev," << device << ",38400n81,local\n";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(::open("/dev/null", O_WRONLY), 1);
    ::dup2(::open("/dev/null", O_WRONLY), 2);
    ::execl(kSer2net, kSer2net, "-n", "-u", "-c", config.c_str(), "-P",
            (dir + "/ser2net.pid").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Ready once every accepter listens.
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  while (!(Listens(telnetPort_) && Listens(rawPort_) && Listens(plainTelnetPort_)) &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(20ms);
}

void Ser2net::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace kora::test
