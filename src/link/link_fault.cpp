#include "link/link_fault.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>

#include "link/exchange.h"
#include "model/i18n.h"

namespace kora {

const char kConnectedText[] = QT_TRANSLATE_NOOP("Link", "Connection is completed.");
const char kCompletedText[] = QT_TRANSLATE_NOOP("Link", "Completed.");
const char kVerifiedText[] = QT_TRANSLATE_NOOP("Link", "Completed. Verified.");
const char kRemoteWrittenText[] = QT_TRANSLATE_NOOP("Remote", "리모트 설정 쓰기를 완료하였습니다.");
const char kRemoteReadText[] = QT_TRANSLATE_NOOP("Remote", "리모트 설정 읽기를 완료하였습니다.");

namespace {

const char kAckTitle[] = QT_TRANSLATE_NOOP("Link", "Response ACK");
const char kNakTitle[] = QT_TRANSLATE_NOOP("Link", "Response NAK");

Message Info(const char* title, const char* text) {
  return {MessageIcon::Information, Translate("Link", title), Translate("Link", text)};
}

// "occured" (and the blanks before the "!!" and at the end) are the texts' own
// spelling, which users and scripts know: kept on purpose.
const char* NakText(int code) {
  switch (code) {
    case 1:
      return QT_TRANSLATE_NOOP("Link", "Error Message 0x01 occured ");
    case 2:
      return QT_TRANSLATE_NOOP("Link", "Error Message 0x02 occured ");
    case 3:
      return QT_TRANSLATE_NOOP("Link", "Error Message 0x03 occured ");
    default:
      return QT_TRANSLATE_NOOP("Link", "NAK occured !!");
  }
}

// A module's block that does not load is the module's, not a file's: the
// message says what is wrong with it.
Message InvalidModuleBlock(bool basic, const std::string& problem) {
  const char* text =
      basic ? QT_TRANSLATE_NOOP("Transfer", "The module holds no valid basic parameters: %1")
            : QT_TRANSLATE_NOOP("Transfer", "The module holds no valid frame configuration: %1");
  return ProgramError(QCoreApplication::translate("Transfer", text)
                          .arg(QString::fromStdString(problem))
                          .toStdString());
}

Message PortFault(const std::string& text, const std::string& detail) {
  return {MessageIcon::Warning, Translate("Link", kCommunicationErrorTitle),
          detail.empty() ? text : text + "\n" + detail};
}

// The remote setting's own words, in the module's language.
const char kRemoteCommErrorTitle[] = QT_TRANSLATE_NOOP("Remote", "통신 에러");

Message RemoteInfo(const char* title, std::string text) {
  return {MessageIcon::Information, Translate("Remote", title), std::move(text), false};
}

// The port's messages come without an owner window.
Message RemoteCommError(const char* text, const std::string& detail) {
  std::string shown = Translate("Remote", text);
  if (!detail.empty()) shown += "\n" + detail;
  return {MessageIcon::Warning, Translate("Remote", kRemoteCommErrorTitle), shown, true};
}

std::optional<Message> RemoteFaultMessage(const LinkFault& fault) {
  switch (fault.kind) {
    case FaultKind::PortUnavailable:
      return RemoteCommError(QT_TRANSLATE_NOOP("Remote", "통신 포트 열기 실패"), fault.detail);
    case FaultKind::PortSettingsRefused:
      // A device server says why it refused the line settings.
      return RemoteCommError(QT_TRANSLATE_NOOP("Remote", "SET COMM STATE 실패"),
                             fault.network ? fault.detail : std::string());
    case FaultKind::PortSystemError:
      return RemoteCommError(QT_TRANSLATE_NOOP("Remote", "통신 버퍼 비우기 실패"), {});
    case FaultKind::NoResponse: {
      std::string text =
          Translate("Remote", QT_TRANSLATE_NOOP("Remote", "시간내 응답이 없습니다."));
      if (!fault.detail.empty()) text += "\n" + fault.detail;
      return Message{MessageIcon::Information, Translate("Link", kNoResponseTitle), text, false};
    }
    case FaultKind::UnknownAnswer:
      return RemoteInfo(kRemoteCommErrorTitle,
                        Translate("Remote", QT_TRANSLATE_NOOP("Remote", "손상된 데이타입니다!")));
    case FaultKind::DamagedAnswer:
      return RemoteInfo(kRemoteCommErrorTitle,
                        Translate("Remote", QT_TRANSLATE_NOOP("Remote", "BCC is incorrect. ")));
    case FaultKind::Nak: {
      char code[8];
      std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(fault.code & 0xFF));
      return RemoteInfo(QT_TRANSLATE_NOOP("Remote", "Response NAK"),
                        Fill(Translate("Remote", "Error Code 0x%1가 수신 되었습니다."), {code}));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

LinkFault Fault(FaultKind kind, LinkStep step, std::string detail) {
  LinkFault fault;
  fault.kind = kind;
  fault.step = step;
  fault.detail = std::move(detail);
  return fault;
}

std::string OtherLayoutText(LinkType module, LinkType editor) {
  return Fill(Translate("Link", "The module holds a %1 configuration; the editor is set to %2."),
              {LinkTypeName(module), LinkTypeName(editor)});
}

std::optional<Message> LinkFaultMessage(const LinkFault& fault) {
  if (fault.step == LinkStep::Remote) return RemoteFaultMessage(fault);
  switch (fault.kind) {
    case FaultKind::None:
    case FaultKind::Cancelled:
      return std::nullopt;
    case FaultKind::PortUnavailable:
      return PortFault(Translate("Link", "Can't open port"), fault.detail);
    case FaultKind::PortSettingsRefused:
      // A device server says why, naming host and port.
      return PortFault(Translate("Link", "SET COMM STATE Error"),
                       fault.network ? fault.detail : std::string());
    case FaultKind::PortSystemError:
      return PortFault(Translate("Link", "System Error"), {});
    case FaultKind::NoResponse: {
      // The stop exchange words its time-out without the full stop.
      std::string text = Translate("Link", fault.step == LinkStep::Stop
                                               ? QT_TRANSLATE_NOOP("Link", "Time Out Error")
                                               : kTimeOutText);
      if (!fault.detail.empty()) text += "\n" + fault.detail;
      return Message{MessageIcon::Information, Translate("Link", kNoResponseTitle), text};
    }
    case FaultKind::AckLetter:
      return Info(kAckTitle, fault.letter == 'y'
                                 ? QT_TRANSLATE_NOOP("Link", "'Y(y)': no response!!")
                                 : QT_TRANSLATE_NOOP("Link", "'Z(z)': no response!!"));
    case FaultKind::AckCheck:
      return Info(kAckTitle, QT_TRANSLATE_NOOP("Link", "BCC isn't coincident!!"));
    case FaultKind::AckEot:
      return Info(kAckTitle, QT_TRANSLATE_NOOP("Link", "EOT : No response!!"));
    case FaultKind::Nak:
      return Info(kNakTitle, NakText(fault.code));
    case FaultKind::NakEot:
      return Info(kNakTitle, QT_TRANSLATE_NOOP("Link", "EOT : No response !!"));
    case FaultKind::UnknownResponse:
      return Info(QT_TRANSLATE_NOOP("Link", "Response Error"),
                  QT_TRANSLATE_NOOP("Link", "Unknown Response !!"));
    case FaultKind::UnknownAnswer:
      return Info(kCommunicationErrorTitle, QT_TRANSLATE_NOOP("Link", "Unknown Response"));
    case FaultKind::DamagedAnswer:
      return Info(kCommunicationErrorTitle, QT_TRANSLATE_NOOP("Link", "BCC is incorrect. "));
    case FaultKind::InvalidBlock:
      return InvalidModuleBlock(fault.basic, fault.detail);
    case FaultKind::NotLoaded:
    case FaultKind::NotBuilt:
      return fault.refusal;
    case FaultKind::OtherLayout:
      return Message{MessageIcon::Warning, kProgramTitle,
                     OtherLayoutText(fault.module, fault.editor)};
    case FaultKind::NotClosed:
      if (fault.acknowledged)
        return Message{MessageIcon::Information, Translate("Link", "Disconnect"),
                       Translate("Link", "Disconnection is completed.")};
      // "Disconnct" is the title's own spelling: kept on purpose.
      return Message{MessageIcon::Warning, Translate("Link", "Disconnct"),
                     Translate("Link", "Disconnection is not completed.")};
  }
  return std::nullopt;
}

Message LinkNoticeMessage(LinkNotice notice) {
  const char* const basicTitle = QT_TRANSLATE_NOOP("Link", "Transfer Basic Parameters");
  const char* const framesTitle = QT_TRANSLATE_NOOP("Link", "Transfer Frame Data");
  switch (notice) {
    case LinkNotice::Connected:
      return {MessageIcon::Information, Translate("Link", "Connect"),
              Translate("Link", kConnectedText)};
    case LinkNotice::BasicWritten:
      return Info(basicTitle, kCompletedText);
    case LinkNotice::FramesWritten:
      return Info(framesTitle, kCompletedText);
    case LinkNotice::BasicVerified:
      return Info(basicTitle, kVerifiedText);
    case LinkNotice::FramesVerified:
      return Info(framesTitle, kVerifiedText);
    case LinkNotice::BasicRead:
      return Info(QT_TRANSLATE_NOOP("Link", "Receive Basic Parameters"), kCompletedText);
    case LinkNotice::FramesRead:
      return Info(QT_TRANSLATE_NOOP("Link", "Receive Frame Data"), kCompletedText);
    case LinkNotice::RemoteWritten:
      return RemoteInfo(QT_TRANSLATE_NOOP("Remote", "쓰기 완료"),
                        Translate("Remote", kRemoteWrittenText));
    case LinkNotice::RemoteRead:
      return RemoteInfo(QT_TRANSLATE_NOOP("Remote", "읽기 완료"),
                        Translate("Remote", kRemoteReadText));
  }
  return {};
}

Message TransferQuestionMessage(const TransferQuestion& q) {
  const TransferOption option = q.option;
  if (!q.write) {
    const char* text = option == TransferOption::Basic
                           ? QT_TRANSLATE_NOOP("Link", "Read basic parameters?")
                       : option == TransferOption::Frames
                           ? QT_TRANSLATE_NOOP("Link", "Read frame data?")
                           : QT_TRANSLATE_NOOP("Link", "Read basic parameters and frame data?");
    return {MessageIcon::Question, Translate("Link", "Read"), Translate("Link", text)};
  }
  const char* text = option == TransferOption::Basic
                         ? QT_TRANSLATE_NOOP("Link", "Write basic parameters?")
                     : option == TransferOption::Frames
                         ? QT_TRANSLATE_NOOP("Link", "Write frame data?")
                         : QT_TRANSLATE_NOOP("Link", "Write basic parameters and frame data?");
  // Where it goes, under the question: a slot holds two frame areas.
  const char* where = option == TransferOption::Basic ? QT_TRANSLATE_NOOP("Transfer", "Slot %1.")
                      : q.alternate ? QT_TRANSLATE_NOOP("Transfer", "Slot %1, alternate area.")
                                    : QT_TRANSLATE_NOOP("Transfer", "Slot %1, primary area.");
  return {MessageIcon::Question, Translate("Link", "Write"), Translate("Link", text), false,
          QCoreApplication::translate("Transfer", where).arg(q.slot).toStdString()};
}

Message SwitchLayoutQuestion(LinkType module, LinkType editor) {
  return {MessageIcon::Question, kProgramTitle,
          OtherLayoutText(module, editor) + "\n\n" +
              Fill(Translate("Link", "Switch the link type to %1?"), {LinkTypeName(module)})};
}

}  // namespace kora
