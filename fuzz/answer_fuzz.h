// The input of the answer fuzz target. The first byte chooses the entry (low
// four bits) and, for the CPU link entries, the layout (0x10: KORAX) and
// whether a read takes its layout from the block's name (0x20). The rest is a
// list of answers, one per request, each ended by kAnswerEnd; an answer's
// first byte says how it arrives (AnswerTiming), the bytes after it are the
// answer itself. Requests beyond the list draw no answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kora::fuzz {

enum class AnswerEntry : uint8_t {
  Connect = 0,           // single CPU: the "y" exchange
  ConnectRedundant = 1,  // CPU selection, then connect
  Disconnect = 2,
  Stop = 3,
  Write = 4,          // the blocks of a FRAME image, each acknowledged
  ReadPara = 5,       // a PARA read and its hand-over to the loader
  ReadFrame = 6,      // a FRAME read, primary area
  ReadAlternate = 7,  // a FRAME read, alternate area
  ReadAll = 8,        // the Read button: PARA, then FRAME
  RemoteRead = 9,     // the remote-setting read and its five values
  RemoteWrite = 10,
  SimulatorLine = 11,  // the bytes are the PC's requests to the simulator
  Count = 12,
};

constexpr uint8_t kKoraxFlag = 0x10;
constexpr uint8_t kAdoptLayoutFlag = 0x20;
constexpr uint8_t kAnswerEnd = 0xFF;

// Below 0x80: the whole answer arrives (timing & 0x7F) x 32 ms after the
// request; from 0x80: one character every (timing & 0x7F) ms.
constexpr uint8_t kAtOnce = 0x00;

struct ScriptedAnswer {
  uint8_t timing = kAtOnce;
  std::string bytes;
};

// The answers of an input, the entry byte already taken off.
inline std::vector<ScriptedAnswer> SplitAnswers(const uint8_t* data, size_t size) {
  std::vector<ScriptedAnswer> answers;
  size_t at = 0;
  while (at < size) {
    ScriptedAnswer answer;
    answer.timing = data[at] == kAnswerEnd ? kAtOnce : data[at++];
    while (at < size && data[at] != kAnswerEnd) answer.bytes += static_cast<char>(data[at++]);
    ++at;  // past the end mark
    answers.push_back(std::move(answer));
  }
  return answers;
}

// The input for a list of answers.
inline std::string JoinAnswers(uint8_t selector, const std::vector<ScriptedAnswer>& answers) {
  std::string input(1, static_cast<char>(selector));
  for (const ScriptedAnswer& answer : answers) {
    input += static_cast<char>(answer.timing);
    input += answer.bytes;
    input += static_cast<char>(kAnswerEnd);
  }
  return input;
}

}  // namespace kora::fuzz
