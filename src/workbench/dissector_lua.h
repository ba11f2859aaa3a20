// A Wireshark Lua dissector for a project's frames: protocol "kora" with the
// fields kora.group, kora.frame and kora.direction, a subtree per segment,
// and an expert-info warning with the closest frame for a packet that fits
// none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "workbench/group_ports.h"

namespace kora {

struct DissectorPort {
  enum class Transport { Udp, Tcp } transport = Transport::Udp;
  uint16_t port = 0;
};

// The whole script. It is offered under Decode As on udp.port and tcp.port,
// and registered on the ports given and on the group ports, each of which
// tries its group's frames only. title names the project in its header.
std::string DissectorLua(const Project& project, const std::string& title,
                         const std::vector<DissectorPort>& ports,
                         const std::vector<GroupPort>& groupPorts = {});

// "udp:N" or "tcp:N" with N in 1..65535; false for anything else.
[[nodiscard]] bool ParseDissectorPort(const std::string& text, DissectorPort& port);

}  // namespace kora
