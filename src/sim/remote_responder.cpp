#include "sim/remote_responder.h"

namespace kora::sim {

void RemoteResponder::AddOptions(QCommandLineParser&) {}
void RemoteResponder::Configure(const QCommandLineParser&) {}
std::vector<uint8_t> RemoteResponder::Answer(const std::vector<uint8_t>&) {
  return {};
}

}  // namespace kora::sim
