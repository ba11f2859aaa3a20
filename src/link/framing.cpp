/*
 * Builds request bodies, frames them for the line and turns hexadecimal pairs back into bytes. A
 * caller makes a body first and hands it to FrameRequest, which computes the block check over the
 * body alone. No state is kept here, so the caller carries the sequence number from block to
 * block.
 */
#include "link/framing.h"

namespace kora {
namespace {

int UpperCaseValue(uint8_t c) {
  const auto s = static_cast<signed char>(c);
  return s < 0x40 ? s - 0x30 : s - 0x37;
}

int AnyCaseValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 0x57;
  if (c >= 'A' && c <= 'Z') return c - 0x37;
  return 0;
}

// Clamped so that a slot always takes exactly one character: 12 becomes '9', -1 becomes '0'.
char SlotDigit(int slot) {
  return static_cast<char>('0' + (slot < 0 ? 0 : slot > 9 ? 9 : slot));
}

}  // namespace

std::string_view DataKindCode(DataKind kind) {
  switch (kind) {
    case DataKind::BasicParameters:
      return "11";
    case DataKind::FrameData:
      return "44";
    case DataKind::AlternateFrameData:
      return "22";
  }
  return "11";
}

std::string EncodeHexByte(uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

uint8_t DecodeHexPair(uint8_t high, uint8_t low) {
  // A value above 15 spills into the other half, and the cast keeps the low eight bits: '0', 'a'
  // gives 42.
  return static_cast<uint8_t>((UpperCaseValue(high) * 16) | UpperCaseValue(low));
}

uint8_t DecodeHexPairAnyCase(uint8_t high, uint8_t low) {
  // Letters past f count above 15, so the sum can pass 255: "zz" gives 595, reduced to 83.
  return static_cast<uint8_t>((AnyCaseValue(high) * 16 + AnyCaseValue(low)) % 256);
}

std::string FrameRequest(std::string_view body) {
  std::string frame;
  frame.reserve(body.size() + 4);
  frame += static_cast<char>(kStx);
  frame += body;
  frame += EncodeHexByte(ByteSum(body));
  frame += static_cast<char>(kEtx);
  return frame;
}

std::string ConnectBody() {
  return "yCFF";
}
std::string DisconnectBody() {
  return "yDFF";
}
std::string SelectCpuBody(bool cpuB) {
  return cpuB ? "v1" : "v0";
}

std::string StopBody(int slot) {
  // The port code "0": the module's port is always RS-232C.
  return std::string("z10") + SlotDigit(slot) + "00";
}

char AbortSubCommand(DataKind kind) {
  return kind == DataKind::BasicParameters ? ')' : '*';
}

std::string WriteBlockBody(char subCommand, int slot, DataKind kind, bool more, int sequence,
                           std::span<const uint8_t> data) {
  std::string body;
  body.reserve(12 + 2 * data.size());
  body += 'z';
  body += subCommand;
  body += '0';
  body += SlotDigit(slot);
  body += DataKindCode(kind);
  body += more ? "11" : "00";
  body += EncodeHexByte(static_cast<uint8_t>(sequence));
  // The length field holds one byte, so data must not exceed 255 bytes; a block of 60 is announced
  // as "3C".
  body += EncodeHexByte(static_cast<uint8_t>(data.size()));
  for (const uint8_t byte : data) body += EncodeHexByte(byte);
  return body;
}

std::string ReadBlockBody(char subCommand, int slot, DataKind kind, int sequence) {
  std::string body;
  body += 'z';
  body += subCommand;
  body += '0';
  body += SlotDigit(slot);
  body += DataKindCode(kind);
  body += EncodeHexByte(static_cast<uint8_t>(sequence));
  body += EncodeHexByte(kBlockBytes);
  return body;
}

int NextSequence(int sequence) {
  // Wraps after decimal 99, though the number travels in hexadecimal: "63" is followed by "00".
  return sequence >= 99 ? 0 : sequence + 1;
}

}  // namespace kora
