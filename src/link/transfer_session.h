// The one operation on the CPU line at a time. A Write or a Read runs through
// here; Connect, Disconnect and the remote-setting exchanges claim the line
// through here too. Windows only watch it: while it runs, nothing else starts,
// and the only request it takes is a cancel, acted on between blocks.
#pragma once

#include <string>
#include <vector>

#include "link/link_fault.h"
#include "link/transfer.h"

namespace kora {

enum class LineState { Idle, Running, Cancelling };
enum class LineWork { None, Connect, Disconnect, Write, Read, Compare, RemoteSetting };

// How a Write or a Read ended; its faults were told on the way.
enum class TransferOutcome { Done, Failed, Cancelled, Refused };

// How a Write, a verified Write or a compare ended, and what the compare found.
struct [[nodiscard]] LineOutcome {
  TransferOutcome outcome = TransferOutcome::Refused;
  std::vector<Difference> differences;
  // A write that ended part way: what the module may hold now.
  std::string leftBehind = {};
  bool Done() const { return outcome == TransferOutcome::Done; }
  // Done, and a compare, if any, found the module the same.
  bool Same() const { return Done() && differences.empty(); }
};

class LineObserver {
 public:
  virtual ~LineObserver() = default;
  virtual void StateChanged(LineState state, LineWork work) {
    (void)state;
    (void)work;
  }
  // A block transfer starts: "Sending" or "Receiving".
  virtual void BlocksBegin(bool receiving) { (void)receiving; }
  virtual void BlocksProgress(int percent) { (void)percent; }
  virtual void BlocksEnd() {}
  // The point between blocks where pending input is delivered; what it
  // delivers may ask to cancel and nothing more.
  virtual void BetweenBlocks() {}
  // After the line is idle again: what a write that ended part way left in
  // the module.
  virtual void LeftBehind(const std::string& text) { (void)text; }
};

class TransferSession {
 public:
  TransferSession() = default;
  TransferSession(const TransferSession&) = delete;
  TransferSession& operator=(const TransferSession&) = delete;

  LineState State() const { return state_; }
  LineWork Work() const { return work_; }
  bool Busy() const { return state_ != LineState::Idle; }
  // The work that takes a cancel request: the block transfers.
  static bool Cancellable(LineWork work) {
    return work == LineWork::Write || work == LineWork::Read || work == LineWork::Compare;
  }
  bool Cancellable() const { return Cancellable(work_); }

  // Holds the line for an exchange that does not run through Write or Read.
  class Claim {
   public:
    Claim(Claim&& other) noexcept : session_(other.session_) { other.session_ = nullptr; }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    Claim& operator=(Claim&&) = delete;
    ~Claim() {
      if (session_) session_->Finish();
    }
    explicit operator bool() const { return session_ != nullptr; }

   private:
    friend class TransferSession;
    explicit Claim(TransferSession* session) : session_(session) {}
    TransferSession* session_;
  };
  // An empty claim when another operation runs.
  [[nodiscard]] Claim Start(LineWork work);

  // The Write and Read buttons; Refused, with nothing sent, while another
  // operation runs.
  // A Write verifies when chosen.verify says so.
  LineOutcome Write(const TransferJob& job, const TransferTarget& chosen, LinkEvents& events);
  [[nodiscard]] TransferOutcome Read(const TransferJob& job, const TransferTarget& chosen,
                                     LinkEvents& events, OtherLayout other = OtherLayout::Refuse);
  // Compare with the module: reads as Read does, into memory only.
  LineOutcome Compare(const TransferJob& job, const TransferTarget& chosen, LinkEvents& events,
                      OtherLayout other = OtherLayout::Refuse);
  // Why the last Write, Read or Compare that ran did not go through; none
  // when it did.
  const LinkFault& LastFault() const { return lastFault_; }

  // The running Write or Read sends the abort request at the next block and
  // ends; nothing otherwise.
  void RequestCancel();
  // As RequestCancel, and the windows close once the transfer has ended.
  void RequestCancelAndClose();
  bool CloseRequested() const { return closeRequested_; }
  // True once, after RequestCancelAndClose.
  bool TakeCloseRequest();

  void AddObserver(LineObserver* observer);
  void RemoveObserver(LineObserver* observer);

 private:
  // What the block loops see of this session.
  class Watcher : public TransferWatcher {
   public:
    explicit Watcher(TransferSession& session) : session_(session) {}
    void Begin(bool receiving) override;
    bool CancelRequested() override;
    bool StopRequested() const override;
    void Progress(int percent) override;
    void End() override;

   private:
    TransferSession& session_;
  };

  bool TryStart(LineWork work);
  TransferOutcome Ended(bool done) const;
  void Finish();
  void SetState(LineState state);
  template <typename Call>
  void Notify(Call call);

  LineState state_ = LineState::Idle;
  LineWork work_ = LineWork::None;
  bool closeRequested_ = false;
  LinkFault lastFault_;
  std::vector<LineObserver*> observers_;
};

}  // namespace kora
