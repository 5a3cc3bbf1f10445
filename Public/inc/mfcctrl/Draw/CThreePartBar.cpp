/*
 * Draws a three-part bar from a buffered copy so that repeated draws cost one blend. Draw asks
 * Holds whether the buffer still fits, has Stretch rebuild it if not, and then copies it; bars
 * narrower than their caps bypass the buffer and leave it as it was.
 */
#include "mfcctrl/Draw/CThreePartBar.h"

#include <algorithm>

#include "mfcctrl/Draw/ImageDraw.h"

using plat::ui::RECT;

void CThreePartBar::Draw(const plat::ui::Image& picture, plat::ui::DC& dc, const RECT& dst) {
  if (picture.IsNull()) return;
  // The caps as DrawImageThreePart cuts them. Caps that overlap blend one over the other
  // where they meet, which only a direct draw gives pixel for pixel.
  const int pictureWidth = static_cast<int>(picture.GetWidth());
  const int a = std::clamp(leftCap_, 0, pictureWidth);
  const int b = std::clamp(rightCap_, 0, pictureWidth - a);
  if (dst.right - dst.left < a + b) {
    DrawImageThreePart(picture, dc, dst, leftCap_, rightCap_);
    return;
  }
  if (!Holds(picture, dst)) Stretch(picture, dst);
  const int height = static_cast<int>(picture.GetHeight());
  // Columns left of 0 are not in the buffer: edges -5 and 95 copy 95 columns starting at 0.
  const plat::LONG from = std::max<plat::LONG>(dst.left, 0);
  const int width = static_cast<int>(dst.right - from);
  if (width > 0) dc.AlphaBlend(from, dst.top, width, height, bar_, from, 0, width, height, 255);
}

bool CThreePartBar::Holds(const plat::ui::Image& picture, const RECT& dst) const {
  return !picture_.IsNull() && &picture_.Pixels() == &picture.Pixels() && left_ == dst.left && right_ == dst.right;
}

void CThreePartBar::Stretch(const plat::ui::Image& picture, const RECT& dst) {
  const int height = static_cast<int>(picture.GetHeight());
  picture_ = picture;
  left_ = dst.left;
  right_ = dst.right;
  // Buffer columns equal client columns, so edges 10 and 110 need a width of 110, with the first
  // 10 columns unused by the bar.
  bar_.Resize(static_cast<int>(std::max<plat::LONG>(dst.right, 0)), height);
  DrawImageThreePart(picture, bar_, RECT{dst.left, 0, dst.right, height}, leftCap_, rightCap_);
}
