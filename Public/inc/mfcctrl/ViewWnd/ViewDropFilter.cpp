/*
 * Watches a widget's Qt events and passes the four drag events to the drag handling, with the view
 * told first on enter. Those events are consumed; the others go on to the widget.
 */
#include "mfcctrl/ViewWnd/ViewDropFilter.h"

#include <QDropEvent>
#include <QWidget>

#include "mfcctrl/DragDrop/ViewDropEvents.h"
#include "mfcctrl/ViewWnd/CViewBase.h"

bool ViewDropFilter::Register(QWidget* widget) {
  if (widget == nullptr) return false;
  // Qt sends drag events only to widgets that accept drops, so the filter needs this.
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
  return true;
}

bool ViewDropFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
      view_.OnDragEnter();
      ViewDropEvents::Enter(drag_, static_cast<QDragEnterEvent*>(event));
      return true;
    case QEvent::DragMove:
      ViewDropEvents::Move(drag_, static_cast<QDragMoveEvent*>(event));
      return true;
    case QEvent::DragLeave:
      ViewDropEvents::Leave(drag_);
      return true;
    case QEvent::Drop:
      ViewDropEvents::Drop(drag_, static_cast<QDropEvent*>(event), watched);
      return true;
    default:
      return false;
  }
}
