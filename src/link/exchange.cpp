#include "link/exchange.h"

#include <QtGlobal>
#include <optional>

#include "link/framing.h"
#include "model/i18n.h"
#include "port/locking_port.h"
#include "port/network_port.h"

namespace kora {

const char kNoResponseTitle[] = QT_TRANSLATE_NOOP("Link", "No Response");
const char kTimeOutText[] = QT_TRANSLATE_NOOP("Link", "Time Out Error.");
const char kCommunicationErrorTitle[] = QT_TRANSLATE_NOOP("Link", "Communication Error");
const char kDeviceGoneText[] =
    QT_TRANSLATE_NOOP("Link", "DEVICE: the device is no longer available");

namespace {

const char kAckTitle[] = QT_TRANSLATE_NOOP("Link", "Response ACK");
const char kNakTitle[] = QT_TRANSLATE_NOOP("Link", "Response NAK");

}  // namespace

void ShowInfo(Prompter& prompter, const char* title, const char* text) {
  prompter.Show({MessageIcon::Information, Translate("Link", title), Translate("Link", text)});
}

std::string NoAnswerLine(Port& port, bool gone) {
  std::string note = port.NoAnswerNote();
  if (note.empty() && gone) note = Translate("Link", kDeviceGoneText);
  return note;
}

void ShowTimeOut(Prompter& prompter, const std::string& note, const char* text) {
  std::string shown = Translate("Link", text);
  if (!note.empty()) shown += "\n" + note;
  prompter.Show({MessageIcon::Information, Translate("Link", kNoResponseTitle), shown});
}

Clock& ClockOf(CpuConnection& cpu) {
  static SteadyClock steady;
  return cpu.clock ? *cpu.clock : steady;
}

bool OpenCpuPort(CpuConnection& cpu, Prompter& prompter) {
  if (cpu.IsOpen()) return true;
  // A port closed under the line by a device that went away is done with.
  DropCpuPort(cpu);
  cpu.port = cpu.makePort ? cpu.makePort() : MakeLockingPort(WaitMode::Blocking);
  const LineSettings settings{kCpuBaudRate};
  const PortError error =
      cpu.port ? cpu.port->Open(cpu.Device(), settings) : PortError{PortError::Kind::Unavailable};
  const bool opened = !error.Failed();
  const std::string& reason = error.reason;
  if (cpu.trace) {
    cpu.trace->Note(PortOpenedNote(cpu.Device(), settings,
                                   opened           ? ""
                                   : reason.empty() ? "failed"
                                                    : reason));
  }
  if (!opened) {
    cpu.port.reset();
    if (error.kind == PortError::Kind::SettingsRefused) {
      // A device server says why, naming host and port.
      std::string text = Translate("Link", "SET COMM STATE Error");
      if (IsNetworkDevice(cpu.Device()) && !reason.empty()) text += "\n" + reason;
      prompter.Show({MessageIcon::Warning, Translate("Link", kCommunicationErrorTitle), text});
      return false;
    }
    std::string text = Translate("Link", "Can't open port");
    if (!reason.empty()) text += "\n" + reason;
    prompter.Show({MessageIcon::Warning, Translate("Link", kCommunicationErrorTitle), text});
    return false;
  }
  if (!cpu.port->DiscardOutput() || !cpu.port->DiscardInput()) {
    prompter.Show({MessageIcon::Warning, Translate("Link", kCommunicationErrorTitle),
                   Translate("Link", "System Error")});
    return false;
  }
  // A device server may still hold the answer to a dropped session's request.
  cpu.port->Purge();
  return true;
}

void PurgeCpuPort(CpuConnection& cpu) {
  if (cpu.port && cpu.port->IsOpen()) cpu.port->Purge();
}

namespace {

// The letters of the positive answers to the other requests.
bool IsAnswerLetter(uint8_t c) {
  return c == 'y' || c == 'Y' || c == 'z' || c == 'Z' || c == 'v';
}

}  // namespace

bool AckBelongs(const Response& response, char letter) {
  if (response.At(0) != kAck) return true;
  const uint8_t first = response.At(1);
  const auto upper = static_cast<uint8_t>(letter - 'a' + 'A');
  return first == static_cast<uint8_t>(letter) || first == upper || !IsAnswerLetter(first);
}

bool ReadBlockBelongs(const Response& response) {
  return response.At(0) != kAck || response.count != 5 || response.At(4) != kEot;
}

bool CloseCpuPort(CpuConnection& cpu) {
  if (!cpu.port) return true;
  if (cpu.trace) cpu.trace->Note(PortClosedNote(cpu.port->Device()));
  if (!cpu.port->Close()) return false;
  cpu.port.reset();
  return true;
}

void DropCpuPort(CpuConnection& cpu) {
  // A port that the device's going closed was traced closed then.
  if (cpu.port && cpu.port->IsOpen() && cpu.trace)
    cpu.trace->Note(PortClosedNote(cpu.port->Device()));
  if (cpu.port) cpu.port->Close();
  cpu.port.reset();
}

namespace {

// What came back, and the close of a port that the device's going closed.
void TraceAnswer(CpuConnection& cpu, std::span<const uint8_t> seen, const char* note) {
  if (!cpu.trace) return;
  cpu.trace->Record(false, seen, note);
  if (!cpu.port->IsOpen()) cpu.trace->Note(PortClosedNote(cpu.port->Device()));
}

}  // namespace

void SendRequest(CpuConnection& cpu, std::string_view body) {
  // Nothing goes out, or into the trace, on a line whose device is gone.
  if (!cpu.port || !cpu.port->IsOpen()) return;
  // Discard stale input first: a late answer, or the unread answer to an abort
  // request, must not be taken for the answer to this request.
  cpu.port->DiscardInput();
  const std::string frame = FrameRequest(body);
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
  cpu.port->Write(bytes, frame.size());
  if (cpu.trace) cpu.trace->Record(true, {bytes, frame.size()}, "");
  // A device that went away as the request went out: no answer will come.
  if (!cpu.port->IsOpen()) TraceAnswer(cpu, {}, "device gone");
}

size_t ReadBlockLength(const Response& response) {
  // ACK, more flag (2), sequence (2), two characters, the count (2), then
  // count data bytes as hexadecimal pairs, the check (2) and EOT.
  if (response.At(0) != kAck || response.count < 8) return 0;
  const size_t n = DecodeHexPairAnyCase(response.At(6), response.At(7));
  return n <= static_cast<size_t>(kBlockBytes) ? 11 + 2 * n : 0;
}

Response CollectResponse(CpuConnection& cpu, size_t capacity, uint32_t limitMs, bool clearErrors,
                         const AnswerBelongs& belongs, const AnswerLength& length) {
  Clock& clock = ClockOf(cpu);
  const uint32_t start = clock.NowMs();
  Response response;
  response.chars.assign(capacity, 0);
  if (!cpu.port) {
    response.timedOut = true;
    return response;
  }
  // A device found gone earlier gives no answer, and no wait.
  if (!cpu.port->IsOpen()) {
    response.timedOut = true;
    response.gone = cpu.port->Gone();
    response.note = NoAnswerLine(*cpu.port, response.gone);
    return response;
  }
  std::vector<uint8_t> seen;       // every character read, for the trace
  std::optional<Response> passed;  // the last answer that was not this request's
  const auto restart = [&response, capacity] {
    response.chars.assign(capacity, 0);
    response.count = 0;
  };
  bool ended = false;
  while (!ended) {
    uint8_t c = 0;
    const bool got = cpu.port->Read(&c, 1) == 1;
    if (got) {
      seen.push_back(c);
      // ACK and NAK only ever start an answer: what came before them is the
      // rest of an answer cut short.
      if (belongs && response.count > 0 && (c == kAck || c == kNak)) restart();
      if (response.count < capacity) response.chars[response.count++] = c;
      ended = c == kEot;
      // The tail of an answer cut short starts with neither ACK nor NAK.
      if (ended && belongs &&
          ((response.At(0) != kAck && response.At(0) != kNak) || !belongs(response))) {
        passed = response;
        restart();
        ended = false;
      }
    } else if (clearErrors) {
      cpu.port->ClearError();
    }
    const uint32_t elapsed = clock.NowMs() - start;
    if (elapsed > limitMs) {
      if (passed) {
        response = *passed;
        break;
      }
      response.timedOut = true;
      break;
    }
    // Block until the next character (or the rest of an answer of known
    // length) or one millisecond past the limit.
    if (!got && !ended) {
      const size_t whole = length ? length(response) : 0;
      const size_t rest = whole > response.count ? whole - response.count : 1;
      cpu.port->WaitForCount(rest, static_cast<int>(limitMs - elapsed + 1));
    }
    // A line that is gone gives no answer.
    if (!ended && !cpu.port->IsOpen()) {
      if (passed) {
        response = *passed;
        break;
      }
      response.timedOut = true;
      response.gone = cpu.port->Gone();
      break;
    }
  }
  if (response.timedOut) response.note = NoAnswerLine(*cpu.port, response.gone);
  TraceAnswer(cpu, seen, response.gone ? "device gone" : response.timedOut ? "time-out" : "");
  return response;
}

bool CheckAck(const Response& response, char letter, Prompter& prompter) {
  const uint8_t upper = static_cast<uint8_t>(letter - 'a' + 'A');
  const uint8_t first = response.At(1);
  if (first != static_cast<uint8_t>(letter) && first != upper) {
    ShowInfo(prompter, kAckTitle,
             letter == 'y' ? QT_TRANSLATE_NOOP("Link", "'Y(y)': no response!!")
                           : QT_TRANSLATE_NOOP("Link", "'Z(z)': no response!!"));
    return false;
  }
  if (DecodeHexPair(response.At(2), response.At(3)) != first) {
    ShowInfo(prompter, kAckTitle, QT_TRANSLATE_NOOP("Link", "BCC isn't coincident!!"));
    return false;
  }
  if (response.At(4) != kEot) {
    ShowInfo(prompter, kAckTitle, QT_TRANSLATE_NOOP("Link", "EOT : No response!!"));
    return false;
  }
  return true;
}

// "occured" (and the blanks before the "!!" and at the end) are the texts' own
// spelling, which users and scripts know: kept on purpose.
void ReportNegative(const Response& response, Prompter& prompter) {
  if (response.At(0) != kNak) {
    ShowInfo(prompter, QT_TRANSLATE_NOOP("Link", "Response Error"),
             QT_TRANSLATE_NOOP("Link", "Unknown Response !!"));
    return;
  }
  switch (DecodeHexPair(response.At(1), response.At(2))) {
    case 1:
      ShowInfo(prompter, kNakTitle, QT_TRANSLATE_NOOP("Link", "Error Message 0x01 occured "));
      break;
    case 2:
      ShowInfo(prompter, kNakTitle, QT_TRANSLATE_NOOP("Link", "Error Message 0x02 occured "));
      break;
    case 3:
      ShowInfo(prompter, kNakTitle, QT_TRANSLATE_NOOP("Link", "Error Message 0x03 occured "));
      break;
    default:
      ShowInfo(prompter, kNakTitle,
               response.At(5) == kEot ? QT_TRANSLATE_NOOP("Link", "NAK occured !!")
                                      : QT_TRANSLATE_NOOP("Link", "EOT : No response !!"));
      break;
  }
}

bool AckExchange(CpuConnection& cpu, Prompter& prompter, std::string_view body, char letter,
                 uint32_t limitMs, const char* timeOutText, bool clearErrors) {
  if (clearErrors && cpu.port) cpu.port->ClearError();
  SendRequest(cpu, body);
  const Response response = CollectResponse(
      cpu, 6, limitMs, clearErrors, [letter](const Response& r) { return AckBelongs(r, letter); });
  if (response.timedOut) {
    ShowTimeOut(prompter, response.note, timeOutText);
    return false;
  }
  if (response.At(0) != kAck) {
    ReportNegative(response, prompter);
    return false;
  }
  return CheckAck(response, letter, prompter);
}

}  // namespace kora
