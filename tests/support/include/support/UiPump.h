#pragma once

#include <QPoint>
#include <Qt>
#include <functional>

class QWidget;

namespace support {

// Runs Qt's loop (and so the bound message queue) until done() or ms; false on time-out.
bool PumpUntil(const std::function<bool()>& done, int ms);
// Runs Qt's loop for a while, for things that must not happen.
void PumpFor(int ms);

// Delivers a mouse move to the widget at a local point, with buttons held, as the window
// system sends it. (Moves made by placing the cursor arrive only when it really moves.)
void SendMove(QWidget* widget, QPoint local, Qt::MouseButtons buttons = Qt::NoButton);

}  // namespace support
