// CViewBase: mouse input, passed to the bars and, in document coordinates, to the painter.
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/ViewWnd/CViewBase.h"
#include "plat/ui/WindowApi.h"

void CViewBase::TakeFocus() { plat::ui::SetFocus(GetSafeHwnd()); }

// A set mouseLeaveArmed_ means that tracking still has to be requested. It is cleared only when
// the request succeeds, so a failed one is tried again on the next move. OnMouseLeave sets it
// again, because a leave notice ends the tracking.
void CViewBase::ArmMouseLeave() {
  if (!mouseLeaveArmed_) return;
  plat::ui::TRACKMOUSEEVENT request;
  request.dwFlags = plat::ui::TME_LEAVE | plat::ui::TME_HOVER;
  request.hwndTrack = GetSafeHwnd();
  request.dwHoverTime = 10;
  if (plat::ui::TrackMouseEvent(&request)) mouseLeaveArmed_ = 0;
}

void CViewBase::OnMouseMove(plat::UINT, plat::POINT point) {
  ArmMouseLeave();
  // While a bar is held, moves go to the bars alone, so dragging a thumb neither reaches the
  // painter nor starts auto-scroll.
  if (!barPressed_) {
    StopAutoScroll();
    const bool inside = plat::ui::PtInRect({0, 0, clientWidth_, clientHeight_}, point);
    // In the free mouse mode the painter also gets points outside the client area, and auto-scroll
    // does not start.
    if (inside || viewMode_ == kViewModeFreeMouse) {
      plat::ui::RECT rect;
      // The painter works in document coordinates: a point at y 50 with a vertical offset of 200
      // is passed as 250.
      if (Routable() && painter_->OnMouseMove(horizontalOffset_, verticalOffset_, point.x + horizontalOffset_,
                                              point.y + verticalOffset_, &rect)) {
        Repaint();
      }
    } else {
      // StepAutoScroll reads pendingPoint_, so it is set first. One step is made at once; the 100
      // ms timer is started only if there is further to go.
      pendingPoint_ = point;
      if (!StepAutoScroll()) timers_.Set(GetSafeHwnd(), kTimerAutoScroll, 100);
    }
  }
  verticalBar_.OnMouseMove(point.x, point.y);
  horizontalBar_.OnMouseMove(point.x, point.y);
}

// The press goes to the visible bar under it; true when there was one.
bool CViewBase::PressOnBar(plat::POINT point) {
  // The vertical bar is asked first, and the search ends at the first hit, so one press never
  // reaches both bars.
  for (CDUIScrollCtrl* bar : {&verticalBar_, &horizontalBar_}) {
    if (bar->IsVisible() && plat::ui::PtInRect(*bar->GetRect(), point)) {
      bar->OnLButtonDown(point.x, point.y);
      return true;
    }
  }
  return false;
}

void CViewBase::OnLButtonDown(plat::UINT flags, plat::POINT point) {
  TellApplication(kHostCloseTrayMenu);
  TakeFocus();
  if (PressOnBar(point)) {
    // Stays set until OnLButtonUp, even if the pointer leaves the bar meanwhile.
    barPressed_ = 1;
    return;
  }
  plat::ui::RECT rect;
  if (Routable() && painter_->OnLButtonDown(flags, horizontalOffset_, verticalOffset_, point.x + horizontalOffset_,
                                            point.y + verticalOffset_, &rect)) {
    Repaint();
  }
}

void CViewBase::OnLButtonUp(plat::UINT flags, plat::POINT point) {
  // Taking the focus while a name is being edited would make the rename box lose it, and
  // CommitRename would end the rename.
  if (painter_ == nullptr || painter_->GetEditingKey().empty()) TakeFocus();
  barPressed_ = 0;
  // Both bars get the release wherever it happens, since a drag may end away from the bar it began
  // on.
  verticalBar_.OnLButtonUp(point.x, point.y);
  horizontalBar_.OnLButtonUp(point.x, point.y);
  StopAutoScroll();
  plat::ui::RECT rect;
  if (Routable()) {
    painter_->OnLButtonUp(flags, horizontalOffset_, verticalOffset_, point.x + horizontalOffset_,
                          point.y + verticalOffset_, &rect);
  }
  Repaint();
}

void CViewBase::OnLButtonDblClk(plat::UINT flags, plat::POINT point) {
  TakeFocus();
  timers_.Kill(GetSafeHwnd(), kTimerDelayedRename);
  plat::ui::RECT rect;
  if (Routable()) {
    painter_->OnLButtonDblClk(flags, horizontalOffset_, verticalOffset_, point.x + horizontalOffset_,
                              point.y + verticalOffset_, &rect);
  }
  Repaint();
}

void CViewBase::OnRButtonDown(plat::UINT flags, plat::POINT point) {
  TakeFocus();
  plat::ui::RECT rect;
  if (Routable()) {
    painter_->OnRButtonDown(flags, horizontalOffset_, verticalOffset_, point.x + horizontalOffset_,
                            point.y + verticalOffset_, &rect);
  }
  Repaint();
}

void CViewBase::OnRButtonUp(plat::UINT flags, plat::POINT point) {
  plat::ui::RECT rect;
  if (Routable()) {
    painter_->OnRButtonUp(flags, horizontalOffset_, verticalOffset_, point.x + horizontalOffset_,
                          point.y + verticalOffset_, &rect);
  }
  Repaint();
}

plat::LRESULT CViewBase::OnNcLButtonDown(plat::WPARAM hitTest, plat::LPARAM screenPoint) {
  TakeFocus();
  // The casts to short keep the sign: screen coordinates can be negative on a monitor left of or
  // above the primary one, and 0xFFFF has to read as -1, not 65535.
  const int x = static_cast<short>(screenPoint & 0xFFFF);
  const int y = static_cast<short>((screenPoint >> 16) & 0xFFFF);
  if (Routable()) painter_->OnNcLButtonDown(static_cast<plat::UINT>(hitTest), x, y);
  return 0;
}

void CViewBase::OnMouseLeave() {
  mouseLeaveArmed_ = 1;
  // A leave notice carries no position, so the bars are given a move to (0, 0) instead.
  verticalBar_.OnMouseMove(0, 0);
  horizontalBar_.OnMouseMove(0, 0);
  if (Routable()) painter_->OnMouseLeave();
  Repaint();
}

plat::BOOL CViewBase::OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) {
  // A true result ends the handling here, so the default cursor does not replace the one just
  // chosen.
  if (UpdateCursor()) return plat::TRUE;
  return Window::OnSetCursor(hwnd, hitTest, message);
}

void CViewBase::OnKillFocus(plat::HWND newFocus) {
  if (Routable()) painter_->OnKillFocus(newFocus);
  StopAutoScroll();
  Repaint();
  Window::OnKillFocus(newFocus);
}
