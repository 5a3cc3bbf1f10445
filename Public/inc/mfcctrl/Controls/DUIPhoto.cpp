/*
 * Shows one picture scaled to its box, with zooming by wheel and dragging once it outgrows the
 * box. A new picture passes through SetPicture to CalcZoom, which derives the scaled size and
 * pannable_; that flag then chooses between centred and panned drawing and decides whether a drag
 * counts. While panned, the picture stands at origin plus drag: moves change only the drag, and
 * releasing the button adds it to the origin. The fit uses rect_ as it is at that moment, so the
 * box needs its size before a picture is loaded.
 */
#include "mfcctrl/Controls/DUIPhoto.h"

#include <algorithm>

#include "mfcctrl/Controls/PhotoRotate.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/ui/Font.h"
#include "plat/ui/WindowApi.h"

using namespace plat::ui;

namespace {

constexpr COLORREF kMessageColor = RGB(0x99, 0x99, 0x99);

RECT Intersect(const RECT& a, const RECT& b) {
  const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet give a zero rectangle rather than one with its edges reversed.
  return IsRectEmpty(r) ? RECT{} : r;
}

// Zoom in percent at which a w x h picture fits a bw x bh box: 100 when it fits already;
// never below 1, so that a picture far larger than the box (or a box of no size) still
// has a size and the wheel's ratio has no zero to divide by.
int FitZoom(int w, int h, int bw, int bh) {
  if (bw <= 0 || bh <= 0) return 1;
  int zoom = 100;
  if (bw < w || bh < h) {
    const bool taller = static_cast<float>(w) / static_cast<float>(h) < static_cast<float>(bw) / static_cast<float>(bh);
    // The tighter side decides, and integer division rounds down so the result does not exceed the
    // box. A 4000 x 2000 picture in an 800 x 600 box is limited by width: 800 * 100 / 4000 = 20,
    // giving 800 x 400.
    zoom = taller ? bh * 100 / h : bw * 100 / w;
  }
  return std::max(zoom, 1);
}

// One axis of the pan, where the scaled picture (length s) is longer than the box (lo to
// hi): at rest it covers the box; a drag towards the start stops at the box's start, one
// towards the end stops one pixel beyond the box's end.
void ClampAxis(int& origin, int& drag, int s, int lo, int hi) {
  // For a box from 0 to 100, length 150 and origin -20, a drag of 30 is cut to 20, so the picture
  // starts at 0. A drag of -40 is cut to -29, so it ends at 101.
  if (s <= hi - lo) return;
  if (drag == 0) {
    origin = std::min(origin, lo);
    origin = std::max(origin, hi - s);
  } else if (drag > 0) {
    if (origin + drag > lo) drag = lo - origin;
  } else if (origin + drag + s <= hi) {
    drag = hi - origin - s + 1;
  }
}

// The new origin along one axis for a zoom step of ratio r, keeping the picture point at
// the box's centre in place.
int ZoomedOrigin(int origin, int drag, int scaled, double r, int boxStart, int boxLength) {
  // The first term grows the picture about its own centre, the last moves that centre away from
  // the box's centre in proportion. With origin 0, length 100, ratio 0.1 and a box from 0 to 100,
  // the result is -5, and the new length 110 reaches to 105.
  return static_cast<int>(origin - r * scaled * 0.5) + drag +
         static_cast<int>(r * (origin + scaled / 2 - (boxLength / 2 + boxStart)));
}

}  // namespace

CDUIPhoto::CDUIPhoto() { kind_ = 2; }

bool CDUIPhoto::LoadImage(const std::wstring& path) {
  // The old picture goes before the new one is read, so after a failed load Idle holds and wheel
  // and rotation do nothing.
  picture_ = Image();
  if (path.empty()) {
    empty_ = 1;
    return false;
  }
  empty_ = 0;
  Image loaded;
  if (!LoadImageFromFile(path, &loaded)) return false;
  if (loaded.IsNull()) {
    SetMessage(1, L"图片加载失败");
    return false;
  }
  SetPicture(loaded);
  return true;
}

