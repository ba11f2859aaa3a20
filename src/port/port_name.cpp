/*
 * Reduces the spellings of one line to a single string. LineKey tries a character device's number
 * first and otherwise falls back on CanonicalPortName, which sends network devices through the
 * resolver and local paths through the file system. Nothing is cached, so a call may block on name
 * lookup, and its result holds for that moment.
 */
#include "port/port_name.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "port/network_port.h"

namespace kora {
namespace {

// The addresses a host name resolves to, each as text; IPv4 preferred, since
// a dual-stack name and its IPv4 literal must agree.
std::string ResolvedAddress(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Host names ignore case, so an unresolved "Rack1" and "rack1" still agree.
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    std::string lower = host;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
  }
  std::vector<std::string> v4;
  std::vector<std::string> v6;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    if (entry->ai_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) v4.emplace_back(text);
    } else if (entry->ai_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
      if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
        if (::inet_ntop(AF_INET, &in6->sin6_addr.s6_addr[12], text, sizeof text))
          v4.emplace_back(text);
      } else if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) {
        // A server on the loopback answers both ::1 and 127.0.0.1.
        v4.emplace_back("127.0.0.1");
      } else if (::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text)) {
        // Brackets keep the address's own colons apart from the ":PORT" that CanonicalPortName
        // appends.
        v6.emplace_back(std::string("[") + text + "]");
      }
    }
  }
  ::freeaddrinfo(found);
  std::vector<std::string>& chosen = v4.empty() ? v6 : v4;
  if (chosen.empty()) return host;
  return *std::min_element(chosen.begin(), chosen.end());
}

}  // namespace

std::string CanonicalPortName(const std::string& port) {
  if (IsNetworkDevice(port)) {
    NetworkAddress address;
    if (!ParseNetworkAddress(port, address)) return port;
    return ResolvedAddress(address.host) + ":" + std::to_string(address.port);
  }
  if (port.empty()) return port;
  // A device that does not exist (yet) keeps its absolute, tidied path.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::weakly_canonical(port, error);
  if (error) return port;
  return real.string();
}

std::string LineKey(const std::string& port) {
  struct stat info {};
  // stat follows links, so a link and its target give the same st_rdev.
  if (!IsNetworkDevice(port) && !port.empty() && ::stat(port.c_str(), &info) == 0 &&
      S_ISCHR(info.st_mode))
    return "char-" + std::to_string(major(info.st_rdev)) + ":" +
           std::to_string(minor(info.st_rdev));
  return CanonicalPortName(port);
}

}  // namespace kora
