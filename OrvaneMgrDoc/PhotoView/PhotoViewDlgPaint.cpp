/*
 * Draws the window and keeps its hover and zoom state in step with the mouse. The move and button
 * handlers pass the point to the controls, then UpdateHover derives the hover flags, and a posted
 * WM_SETCURSOR lets OnSetCursor pick the cursor from them. OnPaint builds the frame from the same
 * state: shade, title, controls, then the zoom label or the spinner on top.
 */
#include <cwchar>

#include "PhotoView/CPhotoViewDlg.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/DC.h"
#include "plat/ui/Font.h"
#include "plat/ui/GdiObjects.h"
#include "plat/ui/WindowApi.h"

namespace {

constexpr plat::ui::Color kShade{200, 0, 0, 0};
constexpr plat::ui::Color kLabelShade{160, 0, 0, 0};
constexpr plat::ui::COLORREF kTextColour = plat::ui::RGB(240, 240, 240);
constexpr plat::UINT kZoomMs = 500;
constexpr plat::UINT kCentredLine =
    plat::ui::DT_CENTER | plat::ui::DT_VCENTER | plat::ui::DT_SINGLELINE | plat::ui::DT_END_ELLIPSIS | plat::ui::DT_NOPREFIX;

plat::ui::Font BoldFont(int pixels) {
  plat::ui::LOGFONT lf;
  // A negative height asks for the character height, without the line's internal leading.
  lf.lfHeight = -pixels;
  lf.lfWeight = 700;
  std::wcscpy(lf.lfFaceName, L"微软雅黑");
  return plat::ui::Font::FromLogFont(lf);
}

// The right and bottom edges are outside, so two touching rectangles never both hold a point.
bool Holds(const plat::ui::RECT& r, plat::POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void CPhotoViewDlg::Repaint() { plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE); }

void CPhotoViewDlg::OnPaint(plat::ui::DC& dc) {
  // layout_ is null until OnInitDialog has made it, and DrawTitle and DrawOverlay read it.
  if (!initialised_) return;
  BackBuffer().Clear(kShade);
  dc.SetBkMode(plat::ui::TRANSPARENT);
  DrawTitle(dc);
  controls_.Draw(dc);
  DrawOverlay(dc);
}

void CPhotoViewDlg::DrawTitle(plat::ui::DC& dc) const {
  const PhotoFacts* photo = CurrentFacts();
  const std::wstring title = strip_.GetCount() == 0 ? L"没有图片可以预览" : photo != nullptr ? photo->name : std::wstring();
  const plat::ui::Font old = dc.SelectFont(BoldFont(12));
  dc.SetTextColor(kTextColour);
  plat::ui::RECT box = layout_->title;
  dc.DrawText(title, &box, kCentredLine);
  dc.SelectFont(old);
}

void CPhotoViewDlg::DrawOverlay(plat::ui::DC& dc) const {
  const plat::POINT at = layout_->centre;
  if (zoomShown_ != 0 && !loading_ && !picture_.IsMessageShown()) {
    // An 80 by 26 box: with the centre at (960, 540) it runs from (935, 525) to (1015, 551).
    plat::ui::RECT label{at.x - 25, at.y - 15, at.x + 55, at.y + 11};
    dc.FillRect(label, plat::ui::Brush{kLabelShade});
    const plat::ui::Font old = dc.SelectFont(BoldFont(16));
    dc.SetTextColor(kTextColour);
    dc.DrawText(std::to_wstring(picture_.GetZoom()) + L"%", &label, kCentredLine);
    dc.SelectFont(old);
  }
  if (loading_) dc.DrawImage(loadingImages_[static_cast<std::size_t>(frame_)], at.x, at.y);
}

void CPhotoViewDlg::ResetZoom() {
  zoomShown_ = 0;
  picture_.CalcZoom(1);
}

void CPhotoViewDlg::UpdateHover(plat::POINT point) {
  // Only a loaded picture that can be panned gets the move cursor.
  overPicture_ = Holds(*picture_.GetRect(), point) && !picture_.IsEmpty() && !loading_ && !picture_.IsMessageShown() &&
                 picture_.IsPannable();
  overThumb_ = strip_.HitTestItem(point.x, point.y) >= 0;
  overNavigation_ = (previous_.IsEnabled() && Holds(*previous_.GetRect(), point)) ||
                    (next_.IsEnabled() && Holds(*next_.GetRect(), point));
  // Posted because the flags can change without a mouse move, as when ShowCurrent puts up another
  // picture.
  plat::PostMessage(GetSafeHwnd(), plat::WM_SETCURSOR, reinterpret_cast<plat::WPARAM>(GetSafeHwnd()), 0);
}

void CPhotoViewDlg::OnMouseMove(plat::UINT flags, plat::POINT point) {
  plat::ui::TrackMouseLeave(GetSafeHwnd(), tracking_);
  controls_.MouseMove(point.x, point.y);
  UpdateHover(point);
  if (mouseDown_) Repaint();
  Dialog::OnMouseMove(flags, point);
}

void CPhotoViewDlg::OnLButtonDown(plat::UINT flags, plat::POINT point) {
  mouseDown_ = true;
  // Keeps a drag's moves and its button-up coming when the mouse leaves the window.
  plat::ui::SetCapture(GetSafeHwnd());
  controls_.ButtonDown(point.x, point.y);
  UpdateHover(point);
  Dialog::OnLButtonDown(flags, point);
}

void CPhotoViewDlg::OnLButtonUp(plat::UINT flags, plat::POINT point) {
  mouseDown_ = false;
  plat::ui::ReleaseCapture();
  controls_.ButtonUp(point.x, point.y);
  UpdateHover(point);
  Repaint();
  Dialog::OnLButtonUp(flags, point);
}

void CPhotoViewDlg::OnMouseLeave() {
  // Cleared so that the next move asks for the leave message again.
  tracking_ = false;
  tooltip_.Hide();
  // A point outside the window, so that no control stays hovered.
  controls_.MouseMove(-1, -1);
  Dialog::OnMouseLeave();
}

plat::BOOL CPhotoViewDlg::OnMouseWheel(plat::UINT, short delta, plat::POINT screenPoint) {
  if (loading_) return plat::TRUE;
  plat::POINT point = screenPoint;
  plat::ui::ScreenToClient(GetSafeHwnd(), &point);
  zoomShown_ = 1;
  // Setting the same timer again restarts its 500 ms, so steady turning keeps the label up.
  plat::SetTimer(GetSafeHwnd(), kZoomTimer, kZoomMs);
  // Only the wheel's direction counts: a delta of 120 or 240 gives 5 either way.
  picture_.OnMouseWheel(delta > 0 ? 5 : -5, point.x, point.y);
  Repaint();
  // Comes after the zoom, which can change whether the picture is pannable.
  UpdateHover(point);
  return plat::TRUE;
}

plat::BOOL CPhotoViewDlg::OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) {
  if (overPicture_) {
    plat::ui::SetCursor(plat::ui::LoadCursor(nullptr, plat::ui::IDC_SIZEALL));
    return plat::TRUE;
  }
  if (overThumb_ || overNavigation_) {
    plat::ui::SetCursor(plat::ui::LoadCursor(nullptr, plat::ui::IDC_HAND));
    return plat::TRUE;
  }
  return Dialog::OnSetCursor(hwnd, hitTest, message);
}
