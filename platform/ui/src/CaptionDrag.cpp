/*
 * Drags a top-level window with the cursor, through the window system's own move where that
 * starts, else by following mouse moves with the mouse grabbed.
 */
#include "CaptionDrag.h"

#include <QWidget>
#include <QWindow>

namespace plat::ui {

void CaptionDrag::Start(QWidget* widget, QPoint cursor) {
  Cancel();
  QWidget* top = widget->window();
  if (top->windowHandle() && top->windowHandle()->startSystemMove()) return;
  widget_ = widget;
  offset_ = cursor - top->pos();
  if (widget->isVisible()) widget->grabMouse();
}

bool CaptionDrag::Move(QPoint cursor, Qt::MouseButtons buttons) {
  if (!widget_) return false;
  // A move without the left button means the release was missed, so the drag ends here.
  if (!(buttons & Qt::LeftButton)) {
    Cancel();
    return false;
  }
  widget_->window()->move(cursor - offset_);
  return true;
}

bool CaptionDrag::Release() {
  if (!widget_) return false;
  Cancel();
  return true;
}

void CaptionDrag::Cancel() {
  if (widget_ && QWidget::mouseGrabber() == widget_) widget_->releaseMouse();
  widget_ = nullptr;
}

}  // namespace plat::ui
