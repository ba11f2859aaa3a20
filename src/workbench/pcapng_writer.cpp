#include "workbench/pcapng_writer.h"

#include <cerrno>
#include <cstring>

namespace kora {

namespace {

constexpr uint32_t kSnapLength = 262144;

void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}
void Put16(std::string& out, uint16_t value) {
  out += static_cast<char>(value);
  out += static_cast<char>(value >> 8);
}
void Pad(std::string& out) {
  while (out.size() % 4) out += '\0';
}
// A block of the type around its body, its length written at both ends.
std::string Block(uint32_t type, const std::string& body) {
  std::string out;
  Put32(out, type);
  Put32(out, static_cast<uint32_t>(12 + body.size()));
  out += body;
  Put32(out, static_cast<uint32_t>(12 + body.size()));
  return out;
}
void Option(std::string& out, uint16_t code, const std::string& value) {
  Put16(out, code);
  Put16(out, static_cast<uint16_t>(value.size()));
  out += value;
  Pad(out);
}

}  // namespace

PcapngWriter::~PcapngWriter() {
  if (file_) std::fclose(file_);
}

bool PcapngWriter::Put(const std::string& block) {
  if (!file_) return false;
  if (std::fwrite(block.data(), 1, block.size(), file_) != block.size()) {
    error_ = path_ + ": " + std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool PcapngWriter::Open(const std::string& path, int linkType, const std::string& interface,
                        std::string& error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string section;
  Put32(section, 0x1A2B3C4D);  // byte order
  Put16(section, 1);
  Put16(section, 0);
  Put32(section, 0xFFFFFFFF);  // section length unknown
  Put32(section, 0xFFFFFFFF);
  Option(section, 4, "kora watch");  // shb_userappl
  Put32(section, 0);
  std::string description;
  Put16(description, static_cast<uint16_t>(linkType));
  Put16(description, 0);
  Put32(description, kSnapLength);
  Option(description, 2, interface);  // if_name
  Put32(description, 0);              // microseconds: the default resolution
  if (!Put(Block(0x0A0D0D0A, section)) || !Put(Block(1, description))) {
    error = error_;
    return false;
  }
  return true;
}

bool PcapngWriter::Write(const CapturedRecord& record) {
  std::string body;
  Put32(body, 0);  // interface
  const uint64_t micros = record.timeNanos > 0 ? static_cast<uint64_t>(record.timeNanos) / 1000 : 0;
  Put32(body, static_cast<uint32_t>(micros >> 32));
  Put32(body, static_cast<uint32_t>(micros));
  Put32(body, static_cast<uint32_t>(record.bytes.size()));
  Put32(body, record.wireLength);
  body.append(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
  Pad(body);
  return Put(Block(6, body));
}

bool PcapngWriter::Close() {
  if (!file_) return error_.empty();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed && error_.empty()) error_ = path_ + ": " + std::strerror(errno);
  return closed && error_.empty();
}

}  // namespace kora
