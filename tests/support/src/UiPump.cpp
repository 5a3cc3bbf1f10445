/*
 * Drives the Qt event loop by hand from a test: until a condition holds, until a message posted
 * now has come through, or to deliver one mouse move.
 */
#include "support/UiPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/MessageBinding.h"
#include "support/WaitScale.h"

namespace support {

bool PumpUntil(const std::function<bool()>& done, int ms) {
  plat::ui::WakeEventLoop();  // a pump nested in a queued event's delivery sees what queued behind it
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    // The condition is tested ahead of the time, so an already true one succeeds even with ms 0.
    if (timer.elapsed() > static_cast<qint64>(ms) * WaitScale()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!done()) QThread::msleep(1);
  }
  return true;
}

bool PumpPosted(int ms) {
  bool arrived = false;
  const plat::HWND marker = plat::CreateWindow(L"support.pump.marker", L"", nullptr,
                                               [&](plat::HWND, plat::UINT m, plat::WPARAM, plat::LPARAM) -> plat::LRESULT {
                                                 if (m == plat::WM_NULL) arrived = true;
                                                 return 0;
                                               });
  // A failed post skips the pump, which would otherwise wait out its full time.
  const bool done = plat::PostMessage(marker, plat::WM_NULL, 0, 0) && PumpUntil([&] { return arrived; }, ms);
  // The handler refers to arrived, so the window must go before this function returns.
  plat::DestroyWindow(marker);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return done;
}

void SendMove(QWidget* widget, QPoint local, Qt::MouseButtons buttons) {
  QMouseEvent move(QEvent::MouseMove, QPointF(local), widget->mapToGlobal(QPointF(local)), Qt::NoButton, buttons,
                   Qt::NoModifier);
  // sendEvent delivers before returning, so the event can live on the stack.
  QCoreApplication::sendEvent(widget, &move);
}

}  // namespace support
