#include "support/UiPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

namespace support {

bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!done()) QThread::msleep(1);
  }
  return true;
}

void PumpFor(int ms) { PumpUntil([] { return false; }, ms); }

void SendMove(QWidget* widget, QPoint local, Qt::MouseButtons buttons) {
  QMouseEvent move(QEvent::MouseMove, QPointF(local), widget->mapToGlobal(QPointF(local)), Qt::NoButton, buttons,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
}

}  // namespace support
