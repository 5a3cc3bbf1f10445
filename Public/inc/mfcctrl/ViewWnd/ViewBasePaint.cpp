// CViewBase: the back buffer and the paint.
#include <algorithm>

#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/ViewWnd/CViewBase.h"

void CViewBase::RebuildBackBuffer() {
  const int width = std::max(clientWidth_, 1);
  const int height = std::max(clientHeight_, 1);
  // Every paint fills the client area first, so a buffer of the right size is kept.
  if (memory_.Width() != width || memory_.Height() != height) {
    memory_.Resize(width, height, plat::ui::Color::FromRgb(background_));
  }
  memory_.SelectPen(plat::ui::CreatePen(plat::ui::PS_NULL, 0, background_));
  memory_.SetBkMode(plat::ui::TRANSPARENT);
  memory_.SelectFont(font_);
  memory_.SetTextColor(textColor_);
}

void CViewBase::OnPaint(plat::ui::DC& dc) {
  if (memory_.Width() != std::max(clientWidth_, 1) || memory_.Height() != std::max(clientHeight_, 1)) {
    RebuildBackBuffer();
  }
  memory_.FillSolidRect({0, 0, clientWidth_, clientHeight_}, background_);
  PaintContent();
  dc.BitBlt(0, 0, clientWidth_, clientHeight_, memory_, 0, 0);
}

void CViewBase::PaintContent() {
  if (loading_) {
    const plat::ui::Image* frame = loadingPicture_.Frame(frameIndex_);
    if (loadingStage_ == 2 && frame != nullptr) {
      memory_.DrawImage(*frame, (clientWidth_ - kLoadingSize) / 2, (clientHeight_ - kLoadingSize) / 2);
    }
    return;
  }
  if (!Routable()) return;
  painter_->Paint(clientWidth_, clientHeight_, horizontalOffset_, verticalOffset_, memory_);
  verticalBar_.Draw(memory_);
  horizontalBar_.Draw(memory_);
  if (verticalBar_.IsVisible() && horizontalBar_.IsVisible()) {
    memory_.FillSolidRect({clientWidth_ - 13, clientHeight_ - 13, clientWidth_, clientHeight_},
                          plat::ui::RGB(255, 255, 255));
  }
}
