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

std::string NoAnswerLine(Port& port, bool gone) {
  std::string note = port.NoAnswerNote();
  if (note.empty() && gone) note = Translate("Link", kDeviceGoneText);
  return note;
}

Clock& ClockOf(CpuConnection& cpu) {
  static SteadyClock steady;
  return cpu.clock ? *cpu.clock : steady;
}

LinkFault OpenCpuPort(CpuConnection& cpu) {
  if (cpu.IsOpen()) return NoFault();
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
      LinkFault fault = Fault(FaultKind::PortSettingsRefused, LinkStep::Open, reason);
      fault.network = IsNetworkDevice(cpu.Device());
      return fault;
    }
    return Fault(FaultKind::PortUnavailable, LinkStep::Open, reason);
  }
  if (!cpu.port->DiscardOutput() || !cpu.port->DiscardInput())
    return Fault(FaultKind::PortSystemError, LinkStep::Open);
  // A device server may still hold the answer to a dropped session's request.
  cpu.port->Purge();
  return NoFault();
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
  return ReadBlockAnswerLength(response.chars, response.count);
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

LinkFault CheckAck(const Response& response, char letter, LinkStep step) {
  switch (JudgeAck(response.chars, letter)) {
    case AckVerdict::Good:
      return NoFault();
    case AckVerdict::WrongLetter: {
      LinkFault fault = Fault(FaultKind::AckLetter, step);
      fault.letter = letter;
      return fault;
    }
    case AckVerdict::WrongCheck:
      return Fault(FaultKind::AckCheck, step);
    case AckVerdict::NoEot:
      break;
  }
  return Fault(FaultKind::AckEot, step);
}

LinkFault NegativeFault(const Response& response, LinkStep step) {
  if (response.At(0) != kNak) return Fault(FaultKind::UnknownResponse, step);
  const NegativeAnswerRead negative = ReadNegativeAnswer(response.chars);
  // A code the module does not name is told by whether its EOT came.
  if ((negative.code < 1 || negative.code > 3) && !negative.eot)
    return Fault(FaultKind::NakEot, step);
  LinkFault fault = Fault(FaultKind::Nak, step);
  fault.code = negative.code;
  return fault;
}

LinkFault NoResponseFault(const Response& response, LinkStep step) {
  return Fault(FaultKind::NoResponse, step, response.note);
}

LinkFault AckExchange(CpuConnection& cpu, std::string_view body, char letter, uint32_t limitMs,
                      LinkStep step, bool clearErrors) {
  if (clearErrors && cpu.port) cpu.port->ClearError();
  SendRequest(cpu, body);
  const Response response = CollectResponse(
      cpu, 6, limitMs, clearErrors, [letter](const Response& r) { return AckBelongs(r, letter); });
  if (response.timedOut) return NoResponseFault(response, step);
  if (response.At(0) != kAck) return NegativeFault(response, step);
  return CheckAck(response, letter, step);
}

}  // namespace kora
