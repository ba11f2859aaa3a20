// What went wrong on the CPU line, as a value: the link never shows a
// message. The windows and kora's printers turn a fault into the words the
// user knows with LinkFaultMessage, and decide what failed from its kind and
// step alone.
#pragma once

#include <optional>
#include <string>

#include "link/cpu_connection.h"
#include "model/message.h"
#include "model/model.h"

namespace kora {

enum class FaultKind {
  None,
  PortUnavailable,      // the device did not open (missing, held, refused)
  PortSettingsRefused,  // it opened but took no line settings
  PortSystemError,      // its queues could not be emptied
  NoResponse,           // no answer within the time limit, or the device went away
  AckLetter,            // a positive answer without the request's letter
  AckCheck,             // a positive answer whose check is wrong
  AckEot,               // a positive answer without its EOT
  Nak,                  // a negative answer, with its code
  NakEot,               // a negative answer of another code without its EOT
  UnknownResponse,      // an answer that is neither positive nor negative
  UnknownAnswer,        // a read answer that does not fit the read
  DamagedAnswer,        // a read answer whose count or check is wrong
  InvalidBlock,         // the module holds no block of the kind that loads
  NotLoaded,            // the block did not load into the project
  OtherLayout,          // the module holds the other layout, and that was refused
  NotBuilt,             // the project's blocks could not be built
  NotClosed,            // the port stays open after the disconnect
  Cancelled,            // the user stopped it: nothing to say
};

// The step of a session a fault happened in; Remote: the remote-setting
// exchange, which has words of its own.
enum class LinkStep { Open, SelectCpu, Connect, Stop, Write, Read, Disconnect, Remote };

struct [[nodiscard]] LinkFault {
  FaultKind kind = FaultKind::None;
  LinkStep step = LinkStep::Open;
  // The system's reason, the time-out's second line, or what is wrong with
  // the module's block.
  std::string detail = {};
  int code = 0;                         // Nak: the module's error code
  char letter = 0;                      // AckLetter: the request's letter, 'y' or 'z'
  bool basic = false;                   // InvalidBlock: of the basic parameters, else the frames
  bool network = false;                 // PortSettingsRefused: by a device server, which says why
  bool acknowledged = false;            // NotClosed: the module took the disconnect
  std::optional<Message> refusal = {};  // NotLoaded, NotBuilt: the model's own words
  LinkType module = LinkType::Kora;     // OtherLayout: what the module holds
  LinkType editor = LinkType::Kora;     // and what the project is set to

  bool Failed() const { return kind != FaultKind::None; }
  // The module answered, but what it holds does not load (never written, a
  // damaged block, the other layout), or the project gave nothing to write.
  bool Unloadable() const {
    return kind == FaultKind::InvalidBlock || kind == FaultKind::NotLoaded ||
           kind == FaultKind::OtherLayout || kind == FaultKind::NotBuilt;
  }
  bool operator==(const LinkFault&) const = default;
};

// A fault of a kind at a step.
LinkFault Fault(FaultKind kind, LinkStep step, std::string detail = {});
// The step's own success: no fault.
inline LinkFault NoFault() {
  return {};
}

// The words of a fault as the user knows them; none for a cancel.
std::optional<Message> LinkFaultMessage(const LinkFault& fault);

// The texts of steps that went through, which kora prints as notes.
extern const char kConnectedText[];  // "Connection is completed."
extern const char kCompletedText[];  // "Completed."
extern const char kVerifiedText[];   // "Completed. Verified."
extern const char kRemoteWrittenText[];
extern const char kRemoteReadText[];

// What a step that went through says.
enum class LinkNotice {
  Connected,      // "Connection is completed."
  BasicWritten,   // "Completed."
  FramesWritten,  // "Completed."
  BasicVerified,  // "Completed. Verified."
  FramesVerified,
  BasicRead,  // "Completed."
  FramesRead,
  RemoteWritten,  // the remote settings were written
  RemoteRead,     // and read
};
Message LinkNoticeMessage(LinkNotice notice);

// What a Write or a Read asks before it starts.
struct TransferQuestion {
  bool write = true;
  TransferOption option = TransferOption::All;
  int slot = 0;
  bool alternate = false;  // a write of frames to the alternate area
};
Message TransferQuestionMessage(const TransferQuestion& question);
// The module holds the other layout: whether the project switches to it.
Message SwitchLayoutQuestion(LinkType module, LinkType editor);
// "The module holds a KORAX configuration; the editor is set to KORA."
std::string OtherLayoutText(LinkType module, LinkType editor);

// Whoever runs the line hears of its steps as they happen, so that a fault
// is told while its transfer is still on the screen, and answers the
// questions a transfer asks. The link hands over values only.
class LinkEvents {
 public:
  virtual ~LinkEvents() = default;
  virtual void Faulted(const LinkFault& fault) = 0;
  virtual void Noticed(LinkNotice notice) = 0;
  // False declines: the transfer ends there, sending nothing.
  virtual bool Confirm(const TransferQuestion& question) = 0;
  virtual bool SwitchLayout(LinkType module, LinkType editor) = 0;
};

// Tells a fault, if any, and hands it on.
inline LinkFault Told(LinkEvents& events, LinkFault fault) {
  if (fault.Failed()) events.Faulted(fault);
  return fault;
}

}  // namespace kora
