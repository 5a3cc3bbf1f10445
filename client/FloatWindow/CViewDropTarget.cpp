/*
 * Translates Qt's drag events on a widget into calls on the sink. Register switches drops on and
 * installs the event filter; the filter then parses the list on entry, keeps it in entered_, and
 * hands it over at the drop. A leave or a drop empties entered_, so one drag's list cannot reach
 * the next.
 */
#include "FloatWindow/CViewDropTarget.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <utility>

namespace {

const char kUriList[] = "text/uri-list";

bool CarriesUris(const QDropEvent* event) {
  return event->mimeData() != nullptr && event->mimeData()->hasFormat(kUriList);
}

DropList ListOf(const QDropEvent* event) {
  const QByteArray body = event->mimeData()->data(kUriList);
  return ParseUriList(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

plat::POINT ScreenPointOf(const QObject* watched, const QDropEvent* event) {
  const QPoint local = event->position().toPoint();
  // Qt gives positions relative to the widget. The cast holds because Register installs the filter
  // on widgets only.
  const QPoint global = static_cast<const QWidget*>(watched)->mapToGlobal(local);
  return plat::POINT{global.x(), global.y()};
}

// A list with nothing but refused entries is not empty: the sink has to hear of it to name them.
bool IsEmpty(const DropList& list) { return list.paths.empty() && list.refused.empty(); }

void AcceptAsCopy(QDropEvent* event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

CViewDropTarget::CViewDropTarget(IDropSink& sink) : sink_(sink) {}

bool CViewDropTarget::Register(QWidget* widget) {
  if (widget == nullptr) return false;
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
  return true;
}

bool CViewDropTarget::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      // False passes the event on to the widget, while true ends its handling here.
      if (!CarriesUris(drag)) return false;
      entered_ = ListOf(drag);
      sink_.OnDragEnter(entered_, ScreenPointOf(watched, drag));
      AcceptAsCopy(drag);
      return true;
    }
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // No format check is needed, as Qt sends moves only after an accepted enter.
      sink_.OnDragOver(ScreenPointOf(watched, drag));
      AcceptAsCopy(drag);
      return true;
    }
    case QEvent::DragLeave:
      entered_ = {};
      sink_.OnDragLeave();
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      // The list of the enter: asking the source again waits for it, up to Qt's time-out
      // when the source quit once it had sent the drop.
      DropList list = std::exchange(entered_, {});
      if (IsEmpty(list) && CarriesUris(drop)) list = ListOf(drop);
      // A drop that does carry URIs is reported even if its list parses to nothing, such as one
      // holding only comment lines, so the sink can end its drag state.
      if (IsEmpty(list) && !CarriesUris(drop)) return false;
      sink_.OnDrop(list);
      AcceptAsCopy(drop);
      return true;
    }
    default:
      return false;
  }
}
