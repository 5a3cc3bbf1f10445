// CViewBase: content size, the two bars, their notifications, the wheel and auto-scroll.
#include <algorithm>

#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/ViewWnd/CViewBase.h"
#include "mfcctrl/ViewWnd/ViewScrollMath.h"
#include "plat/ui/WindowApi.h"

void CViewBase::MeasureClient() {
  plat::ui::RECT client;
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  clientWidth_ = client.right - client.left;
  clientHeight_ = client.bottom - client.top;
}

// Without a painter, or when it cannot lay out, the old content size, bars and offsets stay and
// nothing is repainted.
void CViewBase::Relayout(bool reset) {
  plat::ui::SIZE size;
  if (painter_ == nullptr || !painter_->Layout(GetSafeHwnd(), &size)) return;
  SetContentSize(reset, size.cx, size.cy);
  Repaint();
}

// Works as Relayout does, but through the painter's Attach, and tells the caller whether that
// succeeded.
bool CViewBase::Reattach(bool reset) {
  plat::ui::SIZE size;
  if (painter_ == nullptr || !painter_->Attach(GetSafeHwnd(), &size)) return false;
  SetContentSize(reset, size.cx, size.cy);
  Repaint();
  return true;
}

void CViewBase::SetContentSize(bool reset, int width, int height) {
  contentWidth_ = width;
  contentHeight_ = height;
  // The client size is read again before the bars are laid out, because their visibility and pages
  // depend on both sizes.
  MeasureClient();
  ApplyBarLayout(reset);
}

namespace {

// Shows or hides the bar at its place with its range; a hidden bar scrolls nothing.
void PlaceBar(CDUIScrollCtrl& bar, bool visible, const plat::ui::RECT& rect, int range, int page) {
  bar.SetVisible(visible ? plat::TRUE : plat::FALSE);
  bar.SetMax(visible ? range : 0);
  bar.SetPage(page);
  bar.SetRect(rect.left, rect.top, rect.right, rect.bottom);
}

// The bar's position after a relayout: 0 on reset or when hidden, else the kept offset.
int Reposition(CDUIScrollCtrl& bar, bool reset, int offset) {
  bar.SetScrollPos(reset || !bar.IsVisible() ? 0 : offset);
  // The position is read back from the bar, so the view's offset agrees with what the bar holds.
  return bar.GetPos();
}

}  // namespace

// Both bars are placed before either is repositioned, as Reposition looks at the new visibility.
// When content of 500 by 1000 is shown in a client area of 800 by 600, only the vertical bar
// appears: the horizontal offset becomes 0, and the vertical one is kept unless reset is true.
void CViewBase::ApplyBarLayout(bool reset) {
  const ViewBarLayout layout = LayoutViewBars(clientWidth_, clientHeight_, contentWidth_, contentHeight_);
  PlaceBar(verticalBar_, layout.vertical, layout.verticalRect, contentHeight_, layout.verticalPage);
  PlaceBar(horizontalBar_, layout.horizontal, layout.horizontalRect, contentWidth_, layout.horizontalPage);
  verticalOffset_ = Reposition(verticalBar_, reset, verticalOffset_);
  horizontalOffset_ = Reposition(horizontalBar_, reset, horizontalOffset_);
}

void CViewBase::ScrollVerticalTo(int offset) {
  verticalBar_.SetScrollPos(offset);
  verticalOffset_ = verticalBar_.GetPos();
}

// Codes 0-3 step from the bar's position, 4 and 6/7 place it; 5 (the thumb being
// dragged) moves the view only. Answers the new offset.
int CViewBase::ScrollBar(CDUIScrollCtrl& bar, int code, int position, int offset) {
  // Indexed by the scroll code itself, so the order must follow codes 0 to 3: code 2, page up,
  // gives -kPageStep.
  static constexpr int kSteps[] = {-kLineStep, kLineStep, -kPageStep, kPageStep};
  switch (code) {
    case DUI_SB_LINEUP:
    case DUI_SB_LINEDOWN:
    case DUI_SB_PAGEUP:
    case DUI_SB_PAGEDOWN:
      bar.SetScrollPos(bar.GetPos() + kSteps[code]);
      return bar.GetPos();
    case DUI_SB_THUMBPOSITION:
      bar.SetScrollPos(position);
      return bar.GetPos();
    case DUI_SB_THUMBTRACK:
      // The bar's own position is left alone during the drag; only the returned offset changes.
      return position;
    case DUI_SB_TOP:
      bar.SetScrollPos(0);
      return bar.GetPos();
    case DUI_SB_BOTTOM:
      bar.SetScrollPos(bar.GetMax());
      return bar.GetPos();
    default:
      return offset;
  }
}

plat::LRESULT CViewBase::OnVerticalBar(plat::WPARAM code, plat::LPARAM position) {
  // The offset is stored even when the data is not ready; only the repaint waits for it.
  verticalOffset_ = ScrollBar(verticalBar_, static_cast<int>(code), static_cast<int>(position), verticalOffset_);
  if (data_ && data_->IsReady()) Repaint();
  return 1;
}

plat::LRESULT CViewBase::OnHorizontalBar(plat::WPARAM code, plat::LPARAM position) {
  horizontalOffset_ =
      ScrollBar(horizontalBar_, static_cast<int>(code), static_cast<int>(position), horizontalOffset_);
  if (data_ && data_->IsReady()) Repaint();
  return 1;
}

plat::BOOL CViewBase::OnMouseWheel(plat::UINT, short delta, plat::POINT) {
  if (data_ && data_->IsReady() && verticalBar_.IsVisible()) {
    // Only the sign of delta counts: -120 and -240 both scroll down by one kWheelStep.
    ScrollVerticalTo(verticalBar_.GetPos() + (delta < 0 ? kWheelStep : -kWheelStep));
    Repaint();
  }
  return plat::TRUE;
}

// One step towards the pending point; the painter's band follows. True when finished.
bool CViewBase::StepAutoScroll() {
  const ViewScrollState state{clientWidth_,      clientHeight_,    contentWidth_,
                              contentHeight_,    horizontalOffset_, verticalOffset_};
  // The leading :: picks the free function, which this member would otherwise hide. It only
  // calculates; the new offsets are applied below.
  const AutoScrollStep step = ::StepAutoScroll(state, pendingPoint_);
  if (step.verticalOffset != verticalOffset_) ScrollVerticalTo(step.verticalOffset);
  if (step.horizontalOffset != horizontalOffset_) {
    horizontalBar_.SetScrollPos(step.horizontalOffset);
    horizontalOffset_ = step.horizontalOffset;
  }
  // This has to follow the offset changes: the pointer stays still on the screen while its
  // document position moves with the scroll. With pendingPoint_.y at 610, an offset going from 100
  // to 105 moves the band's end from 710 to 715.
  if (Routable() && painter_->UpdateBandAfterScroll(pendingPoint_.x + horizontalOffset_,
                                                    pendingPoint_.y + verticalOffset_, horizontalOffset_,
                                                    verticalOffset_)) {
    Repaint();
  }
  return step.finished;
}

void CViewBase::StopAutoScroll() {
  timers_.Kill(GetSafeHwnd(), kTimerAutoScroll);
  // The point (0, 0) lies inside any client area that is not empty, so a late timer step would
  // scroll nothing and report that it had finished.
  pendingPoint_ = {0, 0};
}
