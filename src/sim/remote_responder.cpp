/*
 * Plays the module's side of the remote-setting exchange, with settings and a deliberate fault
 * taken from the command line. Answer checks the framing, then the checksum, then the command, and
 * builds a correct, sealed answer before the fault is applied to it. Writes change the held
 * settings and later reads report them, so the object carries state from one request to the next.
 * Bytes changed after sealing need a new checksum unless the checksum is meant to be wrong.
 */
#include "sim/remote_responder.h"

#include <cstdlib>

#include "image/byte_order.h"

namespace kora::sim {

namespace {

const char kFaultOption[] = "remote-fault";
const char kValuesOption[] = "remote-values";

// The last byte is the checksum of all bytes before it, so this comes after every other byte is
// set. The answer must not be empty.
void Seal(std::vector<uint8_t>& answer) {
  answer.back() = ByteSum({answer.data(), answer.size() - 1});
}

// The size counts the whole answer, checksum included, and goes big-endian into bytes 2 and 3: 20
// becomes 00 14. The bytes not set here stay zero, the checksum too until Seal fills it.
std::vector<uint8_t> Plain(size_t size, uint8_t command, uint8_t errorCode) {
  std::vector<uint8_t> answer(size, 0);
  answer[0] = kRemoteAck;
  answer[1] = command;
  Put16(&answer[2], static_cast<uint16_t>(size), kBigEndian);
  answer[4] = errorCode;
  return answer;
}

}  // namespace

std::optional<RemoteFault> ParseRemoteFault(const std::string& text) {
  using Kind = RemoteFault::Kind;
  if (text == "none") return RemoteFault{Kind::None, 0};
  if (text == "silent") return RemoteFault{Kind::Silent, 0};
  if (text == "bad-start") return RemoteFault{Kind::BadStart, 0};
  if (text == "bad-bcc") return RemoteFault{Kind::BadBcc, 0};
  if (text == "short") return RemoteFault{Kind::Short, 0};
  if (text.rfind("error=", 0) == 0 && text.size() > 6) {
    const std::string number = text.substr(6);
    char* end = nullptr;
    const unsigned long code = std::strtoul(number.c_str(), &end, 0);
    // The end check refuses trailing text such as "12x". Signs are refused because strtoul would
    // accept them, and 0 because an answer without an error carries that code.
    if (*end == '\0' && number[0] != '-' && number[0] != '+' && code >= 1 && code <= 0xFF) {
      return RemoteFault{Kind::ErrorCode, static_cast<uint8_t>(code)};
    }
  }
  return std::nullopt;
}

void RemoteResponder::AddOptions(QCommandLineParser& parser) {
  parser.addOption(QCommandLineOption(
      kFaultOption,
      "Remote-setting answers: none, silent, bad-start, bad-bcc, error=N (1..255) or short.",
      "fault", "none"));
  parser.addOption(QCommandLineOption(
      kValuesOption,
      "Remote settings held at start: SELF,MOTHER,INTERVAL,EMERGENCY,MEDIA, each 0..65535 "
      "(codes outside the editor's lists too).",
      "values"));
}

bool RemoteResponder::Configure(const QCommandLineParser& parser, std::string& error) {
  // The option's default is "none", so this parses even when the option was not given.
  const std::string text = parser.value(kFaultOption).toStdString();
  const auto parsed = ParseRemoteFault(text);
  if (!parsed) {
    error = std::string("bad --") + kFaultOption + " value '" + text + "'";
    return false;
  }
  fault = *parsed;
  if (!parser.isSet(kValuesOption)) return true;
  const QStringList values = parser.value(kValuesOption).split(',');
  std::vector<uint16_t> numbers;
  for (const QString& value : values) {
    bool ok = false;
    const uint number = value.toUInt(&ok);
    if (!ok || number > 0xFFFF) break;
    numbers.push_back(static_cast<uint16_t>(number));
  }
  // Both counts are needed. A bad value ends the loop early and leaves numbers short, while
  // "1,2,3,4,5,x" yields five numbers from six values.
  if (values.size() != 5 || numbers.size() != 5) {
    error = std::string("bad --") + kValuesOption + " value '" +
            parser.value(kValuesOption).toStdString() + "'";
    return false;
  }
  // Filled by position, so the order of the list on the command line has to match the order of the
  // members.
  settings = {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
  return true;
}

// Reads bytes 4 to 13 without a check of its own; Answer calls it only once the request has the
// size of a write request.
void RemoteResponder::Store(const std::vector<uint8_t>& request) {
  settings.selfStation = Get16(&request[4], kBigEndian);
  settings.motherStation = Get16(&request[6], kBigEndian);
  settings.txInterval = Get16(&request[8], kBigEndian);
  settings.emergency = Get16(&request[10], kBigEndian);
  settings.media = Get16(&request[12], kBigEndian);
}

std::vector<uint8_t> RemoteResponder::Answer(const std::vector<uint8_t>& request) {
  // The size is tested first so that the bytes read after it exist. An 8-byte request must carry
  // 00 08 in bytes 2 and 3.
  if (request.size() < 8 || request[0] != kRemoteEnq ||
      Get16(&request[2], kBigEndian) != request.size()) {
    return {};  // not a remote-setting request: the module stays silent
  }
  const uint8_t command = request[1];
  std::vector<uint8_t> answer;
  // A request with a bad checksum gets an error answer and changes no settings.
  if (request.back() != ByteSum({request.data(), request.size() - 1})) {
    answer = Plain(command == kRemoteReadCommand ? kRemoteReadAnswerSize : kRemoteWriteAnswerSize,
                   command, kRemoteErrorBadBcc);
  } else if (command == kRemoteWriteCommand && request.size() == kRemoteWriteRequestSize) {
    answer = Plain(kRemoteWriteAnswerSize, command, 0);
    // A module that reports an error keeps what it had.
    if (fault.kind != RemoteFault::Kind::ErrorCode) Store(request);
  } else if (command == kRemoteReadCommand && request.size() == kRemoteReadRequestSize) {
    answer = Plain(kRemoteReadAnswerSize, command, 0);
    // The values start at byte 8 in a read answer, but at byte 4 in a write request.
    Put16(&answer[8], settings.selfStation, kBigEndian);
    Put16(&answer[10], settings.motherStation, kBigEndian);
    Put16(&answer[12], settings.txInterval, kBigEndian);
    Put16(&answer[14], settings.emergency, kBigEndian);
    Put16(&answer[16], settings.media, kBigEndian);
  } else {
    // A known command with the wrong length ends up here as well.
    answer = Plain(kRemoteWriteAnswerSize, command, kRemoteErrorUnknownCommand);
  }
  Seal(answer);

  using Kind = RemoteFault::Kind;
  // The settings have been stored by now, so a write takes effect even if its answer is then
  // dropped or damaged; only the error fault prevents that.
  switch (fault.kind) {
    case Kind::None:
      break;
    case Kind::Silent:
      return {};
    case Kind::BadStart:
      answer[0] = 0x15;
      // Sealed again so that the start byte is the only thing wrong.
      Seal(answer);
      break;
    case Kind::BadBcc:
      // Flipping all eight bits guarantees a value that differs from the right checksum.
      answer.back() ^= 0xFF;
      break;
    case Kind::ErrorCode:
      answer[4] = fault.errorCode;
      Seal(answer);
      break;
    case Kind::Short:
      // The length field keeps the full size: an answer of 20 bytes is cut to 10 but still
      // announces 20.
      answer.resize(answer.size() / 2);
      break;
  }
  return answer;
}

}  // namespace kora::sim
