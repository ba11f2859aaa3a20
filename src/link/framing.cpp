/*
 * Builds and parses the text of the CPU link's requests and answers: hex pairs between control
 * characters, closed by a check pair. Request bodies are made first and wrapped by FrameRequest;
 * SplitRequest and the Parse functions undo this on the receiving side. PositiveAnswer and
 * NegativeAnswer build answers, which JudgeAck, ReadNegativeAnswer and DecodeReadBlockAnswer take
 * apart. The functions share no state, and those three count characters past the end as 0, so a
 * short answer can be judged like a whole one.
 */
#include "link/framing.h"

#include <algorithm>

namespace kora {
namespace {

// Gives a digit's value only for 0-9 and A-F: "A" (0x41) gives 10, but "a" gives 42, and the 0 of
// a missing character gives -48.
int UpperCaseValue(uint8_t c) {
  const auto s = static_cast<signed char>(c);
  return s < 0x40 ? s - 0x30 : s - 0x37;
}

// Letters beyond F count on, so "G" is 16 and "Z" is 35; other characters are 0. HexPairAt tests
// with IsHexDigit before it relies on this.
int AnyCaseValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 0x57;
  if (c >= 'A' && c <= 'Z') return c - 0x37;
  return 0;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

char SlotDigit(int slot) {
  // Clamped because a request has one character for the slot: -1 gives "0", 12 gives "9".
  return static_cast<char>('0' + (slot < 0 ? 0 : slot > 9 ? 9 : slot));
}

// More flag, sequence, count and data pairs: the tail of a write-block
// request and of a read-block answer.
void AppendBlockFields(std::string& text, bool more, int sequence, std::span<const uint8_t> data) {
  text += more ? "11" : "00";
  text += EncodeHexByte(static_cast<uint8_t>(sequence));
  // The count is one byte, so data must not exceed 255 bytes. With more set, sequence 10 and the
  // bytes 01 FF, the text becomes "110A0201FF".
  text += EncodeHexByte(static_cast<uint8_t>(data.size()));
  for (const uint8_t byte : data) text += EncodeHexByte(byte);
}

// A stored character; positions past the end count as 0.
uint8_t CharAt(std::span<const uint8_t> chars, size_t index) {
  return index < chars.size() ? chars[index] : 0;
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

std::optional<DataKind> DataKindOf(std::string_view code) {
  // Searching through DataKindCode keeps both directions in step; a new kind must be added to this
  // list too.
  for (const DataKind kind :
       {DataKind::BasicParameters, DataKind::FrameData, DataKind::AlternateFrameData}) {
    if (code == DataKindCode(kind)) return kind;
  }
  return std::nullopt;
}

std::string EncodeHexByte(uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

uint8_t DecodeHexPair(uint8_t high, uint8_t low) {
  // A missing pair, two zeros, gives 0xD0 rather than 0: -768 | -48 is -48, whose low byte is
  // 0xD0.
  return static_cast<uint8_t>((UpperCaseValue(high) * 16) | UpperCaseValue(low));
}

uint8_t DecodeHexPairAnyCase(uint8_t high, uint8_t low) {
  return static_cast<uint8_t>((AnyCaseValue(high) * 16 + AnyCaseValue(low)) % 256);
}

std::optional<uint8_t> HexPairAt(std::string_view text, size_t at) {
  // The first test keeps the unsigned subtraction after it from wrapping.
  if (at > text.size() || text.size() - at < 2 || !IsHexDigit(text[at]) ||
      !IsHexDigit(text[at + 1]))
    return std::nullopt;
  return DecodeHexPairAnyCase(static_cast<uint8_t>(text[at]), static_cast<uint8_t>(text[at + 1]));
}

std::optional<std::vector<uint8_t>> DecodeHexPairs(std::string_view pairs) {
  if (pairs.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(pairs.size() / 2);
  for (size_t at = 0; at < pairs.size(); at += 2) {
    const auto byte = HexPairAt(pairs, at);
    if (!byte) return std::nullopt;
    bytes.push_back(*byte);
  }
  return bytes;
}

std::string FrameRequest(std::string_view body) {
  std::string frame;
  frame.reserve(body.size() + 4);
  frame += static_cast<char>(kStx);
  frame += body;
  // The check covers the body alone, without STX; SplitRequest relies on that.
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
  // Twelve fixed characters: "z", sub-command, "0" and slot, then pairs for kind, more flag,
  // sequence and count. ParseWriteBlockBody depends on these positions.
  body.reserve(12 + 2 * data.size());
  body += 'z';
  body += subCommand;
  body += '0';
  body += SlotDigit(slot);
  body += DataKindCode(kind);
  AppendBlockFields(body, more, sequence, data);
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
  // Runs through 0..99 and wraps to 0, though it is sent in hex: 99 goes out as "63".
  return sequence >= 99 ? 0 : sequence + 1;
}

std::optional<FramedRequest> SplitRequest(std::string_view request) {
  if (request.size() < 4 || static_cast<uint8_t>(request.front()) != kStx ||
      static_cast<uint8_t>(request.back()) != kEtx)
    return std::nullopt;
  FramedRequest framed;
  framed.body = std::string(request.substr(1, request.size() - 4));
  // A wrong check does not refuse the frame but is left to the caller. The comparison is by text,
  // so a lower-case pair does not match.
  framed.checkMatches =
      request.substr(request.size() - 3, 2) == EncodeHexByte(ByteSum(framed.body));
  return framed;
}

std::optional<BlockHead> ParseBlockHead(std::string_view body) {
  if (body.size() < 4 || body[0] != 'z' || body[2] != '0' || body[3] < '0' || body[3] > '9')
    return std::nullopt;
  // An unknown kind code leaves kind empty but still returns the head, so sub-command and slot
  // stay readable.
  return BlockHead{body[1], body[3] - '0', DataKindOf(body.substr(4, 2))};
}

std::optional<WriteBlockRequest> ParseWriteBlockBody(std::string_view body) {
  const auto head = ParseBlockHead(body);
  if (!head || !head->kind || body.size() < 12) return std::nullopt;
  const auto more = HexPairAt(body, 6);
  const auto sequence = HexPairAt(body, 8);
  const auto count = HexPairAt(body, 10);
  if (!more || !sequence || !count || *count > kBlockBytes ||
      body.size() != 12 + 2 * size_t{*count})
    return std::nullopt;
  // A bad digit among the data pairs still yields a request, its data then being nullopt.
  return WriteBlockRequest{.subCommand = head->subCommand,
                           .slot = head->slot,
                           .kind = *head->kind,
                           .more = *more != 0,
                           .sequence = *sequence,
                           .data = DecodeHexPairs(body.substr(12))};
}

std::optional<ReadBlockRequest> ParseReadBlockBody(std::string_view body) {
  const auto head = ParseBlockHead(body);
  // A read request has no more flag, so its sequence sits at 6, not 8. HexPairAt copes with a
  // short body and may run before the length check.
  const auto sequence = HexPairAt(body, 6);
  if (!head || !head->kind || body.size() != 10 || !sequence) return std::nullopt;
  return ReadBlockRequest{.subCommand = head->subCommand,
                          .slot = head->slot,
                          .kind = *head->kind,
                          .sequence = *sequence};
}

std::string PositiveAnswer(std::string_view text) {
  return PositiveAnswer(text, ByteSum(text));
}

std::string PositiveAnswer(std::string_view text, uint8_t check) {
  std::string answer;
  answer.reserve(text.size() + 4);
  answer += static_cast<char>(kAck);
  answer += text;
  answer += EncodeHexByte(check);
  answer += static_cast<char>(kEot);
  return answer;
}

std::string NegativeAnswer(uint8_t code) {
  // Six characters with EOT at index 5, where ReadNegativeAnswer looks for it.
  return static_cast<char>(kNak) + EncodeHexByte(code) + "FF" + static_cast<char>(kEot);
}

std::string ReadBlockAnswerText(bool more, int sequence, std::span<const uint8_t> data) {
  std::string text = "z";
  text.reserve(7 + 2 * data.size());
  AppendBlockFields(text, more, sequence, data);
  return text;
}

ReadBlockAnswer DecodeReadBlockAnswer(std::span<const uint8_t> chars) {
  const auto at = [chars](size_t index) { return CharAt(chars, index); };
  ReadBlockAnswer answer;
  // An answer cut off before this pair ends as MoreWithoutData: the missing pair decodes to 0xD0,
  // so more is true, while the missing count decodes to 0.
  answer.more = DecodeHexPair(at(2), at(3)) != 0;
  const size_t n = DecodeHexPairAnyCase(at(6), at(7));
  answer.count = n;
  // Sixty bytes fill the answer buffer; a longer count cannot be checked.
  if (n > static_cast<size_t>(kBlockBytes)) {
    answer.fault = ReadBlockAnswer::Fault::CountOverBlock;
    return answer;
  }
  if (answer.more && n == 0) {
    answer.fault = ReadBlockAnswer::Fault::MoreWithoutData;
    return answer;
  }
  answer.data.reserve(n);
  for (size_t i = 0; i < n; ++i) answer.data.push_back(DecodeHexPair(at(8 + 2 * i), at(9 + 2 * i)));
  // The letter through the last data pair; what lies past the stored
  // characters counts 0 and adds nothing.
  const size_t end = std::min(chars.size(), 8 + 2 * n);
  const uint8_t sum = end > 1 ? ByteSum(chars.subspan(1, end - 1)) : 0;
  answer.checkMatches = sum == DecodeHexPair(at(8 + 2 * n), at(9 + 2 * n));
  return answer;
}

AckVerdict JudgeAck(std::span<const uint8_t> chars, char letter) {
  const auto upper = static_cast<uint8_t>(letter - 'a' + 'A');
  const uint8_t first = CharAt(chars, 1);
  if (first != static_cast<uint8_t>(letter) && first != upper) return AckVerdict::WrongLetter;
  // Compared with the letter that came, not the one asked for: "y" needs "79", "Y" needs "59".
  if (DecodeHexPair(CharAt(chars, 2), CharAt(chars, 3)) != first) return AckVerdict::WrongCheck;
  if (CharAt(chars, 4) != kEot) return AckVerdict::NoEot;
  return AckVerdict::Good;
}

NegativeAnswerRead ReadNegativeAnswer(std::span<const uint8_t> chars) {
  return {DecodeHexPair(CharAt(chars, 1), CharAt(chars, 2)), CharAt(chars, 5) == kEot};
}

size_t ReadBlockAnswerLength(std::span<const uint8_t> chars, size_t stored) {
  // 0 means the length is not known yet. The caller's buffer is zero-filled to its capacity, so
  // stored, not chars.size(), tells how much has come.
  if (CharAt(chars, 0) != kAck || stored < 8) return 0;
  const size_t n = DecodeHexPairAnyCase(CharAt(chars, 6), CharAt(chars, 7));
  // ACK, letter, three pairs, data, check pair and EOT: two data bytes make 15 characters.
  return n <= static_cast<size_t>(kBlockBytes) ? 11 + 2 * n : 0;
}

}  // namespace kora
