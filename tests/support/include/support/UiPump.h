#pragma once

#include <QPoint>
#include <Qt>
#include <functional>

class QWidget;

namespace support {

// Runs Qt's loop (and so the bound message queue) until done() or ms; false on time-out.
bool PumpUntil(const std::function<bool()>& done, int ms);
// Runs Qt's loop until every message posted to the GUI thread so far has been handled (a
// marker posted behind them has come through), then lets Qt handle the events they left;
// false when the marker did not come within ms. What posted messages would do (or must not
// do) has then happened. GUI thread.
bool PumpPosted(int ms = 5000);

// Delivers a mouse move to the widget at a local point, with buttons held, as the window
// system sends it. (Moves made by placing the cursor arrive only when it really moves.)
void SendMove(QWidget* widget, QPoint local, Qt::MouseButtons buttons = Qt::NoButton);

}  // namespace support
