#pragma once

class CViewDrag;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QObject;

// Qt's side of a view's drags: the view's widget hands its drag events here, and its
// IViewDropHost::ExecDrag runs Run. Points are the widget's own coordinates. GUI thread.
namespace ViewDropEvents {

// Accepts (as a copy) the view's own drag and local files where the view takes drops.
void Enter(CViewDrag& drag, QDragEnterEvent* event);
void Move(CViewDrag& drag, QDragMoveEvent* event);
void Leave(CViewDrag& drag);
// An own drop is one whose source is view.
void Drop(CViewDrag& drag, QDropEvent* event, const QObject* view);

// Runs a copy drag of data (which it takes) from view; returns when it ended.
void Run(QObject* view, QMimeData* data);
// Ends the drag Run is running without a drop.
void Cancel();

}  // namespace ViewDropEvents
