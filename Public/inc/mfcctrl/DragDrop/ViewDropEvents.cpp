/*
 * Turns Qt's drag events into calls on CViewDrag, and its answers into accept or ignore.
 */
#include "mfcctrl/DragDrop/ViewDropEvents.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include "mfcctrl/DragDrop/CViewDrag.h"
#include "mfcctrl/DragDrop/FileListData.h"

namespace ViewDropEvents {

namespace {

void Answer(QDropEvent* event, bool take) {
  if (take) {
    // The action is a copy even for the view's own items, because Run offers no other; their move
    // is carried out by the drop handler.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace

void Enter(CViewDrag& drag, QDragEnterEvent* event) {
  const QPoint at = event->position().toPoint();
  std::vector<std::wstring> offered = FileListData::LocalFiles(event->mimeData());
  // Must be worked out before offered is moved from in the next line. OnDragEnter stands first in
  // that condition so that it runs even when there are no files.
  const bool files = drag.Dragging() || !offered.empty();
  Answer(event, drag.OnDragEnter(at.x(), at.y(), std::move(offered)) && files);
}

void Move(CViewDrag& drag, QDragMoveEvent* event) {
  const QPoint at = event->position().toPoint();
  drag.OnDragOver(at.x(), at.y());
  Answer(event, true);
}

void Leave(CViewDrag& drag) { drag.OnDragLeave(); }

void Drop(CViewDrag& drag, QDropEvent* event, const QObject* view) {
  const QPoint at = event->position().toPoint();
  // A drag from another application has a null source, so without the null test a null view would
  // count it as its own.
  Answer(event, drag.OnDrop(event->mimeData(), view != nullptr && event->source() == view, at.x(), at.y()));
}

void Run(QObject* view, QMimeData* data) {
  auto* qdrag = new QDrag(view);
  qdrag->setMimeData(data);
  qdrag->exec(Qt::CopyAction);
  qdrag->deleteLater();
}

void Cancel() { QDrag::cancel(); }

}  // namespace ViewDropEvents
