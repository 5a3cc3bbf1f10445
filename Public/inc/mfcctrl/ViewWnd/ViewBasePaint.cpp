// CViewBase: the paint.
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/ViewWnd/CViewBase.h"

// The window's DC is its own kept buffer, shown whole once the paint ends: the view fills it
// and draws into it, with no buffer of its own to copy from.
void CViewBase::OnPaint(plat::ui::DC& dc) {
  dc.SelectPen(plat::ui::CreatePen(plat::ui::PS_NULL, 0, background_));
  dc.SetBkMode(plat::ui::TRANSPARENT);
  dc.SelectFont(font_);
  dc.SetTextColor(textColor_);
  dc.FillSolidRect({0, 0, clientWidth_, clientHeight_}, background_);
  PaintContent(dc);
}

void CViewBase::PaintContent(plat::ui::DC& dc) {
  if (loading_) {
    const plat::ui::Image* frame = loadingPicture_.Frame(frameIndex_);
    if (loadingStage_ == 2 && frame != nullptr) {
      dc.DrawImage(*frame, (clientWidth_ - kLoadingSize) / 2, (clientHeight_ - kLoadingSize) / 2);
    }
    return;
  }
  if (!Routable()) return;
  painter_->Paint(clientWidth_, clientHeight_, horizontalOffset_, verticalOffset_, dc);
  verticalBar_.Draw(dc);
  horizontalBar_.Draw(dc);
  if (verticalBar_.IsVisible() && horizontalBar_.IsVisible()) {
    dc.FillSolidRect({clientWidth_ - 13, clientHeight_ - 13, clientWidth_, clientHeight_},
                     plat::ui::RGB(255, 255, 255));
  }
}
