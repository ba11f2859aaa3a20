/*
 * Lets one operation at a time hold the line and tells the observers how it goes. A Claim moves
 * the state from Idle to Running and, when destroyed, back to Idle. Write, Read and Compare run
 * the transfer under such a claim with a Watcher, which passes block events to the observers and
 * reports a cancel once the state is Cancelling.
 */
#include "link/transfer_session.h"

#include <algorithm>

namespace kora {

template <typename Call>
void TransferSession::Notify(Call call) {
  // An observer may come or go while it is told.
  const std::vector<LineObserver*> observers = observers_;
  for (LineObserver* observer : observers) {
    // The copy may hold an observer that has just gone: if A removes B while it is told, B is
    // skipped here without being touched. One added meanwhile is told from the next event on.
    if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
      call(*observer);
  }
}

void TransferSession::AddObserver(LineObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void TransferSession::RemoveObserver(LineObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TransferSession::SetState(LineState state) {
  state_ = state;
  const LineWork work = work_;
  Notify([state, work](LineObserver& o) { o.StateChanged(state, work); });
}

bool TransferSession::TryStart(LineWork work) {
  if (Busy()) return false;
  // Set before SetState, which passes work_ to the observers.
  work_ = work;
  closeRequested_ = false;
  SetState(LineState::Running);
  return true;
}

void TransferSession::Finish() {
  // Idle is announced while work_ still names the work, so observers learn what has ended.
  SetState(LineState::Idle);
  work_ = LineWork::None;
}

TransferSession::Claim TransferSession::Start(LineWork work) {
  return Claim(TryStart(work) ? this : nullptr);
}

// Needs the claim still held, since Finish resets the state to Idle. Success wins over a cancel:
// one asked too late to stop the transfer still gives Done.
TransferOutcome TransferSession::Ended(bool done) const {
  if (done) return TransferOutcome::Done;
  return state_ == LineState::Cancelling ? TransferOutcome::Cancelled : TransferOutcome::Failed;
}

LineOutcome TransferSession::Write(const TransferJob& job, const TransferTarget& chosen,
                                   LinkEvents& events) {
  LineOutcome outcome;
  {
    const Claim claim = Start(LineWork::Write);
    if (!claim) return {};
    Watcher watcher(*this);
    CompareResult result = WriteToModule(job, chosen, events, watcher);
    lastFault_ = result.fault;
    outcome = {Ended(result.ok), std::move(result.differences), std::move(result.leftBehind)};
  }
  // The inner block has released the claim by now, so observers hear this with the line idle.
  if (!outcome.leftBehind.empty()) {
    Notify([&outcome](LineObserver& o) { o.LeftBehind(outcome.leftBehind); });
  }
  return outcome;
}

TransferOutcome TransferSession::Read(const TransferJob& job, const TransferTarget& chosen,
                                      LinkEvents& events, OtherLayout other) {
  const Claim claim = Start(LineWork::Read);
  if (!claim) return TransferOutcome::Refused;
  Watcher watcher(*this);
  lastFault_ = ReadFromModule(job, chosen, events, watcher, other);
  return Ended(!lastFault_.Failed());
}

LineOutcome TransferSession::Compare(const TransferJob& job, const TransferTarget& chosen,
                                     LinkEvents& events, OtherLayout other) {
  const Claim claim = Start(LineWork::Compare);
  if (!claim) return {};
  Watcher watcher(*this);
  CompareResult result = CompareWithModule(job, chosen, events, watcher, other);
  lastFault_ = result.fault;
  return {Ended(result.ok), std::move(result.differences)};
}

void TransferSession::RequestCancel() {
  if (state_ != LineState::Running || !Cancellable()) return;
  SetState(LineState::Cancelling);
}

void TransferSession::RequestCancelAndClose() {
  if (!Cancellable()) return;
  // Set even when a cancel is already under way, where RequestCancel does nothing more.
  closeRequested_ = true;
  RequestCancel();
}

bool TransferSession::TakeCloseRequest() {
  // While the line is busy the request is kept for a later call.
  if (Busy() || !closeRequested_) return false;
  closeRequested_ = false;
  return true;
}

void TransferSession::Watcher::Begin(bool receiving) {
  session_.Notify([receiving](LineObserver& o) { o.BlocksBegin(receiving); });
}

bool TransferSession::Watcher::CancelRequested() {
  // Comes before the state is read, because input delivered here may call RequestCancel and so
  // stop the transfer at this very block.
  session_.Notify([](LineObserver& o) { o.BetweenBlocks(); });
  return session_.state_ == LineState::Cancelling;
}

bool TransferSession::Watcher::StopRequested() const {
  return session_.state_ == LineState::Cancelling;
}

void TransferSession::Watcher::Progress(int percent) {
  session_.Notify([percent](LineObserver& o) { o.BlocksProgress(percent); });
}

void TransferSession::Watcher::End() {
  session_.Notify([](LineObserver& o) { o.BlocksEnd(); });
}

}  // namespace kora
