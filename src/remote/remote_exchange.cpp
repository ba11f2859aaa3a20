/*
 * Carries five settings to or from a module over a serial port, one request and one fixed-length
 * answer at a time. RemoteWrite and RemoteRead build a request block, and a shared Exchange opens
 * the port, sends the block, collects the answer under a time limit, closes the port and checks
 * what came. Faults are told to the link's events inside Exchange, success notices by the two
 * callers, so each outcome is told once. The field checks run separately, before a write, and turn
 * edit texts into the settings to send.
 */
#include "remote/remote_exchange.h"

#include <algorithm>

#include <QtGlobal>

#include "image/byte_order.h"
#include "link/exchange.h"
#include "model/i18n.h"
#include "model/number_text.h"
#include "port/network_port.h"
#include "port/port_name.h"

namespace kora {

namespace {

const char kEditErrorTitle[] = QT_TRANSLATE_NOOP("Remote", "편집오류");
const char kSelfStationText[] =
    QT_TRANSLATE_NOOP("Remote", "편집오류 : 자국번은 0에서 63까지 설정할 수 있습니다.");
const char kMotherStationText[] =
    QT_TRANSLATE_NOOP("Remote", "편집오류 : 모국번은 0에서 63까지 설정할 수 있습니다.");
const char kTxIntervalText[] =
    QT_TRANSLATE_NOOP("Remote", "편집오류 : 송신주기 설정이 유효하지 않습니다.");

// The range test comes before the cast, so high must not exceed 0xFFFF or the value would be cut
// to 16 bits. With high 63, "63" gives 63 and "64" gives nothing.
std::optional<uint16_t> ParseInRange(const std::string& text, int64_t high) {
  const auto value = ParseWholeDecimal(text);
  if (!value || *value < 0 || *value > high) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

std::string Tr(const char* text) {
  return Translate("Remote", text);
}

Message EditError(const char* text) {
  return {MessageIcon::Warning, Tr(kEditErrorTitle), Tr(text), false};
}

// Sends the request and waits for the answer of n bytes; the port is closed
// on return. The fault, told, when there is no good answer.
LinkFault Exchange(RemoteLink& link, const uint8_t* request, size_t requestSize, uint8_t* answer,
                   size_t n) {
  // OpenRemotePort closes the port itself on failure, so this early return leaves nothing open.
  if (LinkFault fault = OpenRemotePort(link.port, link.device, link.cpu); fault.Failed())
    return Told(link.events, std::move(fault));
  LinkTrace* trace = link.cpu.trace;
  link.port.Write(request, requestSize);
  if (trace) trace->Record(true, {request, requestSize}, "");
  size_t received = 0;
  const RemoteWait waited =
      ReadWithTimeout(link.port, link.clock, answer, n, kRemoteTimeoutMs, &received);
  if (trace) {
    // Only the bytes that arrived are recorded, so a partial answer shows up in the trace at its
    // real length.
    trace->Record(false, {answer, received},
                  waited == RemoteWait::DeviceGone ? "device gone"
                  : waited == RemoteWait::TimedOut ? "time-out"
                                                   : "");
    trace->Note(PortClosedNote(link.device));
  }
  // Built before Close, because NoAnswerLine is handed the port and should see it as the wait left
  // it.
  const std::string note = waited == RemoteWait::Answered
                               ? ""
                               : NoAnswerLine(link.port, waited == RemoteWait::DeviceGone);
  link.port.Close();
  if (waited != RemoteWait::Answered)
    return Told(link.events, Fault(FaultKind::NoResponse, LinkStep::Remote, note));
  return Told(link.events, CheckRemoteAnswer(answer, n));
}

}  // namespace

const std::vector<std::string>& EmergencyNames() {
  // The order is the code: an entry's position is the number sent in the emergency field. The
  // names are only marked for translation here, and the dialog translates them when it fills its
  // list.
  static const std::vector<std::string> names = {QT_TRANSLATE_NOOP("Remote", "Latch"),
                                                 QT_TRANSLATE_NOOP("Remote", "User Define"),
                                                 QT_TRANSLATE_NOOP("Remote", "Clear")};
  return names;
}

const std::vector<std::string>& RemoteMediaNames() {
  return MediaNames(LinkType::Korax);
}

std::array<uint8_t, kRemoteWriteRequestSize> BuildRemoteWriteRequest(
    const RemoteSettings& settings) {
  // Zero-filled first, so bytes 16 to 58, which nothing below sets, go out as 0.
  std::array<uint8_t, kRemoteWriteRequestSize> request{};
  request[0] = kRemoteEnq;
  request[1] = kRemoteWriteCommand;
  // The length counts the whole block, check byte included: 60 goes out as 00 3C.
  Put16(&request[2], static_cast<uint16_t>(kRemoteWriteRequestSize), kBigEndian);
  Put16(&request[4], settings.selfStation, kBigEndian);
  Put16(&request[6], settings.motherStation, kBigEndian);
  Put16(&request[8], settings.txInterval, kBigEndian);
  Put16(&request[10], settings.emergency, kBigEndian);
  Put16(&request[12], settings.media, kBigEndian);
  Put16(&request[14], 0xFFFF, kBigEndian);
  // Must stay the last step: it sums bytes 0 to 58, and a field changed afterwards would no longer
  // match it.
  request[kRemoteWriteRequestSize - 1] = ByteSum({request.data(), kRemoteWriteRequestSize - 1});
  return request;
}

std::array<uint8_t, kRemoteReadRequestSize> BuildRemoteReadRequest() {
  std::array<uint8_t, kRemoteReadRequestSize> request{};
  request[0] = kRemoteEnq;
  request[1] = kRemoteReadCommand;
  Put16(&request[2], static_cast<uint16_t>(kRemoteReadRequestSize), kBigEndian);
  request[kRemoteReadRequestSize - 1] = ByteSum({request.data(), kRemoteReadRequestSize - 1});
  return request;
}

RemoteSettings ParseRemoteReadAnswer(const uint8_t* answer, size_t count) {
  RemoteSettings settings;
  // A short answer yields the default settings rather than an error. RemoteRead does not meet this
  // case, as it passes the full 64 bytes.
  if (count < 18) return settings;
  // Each value sits four bytes further on than in the write request: this one is at 4 there and at
  // 8 here.
  settings.selfStation = Get16(answer + 8, kBigEndian);
  settings.motherStation = Get16(answer + 10, kBigEndian);
  settings.txInterval = Get16(answer + 12, kBigEndian);
  settings.emergency = Get16(answer + 14, kBigEndian);
  settings.media = Get16(answer + 16, kBigEndian);
  return settings;
}

RemoteFieldCheck CheckRemoteFields(const RemoteFields& fields) {
  RemoteFieldCheck check;
  const auto self = ParseInRange(fields.selfStation, 63);
  if (!self) {
    check.refused = RemoteField::SelfStation;
    check.message = EditError(kSelfStationText);
    return check;
  }
  const auto mother = ParseInRange(fields.motherStation, 63);
  if (!mother) {
    check.refused = RemoteField::MotherStation;
    check.message = EditError(kMotherStationText);
    return check;
  }
  // A number outside 16 bits would go out as 0: refused like any bad interval.
  const auto interval = ParseInRange(fields.txInterval, 0xFFFF);
  if (!interval) {
    check.refused = RemoteField::TxInterval;
    check.message = EditError(kTxIntervalText);
    return check;
  }
  // Reached only when all three texts passed; after a refusal the settings keep their defaults and
  // are not meant to be sent.
  check.settings.selfStation = *self;
  check.settings.motherStation = *mother;
  check.settings.txInterval = *interval;
  // A code outside the lists, as the module gave it, goes back unchanged.
  check.settings.emergency = static_cast<uint16_t>(std::clamp(fields.emergency, 0, 0xFFFF));
  // Clamping before the cast keeps a large code from wrapping: 70000 becomes 65535, not 4464.
  check.settings.media = static_cast<uint16_t>(std::clamp(fields.media, 0, 0xFFFF));
  return check;
}

std::string RemoteDevice(const CpuConnection& cpu) {
  if (cpu.portIndex < 0 || cpu.portIndex >= kComPortCount) return {};
  return cpu.Device();
}

LinkFault OpenRemotePort(Port& port, const std::string& device, const CpuConnection& cpu) {
  // The CPU link holding the same device makes this a second open of it.
  const bool heldByCpuLink =
      cpu.IsOpen() && CanonicalPortName(cpu.port->Device()) == CanonicalPortName(device);
  const LineSettings settings{kRemoteBaudRate};
  // Open is not called for an empty name or a device the CPU link holds. Both get an Unavailable
  // error with no reason, and the tests further down pick the text for each.
  const PortError opening = !device.empty() && !heldByCpuLink
                                ? port.Open(device, settings)
                                : PortError{PortError::Kind::Unavailable, {}};
  const bool opened = !opening.Failed();
  const std::string& error = opening.reason;
  if (cpu.trace && !device.empty()) {
    cpu.trace->Note(PortOpenedNote(device, settings,
                                   opened          ? ""
                                   : heldByCpuLink ? "in use by the CPU link"
                                   : error.empty() ? "failed"
                                                   : error));
  }
  if (!opened) {
    port.Close();
    // Tested ahead of the other causes because it has its own fault kind, which also records
    // whether the device is a network one.
    if (opening.kind == PortError::Kind::SettingsRefused) {
      LinkFault fault = Fault(FaultKind::PortSettingsRefused, LinkStep::Remote, error);
      fault.network = IsNetworkDevice(device);
      return fault;
    }
    if (device.empty()) return RemoteOpenFailure(Tr("no device is bound to this COM port"));
    if (heldByCpuLink)
      return RemoteOpenFailure(
          Fill(Translate("Remote",
                         "%1: the CPU link holds it open; disconnect first (Online / Disconnect)"),
               {device}));
    return RemoteOpenFailure(error.empty() ? device : error);
  }
  // Stale bytes must not be taken for the answer to this request.
  if (!port.DiscardOutput() || !port.DiscardInput()) {
    // The opening was already noted, and Exchange returns on a fault without a note of its own, so
    // the closing is noted here.
    if (cpu.trace) cpu.trace->Note(PortClosedNote(device));
    port.Close();
    return Fault(FaultKind::PortSystemError, LinkStep::Remote);
  }
  return NoFault();
}

LinkFault RemoteOpenFailure(const std::string& reason) {
  return Fault(FaultKind::PortUnavailable, LinkStep::Remote, reason);
}

RemoteWait ReadWithTimeout(Port& port, Clock& clock, uint8_t* buffer, size_t n, uint32_t timeoutMs,
                           size_t* received) {
  // Unsigned subtraction keeps the elapsed time right when the clock wraps: from 0xFFFFFFF0 to
  // 0x10 is 32 ms.
  const uint32_t start = clock.NowMs();
  size_t got = 0;
  const auto done = [&](RemoteWait result) {
    if (received) *received = got;
    return result;
  };
  for (;;) {
    // Taking what has arrived keeps the queue empty, so the wait below blocks.
    got += port.Read(buffer + got, n - got);
    // Checked before the time, so an answer that is complete by now counts even if the limit has
    // just passed.
    if (got >= n) return done(RemoteWait::Answered);
    const uint32_t elapsed = clock.NowMs() - start;
    if (elapsed > timeoutMs) return done(RemoteWait::TimedOut);
    // A device that went away ends every wait at once: no answer will come.
    if (!port.IsOpen()) return done(port.Gone() ? RemoteWait::DeviceGone : RemoteWait::TimedOut);
    // The return above guarantees elapsed <= timeoutMs, so the wait is at least 1 ms. The extra 1
    // carries it past the limit: after 1000 of 3000 ms it waits up to 2001.
    port.WaitForBytes(static_cast<int>(timeoutMs - elapsed + 1));
  }
}

LinkFault CheckRemoteAnswer(const uint8_t* answer, size_t count) {
  // The count test comes first, as it keeps the reads of answer[4] and answer[count - 1] within
  // the buffer.
  if (count < 5 || answer[0] != kRemoteAck)
    return Fault(FaultKind::UnknownAnswer, LinkStep::Remote);
  // Checked before the error code, so a byte damaged on the way is not reported as the module's
  // refusal.
  if (answer[count - 1] != ByteSum({answer, count - 1}))
    return Fault(FaultKind::DamagedAnswer, LinkStep::Remote);
  if (answer[4] != 0) {
    LinkFault fault = Fault(FaultKind::Nak, LinkStep::Remote);
    fault.code = answer[4];
    return fault;
  }
  return NoFault();
}

LinkFault RemoteWrite(RemoteLink& link, const RemoteSettings& settings) {
  const auto request = BuildRemoteWriteRequest(settings);
  std::array<uint8_t, kRemoteWriteAnswerSize> answer{};
  LinkFault fault = Exchange(link, request.data(), request.size(), answer.data(), answer.size());
  // Only success is announced here, since Exchange has already told a fault; the returned fault
  // need not be told again.
  if (!fault.Failed()) link.events.Noticed(LinkNotice::RemoteWritten);
  return fault;
}

RemoteReadResult RemoteRead(RemoteLink& link,
                            const std::function<void(const RemoteSettings&)>& show) {
  const auto request = BuildRemoteReadRequest();
  std::array<uint8_t, kRemoteReadAnswerSize> answer{};
  RemoteReadResult result{
      Exchange(link, request.data(), request.size(), answer.data(), answer.size()), {}};
  // On a fault the settings stay empty and show is not called, so the values on display are left
  // as they were.
  if (result.fault.Failed()) return result;
  result.settings = ParseRemoteReadAnswer(answer.data(), answer.size());
  if (show) show(*result.settings);
  link.events.Noticed(LinkNotice::RemoteRead);
  return result;
}

}  // namespace kora
