#include "WidgetRelease.h"

#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

namespace plat::ui {

namespace {

// Per thread, as the application dispatches the events of other threads' objects too;
// only the GUI thread's widgets ever wait.
thread_local int depth = 0;  // nested event dispatches
thread_local std::vector<QPointer<QWidget>> waiting;

}  // namespace

void WidgetRelease::Release(QWidget* widget) {
  if (depth > 0) {
    waiting.emplace_back(widget);
    return;
  }
  widget->deleteLater();
}

WidgetRelease::Dispatch::Dispatch() { ++depth; }

WidgetRelease::Dispatch::~Dispatch() {
  if (--depth != 0) return;
  for (const QPointer<QWidget>& widget : std::exchange(waiting, {})) {
    if (widget) widget->deleteLater();
  }
}

}  // namespace plat::ui