void CDUIPhoto::SetMessage(int shown, const std::wstring& text) {
  messageShown_ = shown;
  message_ = text;
}

void CDUIPhoto::Rotate(int angle) {
  if (Idle()) return;
  zoom_ = fitZoom_;
  const Image turned = RotatedImage(picture_, angle);
  // The turned picture replaces the source, so successive turns add up, and it is fitted afresh
  // because its sides may have changed. A null result keeps the present picture.
  if (!turned.IsNull()) SetPicture(turned);
}

void CDUIPhoto::OnMouseWheel(int delta, int x, int y) {
  if (Idle()) return;
  const int oldZoom = zoom_;
  const int stepped = static_cast<int>(oldZoom * (delta > 0 ? 1.1 : 0.9));
  // The old sizes must be saved here, as CalcZoom overwrites them and ZoomedOrigin needs the size
  // before the step.
  const int oldWidth = scaledWidth_;
  const int oldHeight = scaledHeight_;
  const bool wasPannable = pannable_ != 0;
  zoom_ = std::clamp(stepped, kMinWheelZoom, kMaxWheelZoom);
  CalcZoom(0);
  if (wasPannable || !pannable_) {
    // Taken from the clamped zoom: from 100 to 110 it is 0.1, and at a limit it is 0, so the
    // origin then only absorbs the drag.
    const double r = static_cast<double>(zoom_ - oldZoom) / oldZoom;
    originX_ = ZoomedOrigin(originX_, dragX_, oldWidth, r, rect_.left, Width(rect_));
    originY_ = ZoomedOrigin(originY_, dragY_, oldHeight, r, rect_.top, Height(rect_));
    dragX_ = dragY_ = 0;
    lastX_ = x;
    lastY_ = y;
  }
  // A picture that has just outgrown its box starts panning from the centre, which is where
  // DrawCentred had been showing it.
  if (!wasPannable && pannable_) {
    originX_ = rect_.left + (Width(rect_) - scaledWidth_) / 2;
    originY_ = rect_.top + (Height(rect_) - scaledHeight_) / 2;
  }
  ClampPan();
}

void CDUIPhoto::CalcZoom(int fit) {
  const int bw = Width(rect_);
  const int bh = Height(rect_);
  // Any other value of fit keeps the current zoom and only recomputes what depends on it.
  if (fit == 1) zoom_ = fitZoom_ = FitZoom(pictureWidth_, pictureHeight_, bw, bh);
  scaledWidth_ = zoom_ * pictureWidth_ / 100;
  scaledHeight_ = pictureHeight_ * zoom_ / 100;
  // One side longer than the box is enough; a picture exactly as large as the box cannot be
  // panned.
  pannable_ = scaledWidth_ > bw || scaledHeight_ > bh;
  if (!pannable_) lastX_ = lastY_ = dragX_ = dragY_ = 0;
}

void CDUIPhoto::Draw(DC& dc) {
  if (messageShown_) return DrawMessage(dc);
  if (empty_ || bitmap_.IsNull()) return;
  if (pannable_) return DrawPanned(dc);
  DrawCentred(dc);
}

void CDUIPhoto::ReleaseImages() {
  picture_ = Image();
  bitmap_ = Image();
}

void CDUIPhoto::OnMouseMove(int x, int y) {
  if (!pressed_ || !pannable_) return;
  // Each move adds only the distance since the last one, so x going from 100 to 104 to 110 adds 4
  // and then 6. An axis that fits its box takes no drag.
  dragX_ = scaledWidth_ > Width(rect_) ? dragX_ + x - lastX_ : 0;
  dragY_ = scaledHeight_ > Height(rect_) ? dragY_ + y - lastY_ : 0;
  lastX_ = x;
  lastY_ = y;
  ClampPan();
  Invalidate();
}

