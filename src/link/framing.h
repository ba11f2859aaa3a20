// The character protocol of the CPU link: hexadecimal pairs, the block check
// and the bodies of every request the editor sends.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "image/byte_sum.h"

namespace kora {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kEot = 0x04;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;

// Payload bytes per write or read block.
constexpr int kBlockBytes = 60;

// What a write or read block carries.
enum class DataKind { BasicParameters, FrameData, AlternateFrameData };
// "11", "44", "22".
std::string_view DataKindCode(DataKind kind);

// Two upper-case characters, the high nibble first.
std::string EncodeHexByte(uint8_t byte);
// Characters below 0x40 (taken as signed, so 0x80 and above too) count c - 0x30,
// the others c - 0x37: lower-case letters do not give their hexadecimal value.
uint8_t DecodeHexPair(uint8_t high, uint8_t low);
// Digits and letters of either case; anything else counts 0.
uint8_t DecodeHexPairAnyCase(uint8_t high, uint8_t low);
// The block check is the ByteSum of the characters between STX and it.

// STX, body, block check, ETX.
std::string FrameRequest(std::string_view body);

// Request bodies.
std::string ConnectBody();             // yCFF
std::string DisconnectBody();          // yDFF
std::string SelectCpuBody(bool cpuB);  // v0 or v1
std::string StopBody(int slot);        // z10<slot>00
// Sub-commands of the block requests.
constexpr char kSubWrite = '2';
constexpr char kSubRead = '4';
// The sub-command that tells the CPU a transfer was cancelled.
char AbortSubCommand(DataKind kind);
std::string WriteBlockBody(char subCommand, int slot, DataKind kind, bool more, int sequence,
                           std::span<const uint8_t> data);
std::string ReadBlockBody(char subCommand, int slot, DataKind kind, int sequence);
// The sequence number that follows: 0..99, then 0 again.
int NextSequence(int sequence);

}  // namespace kora
