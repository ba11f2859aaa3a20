// The character protocol of the CPU link, both ways: hexadecimal pairs, the
// block check, the requests the editor sends and the CPU's answers to them.
// The simulator parses the requests and builds the answers with the same code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// The kind a code names; nothing for any other code.
std::optional<DataKind> DataKindOf(std::string_view code);

// Two upper-case characters, the high nibble first.
std::string EncodeHexByte(uint8_t byte);
// Characters below 0x40 (taken as signed, so 0x80 and above too) count c - 0x30,
// the others c - 0x37: lower-case letters do not give their hexadecimal value.
uint8_t DecodeHexPair(uint8_t high, uint8_t low);
// Digits and letters of either case; anything else counts 0.
uint8_t DecodeHexPairAnyCase(uint8_t high, uint8_t low);
// The byte of the pair at a position when both are hexadecimal digits of
// either case; nothing when either is not, or the text ends first.
std::optional<uint8_t> HexPairAt(std::string_view text, size_t at);
// The bytes of a run of such pairs; nothing when any pair is not one.
std::optional<std::vector<uint8_t>> DecodeHexPairs(std::string_view pairs);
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

// A request as the CPU takes it apart.
struct FramedRequest {
  std::string body;
  // The two characters before ETX are exactly the upper-case pair of the
  // body's check: a lower-case or otherwise wrong pair is refused.
  bool checkMatches = false;
};
// Nothing when the request is shorter than STX, check and ETX or does not
// start with STX and end with ETX.
std::optional<FramedRequest> SplitRequest(std::string_view request);

// z, sub-command, '0', slot digit, data kind code: how the stop and the block
// requests start.
struct BlockHead {
  char subCommand = 0;
  int slot = 0;                  // 0..9
  std::optional<DataKind> kind;  // nothing when the next two characters name none
};
std::optional<BlockHead> ParseBlockHead(std::string_view body);

// z, sub-command, '0', slot, kind, more flag, sequence, count, data pairs. The
// three fields after the kind are hexadecimal pairs of either case; any flag
// but 00 means more follows.
struct WriteBlockRequest {
  char subCommand = 0;
  int slot = 0;
  DataKind kind = DataKind::BasicParameters;
  bool more = false;
  int sequence = 0;
  // The count bytes; nothing when a data pair is not a hexadecimal pair of
  // either case, which the CPU refuses only after the fields before.
  std::optional<std::vector<uint8_t>> data;
};
// Nothing when a field is not as above, the count passes kBlockBytes or the
// body does not end after count pairs.
std::optional<WriteBlockRequest> ParseWriteBlockBody(std::string_view body);

// z, sub-command, '0', slot, kind, sequence, then two characters (the count
// asked for) that the CPU does not look at.
struct ReadBlockRequest {
  char subCommand = 0;
  int slot = 0;
  DataKind kind = DataKind::BasicParameters;
  int sequence = 0;
};
// Nothing unless the body has exactly ten characters, a kind and a
// hexadecimal sequence pair of either case.
std::optional<ReadBlockRequest> ParseReadBlockBody(std::string_view body);

// The CPU's answers. A positive one is ACK, text, the text's block check as a
// pair, EOT; its text starts with the letter of the request answered ('y',
// 'v' or 'z').
std::string PositiveAnswer(std::string_view text);
// With the check given: a far side that sends a wrong one.
std::string PositiveAnswer(std::string_view text, uint8_t check);
// NAK, the code as a pair, "FF", EOT.
std::string NegativeAnswer(uint8_t code);
// The text of a read-block answer: 'z', more flag ("11" or "00"), sequence,
// count, data pairs.
std::string ReadBlockAnswerText(bool more, int sequence, std::span<const uint8_t> data);

// A read-block answer as the editor takes it.
struct ReadBlockAnswer {
  enum class Fault {
    None,
    CountOverBlock,   // the count passes kBlockBytes: the check cannot be found
    MoreWithoutData,  // more follows with a count of 0: the read would not end
  };
  Fault fault = Fault::None;
  bool more = false;
  size_t count = 0;  // as the answer gives it, also with a fault
  // The count data bytes; none with a fault.
  std::vector<uint8_t> data;
  // The pair after the data matches the sum of the characters from the
  // letter to the last data pair; false with a fault.
  bool checkMatches = false;
};
// The stored characters of an answer that starts with ACK; positions past the
// end count as 0. The more flag and the data are read by the upper-case rule
// of DecodeHexPair, the count by either case, and the two characters after the
// more flag and the letter are not examined (the letter is summed). No EOT is
// required after the check.
ReadBlockAnswer DecodeReadBlockAnswer(std::span<const uint8_t> chars);

// A positive answer to a "y" or "z" request as the editor judges it: ACK,
// the letter in either case, its check pair, EOT.
enum class AckVerdict { Good, WrongLetter, WrongCheck, NoEot };
AckVerdict JudgeAck(std::span<const uint8_t> chars, char letter);

// A negative answer: NAK, the module's code as a pair, then (for a code it
// does not name) EOT at its sixth character.
struct NegativeAnswerRead {
  int code = 0;
  bool eot = false;
};
NegativeAnswerRead ReadNegativeAnswer(std::span<const uint8_t> chars);

// The whole length of a read-block answer, told by its count once its eighth
// character is in: ACK, more flag, sequence, two characters, count, count
// data pairs, check, EOT. 0 while the count is not in or passes a block.
size_t ReadBlockAnswerLength(std::span<const uint8_t> chars, size_t stored);

}  // namespace kora