void CDUIPhoto::OnLButtonDown(int x, int y) {
  CDUIBase::OnLButtonDown(x, y);
  if (!HitTest(x, y)) return;
  lastX_ = x;
  lastY_ = y;
  dragX_ = dragY_ = 0;
}

void CDUIPhoto::OnLButtonUp(int x, int y) {
  if (pannable_ && pressed_) {
    // Folding the drag into the origin leaves the sum, and so the picture's place, unchanged. It
    // happens before the base class handles the release, while pressed_ still tells of the press.
    originX_ += dragX_;
    originY_ += dragY_;
    lastX_ = lastY_ = dragX_ = dragY_ = 0;
    Invalidate();
  }
  CDUIBase::OnLButtonUp(x, y);
}

void CDUIPhoto::Invalidate() {
  if (owner_) InvalidateRect(owner_, nullptr, plat::FALSE);
}

bool CDUIPhoto::Idle() const { return messageShown_ || empty_ || picture_.IsNull(); }

void CDUIPhoto::SetPicture(const Image& picture) {
  picture_ = picture;
  bitmap_ = picture;
  pictureWidth_ = static_cast<int>(picture.GetWidth());
  pictureHeight_ = static_cast<int>(picture.GetHeight());
  CalcZoom(1);
}

void CDUIPhoto::ClampPan() {
  ClampAxis(originX_, dragX_, scaledWidth_, rect_.left, rect_.right);
  ClampAxis(originY_, dragY_, scaledHeight_, rect_.top, rect_.bottom);
}

void CDUIPhoto::DrawMessage(DC& dc) const {
  const Font previousFont = dc.SelectFont(Font(L"微软雅黑", -14));
  const COLORREF previousColor = dc.SetTextColor(kMessageColor);
  const int previousMode = dc.SetBkMode(TRANSPARENT);
  RECT area{rect_.left, rect_.top + 20, rect_.right, rect_.bottom};
  dc.DrawText(message_, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  // Mode, colour and font are put back, since the same DC serves whatever is drawn next.
  dc.SetBkMode(previousMode);
  dc.SetTextColor(previousColor);
  dc.SelectFont(previousFont);
}

void CDUIPhoto::DrawPanned(DC& dc) {
  const RECT placed{originX_ + dragX_, originY_ + dragY_, originX_ + dragX_ + scaledWidth_,
                    originY_ + dragY_ + scaledHeight_};
  visible_ = Intersect(placed, rect_);
  if (IsRectEmpty(visible_)) return;
  const double f = zoom_ / 100.0;
  // Converts the part cut off at the left from screen to picture pixels. At zoom 50, a picture
  // starting 100 pixels left of the box is read from column 200, and 300 visible pixels take 600
  // from the picture.
  const int sourceX = placed.left < rect_.left ? static_cast<int>((rect_.left - placed.left) / f) : 0;
  const int sourceY = placed.top < rect_.top ? static_cast<int>((rect_.top - placed.top) / f) : 0;
  const RECT source{sourceX, sourceY, sourceX + static_cast<int>(Width(visible_) / f),
                    sourceY + static_cast<int>(Height(visible_) / f)};
  dc.DrawImage(bitmap_, visible_, source);
}

void CDUIPhoto::DrawCentred(DC& dc) {
  // The centre is worked out anew at each draw, replacing whatever origin a wheel step left
  // behind.
  originX_ = rect_.left + (Width(rect_) - scaledWidth_) / 2;
  originY_ = rect_.top + (Height(rect_) - scaledHeight_) / 2;
  const RECT placed{originX_, originY_, originX_ + scaledWidth_, originY_ + scaledHeight_};
  visible_ = Intersect(placed, rect_);
  dc.DrawImage(bitmap_, placed, RECT{0, 0, pictureWidth_, pictureHeight_});
}
