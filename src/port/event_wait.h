// The editor's way of waiting on the line: an event loop that ends after at
// most ms, or when a signal that wake() connects to it arrives. Paints and
// timers go on meanwhile; clicks and keys wait for the point between blocks,
// unless flags let them through (to a modal prompt of the wait's own).
#pragma once

#include <QEventLoop>
#include <QTimer>

namespace kora {

template <typename Wake>
void WaitInEventLoop(int ms, Wake wake,
                     QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  wake(loop);
  timer.start(ms);
  loop.exec(flags);
}

}  // namespace kora
