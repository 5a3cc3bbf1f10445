/*
 * Keeps the geometry and state of a drawn scroll bar and turns presses, drags and two host timers
 * into scroll codes sent to the host. Layout derives the arrows, track and thumb from the
 * rectangle, range and page, and hit testing, dragging and drawing all read those rectangles. pos_
 * is the position the host has set and changes only in SetScrollPos, while thumbPos_ may run ahead
 * of it during a drag. Range and page changes take effect at the next layout.
 */
#include "mfcctrl/Controls/DUIScrollCtrl.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

using plat::ui::RECT;

namespace {

constexpr int kCell = 13;
constexpr int kShortestThumb = 26;
constexpr int kPagelessThumb = 13;
constexpr int kThumbEnd = 5;     // cell pixels drawn unscaled at each end of the thumb
constexpr int kThumbMiddle = 3;  // cell pixels stretched between them
constexpr plat::UINT kDelayMs = 200;
constexpr plat::UINT kRepeatMs = 100;

// One timer object, built on first use and shared by the bars that are constructed without their
// own.
plat::IWindowTimers& MessageCoreTimers() {
  static plat::WindowTimers timers;
  return timers;
}

// The two span helpers and WithSpan pick the axis, so the layout, drag and drawing arithmetic is
// written once for both orientations.
int SpanStart(const RECT& r, bool horizontal) { return horizontal ? r.left : r.top; }
int SpanEnd(const RECT& r, bool horizontal) { return horizontal ? r.right : r.bottom; }

// r with its extent along the bar replaced by [from, to).
RECT WithSpan(RECT r, int from, int to, bool horizontal) {
  (horizontal ? r.left : r.top) = from;
  (horizontal ? r.right : r.bottom) = to;
  return r;
}

// Parts whose code is sent again while they are held; the thumb and DUI_SP_NOWHERE are not among
// them.
bool Repeats(int part) {
  return part == DUI_SP_FIRSTARROW || part == DUI_SP_SECONDARROW || part == DUI_SP_TRACKBEFORE ||
         part == DUI_SP_TRACKAFTER;
}

}  // namespace

CDUIScrollCtrl::CDUIScrollCtrl() : CDUIScrollCtrl(MessageCoreTimers()) {}
// Only a reference is kept, so the timers passed in must outlive the bar.
CDUIScrollCtrl::CDUIScrollCtrl(plat::IWindowTimers& timers) : timers_(timers) {}
CDUIScrollCtrl::~CDUIScrollCtrl() = default;

int CDUIScrollCtrl::LoadImage(const std::wstring& path) {
  cellWidth_ = cellHeight_ = kCell;
  plat::ui::Image loaded;
  // A failed read keeps the picture loaded before.
  if (LoadImageFromFile(path, &loaded)) image_ = loaded;
  return 1;
}

void CDUIScrollCtrl::ReleaseImages() { image_ = plat::ui::Image(); }

void CDUIScrollCtrl::SetRect(int left, int top, int right, int bottom) {
  CDUIBase::SetRect(left, top, right, bottom);
  Layout();
}

void CDUIScrollCtrl::LayoutHorz() {
  horizontal_ = true;
  Layout();
}

void CDUIScrollCtrl::LayoutVert() {
  horizontal_ = false;
  Layout();
}

// For a vertical bar 226 high with a range of 1000 and a page of 200, the track is 226 - 2 * 13 =
// 200 long and the thumb 200 * 200 / 1000 = 40. A page of 50 would give 10, which is raised to 26.
void CDUIScrollCtrl::Layout() {
  const int cell = horizontal_ ? cellWidth_ : cellHeight_;
  const int start = SpanStart(rect_, horizontal_);
  const int end = SpanEnd(rect_, horizontal_);
  firstArrow_ = WithSpan(rect_, start, start + cell, horizontal_);
  secondArrow_ = WithSpan(rect_, end - cell, end, horizontal_);
  track_ = WithSpan(rect_, start + cell, end - cell, horizontal_);
  // TrackLength reads track_, so the track has to be set before this.
  const int length = TrackLength();
  const int range = max_ - min_;
  int thumb = length;
  // Without a range, or when the page covers it, the thumb keeps the whole track; this also keeps
  // a zero range out of the division.
  if (max_ != min_ && page_ < range) {
    thumb = page_ == 0 ? kPagelessThumb
                       : std::max(static_cast<int>(std::int64_t{page_} * length / range), kShortestThumb);
  }
  // A bar shorter than two cells has a negative track length; the inner max keeps the clamp's
  // upper bound from falling below its lower one.
  thumbLength_ = std::clamp(thumb, 0, std::max(length, 0));
  PlaceThumb();
}

// Maps thumbPos_ to pixels. With a track of 200 from 13, a thumb of 40 and a limit of 800,
// position 400 starts the thumb at 13 + 160 * 400 / 800 = 93.
void CDUIScrollCtrl::PlaceThumb() {
  const int limit = Limit();
  thumbPos_ = std::clamp(thumbPos_, min_, limit);
  thumb_ = track_;
  // Nothing to scroll: the thumb stays equal to the track, and the division below never sees zero.
  if (limit == min_) return;
  const std::int64_t room = TrackLength() - thumbLength_;
  const int from = SpanStart(track_, horizontal_) + static_cast<int>(room * (thumbPos_ - min_) / (limit - min_));
  thumb_ = WithSpan(track_, from, from + thumbLength_, horizontal_);
}

// The largest position; min_ when the page is larger than the range.
int CDUIScrollCtrl::Limit() const { return std::max(min_, max_ - page_); }

int CDUIScrollCtrl::TrackLength() const { return SpanEnd(track_, horizontal_) - SpanStart(track_, horizontal_); }

// An unchanged position skips the layout, except at or below the minimum, where the bar is laid
// out again anyway.
void CDUIScrollCtrl::SetScrollPos(int pos) {
  int value = pos;
  if (pos <= min_) {
    value = min_;
  } else if (pos > Limit()) {
    value = Limit();
  } else if (pos == pos_) {
    return;
  }
  pos_ = thumbPos_ = value;
  Layout();
}

int CDUIScrollCtrl::HitPart(int x, int y) const {
  const plat::POINT point{x, y};
  // The thumb lies on the track, so it is tested inside this branch. When it fills the track,
  // every track point counts as thumb and no page code can arise.
  if (plat::ui::PtInRect(track_, point)) {
    if (plat::ui::PtInRect(thumb_, point)) return DUI_SP_THUMB;
    const bool before = horizontal_ ? x < thumb_.left : y < thumb_.top;
    return before ? DUI_SP_TRACKBEFORE : DUI_SP_TRACKAFTER;
  }
  if (plat::ui::PtInRect(firstArrow_, point)) return DUI_SP_FIRSTARROW;
  if (plat::ui::PtInRect(secondArrow_, point)) return DUI_SP_SECONDARROW;
  return DUI_SP_NOWHERE;
}

// Inverse of PlaceThumb: scales the pixels moved since the press to positions. With 160 pixels of
// room and a limit of 800, a move of 16 adds 80 to pos_.
int CDUIScrollCtrl::DragPosition(int x, int y) const {
  const int delta = horizontal_ ? x - dragStart_.x : y - dragStart_.y;
  const int room = TrackLength() - thumbLength_;
  int value = pos_;
  if (room != 0) value = pos_ + static_cast<int>(std::int64_t{delta} * (Limit() - min_) / room);
  return std::clamp(value, min_, Limit());
}

// At an end of the range the arrow and track send the top or bottom code instead of a line or page
// step.
int CDUIScrollCtrl::CodeFor(int part) const {
  switch (part) {
    case DUI_SP_FIRSTARROW: return pos_ <= min_ ? DUI_SB_TOP : DUI_SB_LINEUP;
    case DUI_SP_TRACKBEFORE: return pos_ <= min_ ? DUI_SB_TOP : DUI_SB_PAGEUP;
    case DUI_SP_SECONDARROW: return pos_ >= Limit() ? DUI_SB_BOTTOM : DUI_SB_LINEDOWN;
    case DUI_SP_TRACKAFTER: return pos_ >= Limit() ? DUI_SB_BOTTOM : DUI_SB_PAGEDOWN;
    default: return -1;
  }
}

// The call returns only after the host has handled the code, so SetScrollPos may already have run
// when the caller goes on.
void CDUIScrollCtrl::Send(int code, int position) {
  plat::SendMessage(owner_, horizontal_ ? WM_DUI_HSCROLL : WM_DUI_VSCROLL, static_cast<plat::WPARAM>(code),
                    static_cast<plat::LPARAM>(position));
}

void CDUIScrollCtrl::StartDelay() {
  timers_.Set(owner_, DUI_SCROLL_DELAY_TIMER, kDelayMs);
}

void CDUIScrollCtrl::StopTimers() {
  timers_.Kill(owner_, DUI_SCROLL_DELAY_TIMER);
  timers_.Kill(owner_, DUI_SCROLL_REPEAT_TIMER);
  repeatTimer_ = false;
}

void CDUIScrollCtrl::OnLButtonDown(int x, int y) {
  if (!visible_) return;
  // With the capture, moves and the release reach the host even outside its window, which a thumb
  // drag relies on.
  plat::ui::SetCapture(owner_);
  hotPart_ = pressedPart_ = HitPart(x, y);
  stateRow_ = 2;
  // The first step goes out at once; the timers only add the later ones.
  if (Repeats(pressedPart_)) Send(CodeFor(pressedPart_));
  if (pressedPart_ == DUI_SP_THUMB) {
    dragStart_ = {x, y};
    thumbDrag_ = true;
  }
  Invalidate();
  if (!repeatTimer_) StartDelay();
}

void CDUIScrollCtrl::OnMouseMove(int x, int y) {
  if (!visible_) return;
  // A thumb drag continues outside the bar; anything else loses its hover state there.
  if (!plat::ui::PtInRect(rect_, plat::POINT{x, y}) && !thumbDrag_) {
    hotPart_ = DUI_SP_NOWHERE;
    stateRow_ = 0;
    if (Repeats(pressedPart_)) StopTimers();  // off the pressed part, as on the bar's other parts
    return;
  }
  // The old values are kept to tell below whether hover changed and a repaint is due.
  const int previousHot = std::exchange(hotPart_, HitPart(x, y));
  const int previousRow = std::exchange(stateRow_, 1);
  if (pressedPart_ == DUI_SP_THUMB) {
    const int value = DragPosition(x, y);
    if (value == thumbPos_) return;
    thumbPos_ = value;
    // Placed before sending, so a host that repaints while handling the code draws the thumb at
    // its new place.
    PlaceThumb();
    Send(DUI_SB_THUMBTRACK, value);
  } else if (Repeats(pressedPart_)) {
    // Sliding off the held part ends the repeat; coming back starts with the delay again.
    if (hotPart_ != pressedPart_) StopTimers();
    else if (!repeatTimer_) StartDelay();
  } else if (hotPart_ != previousHot || previousRow != 1) {
    Invalidate();
  }
}

// Not tied to visible_, so capture, timers and press state are cleared even if the bar was hidden
// during the press.
void CDUIScrollCtrl::OnLButtonUp(int x, int y) {
  plat::ui::ReleaseCapture();
  StopTimers();
  hotPart_ = HitPart(x, y);
  stateRow_ = 0;
  if (pressedPart_ == DUI_SP_THUMB) Send(DUI_SB_THUMBPOSITION, thumbPos_);
  pressedPart_ = DUI_SP_NOWHERE;
  thumbDrag_ = false;
  // The thumb settles on what the host accepted: pos_ is the new position if it called
  // SetScrollPos while handling the message above, otherwise the thumb returns to the old one.
  thumbPos_ = pos_;
  PlaceThumb();
  Invalidate();
}

void CDUIScrollCtrl::OnTimer(plat::UINT_PTR id) {
  if (!visible_) return;
  if (id == DUI_SCROLL_DELAY_TIMER && pressedPart_ != DUI_SP_NOWHERE) {
    // The delay fires once and hands over to the faster repeat timer.
    timers_.Kill(owner_, DUI_SCROLL_DELAY_TIMER);
    timers_.Set(owner_, DUI_SCROLL_REPEAT_TIMER, kRepeatMs);
    repeatTimer_ = true;
  } else if (id == DUI_SCROLL_REPEAT_TIMER && Repeats(pressedPart_)) {
    const bool arrow = pressedPart_ == DUI_SP_FIRSTARROW || pressedPart_ == DUI_SP_SECONDARROW;
    plat::POINT cursor;
    // Paging moves the thumb under a resting mouse, so the cursor is read afresh at each tick;
    // once the thumb reaches it, HitPart no longer matches and sending stops. Arrows do not move
    // and skip the test.
    if (!arrow) {
      plat::ui::GetCursorPos(&cursor);
      plat::ui::ScreenToClient(owner_, &cursor);
    }
    if (arrow || HitPart(cursor.x, cursor.y) == pressedPart_) Send(CodeFor(pressedPart_));
  }
}

// Source rectangle in the skin: column 6, row 2 is {78, 26, 91, 39} with cells of 13.
RECT CDUIScrollCtrl::Cell(int column, int row) const {
  return {column * cellWidth_, row * cellHeight_, (column + 1) * cellWidth_, (row + 1) * cellHeight_};
}

void CDUIScrollCtrl::Draw(plat::ui::DC& dc) {
  if (!visible_) return;
  dc.FillSolidRect(rect_, plat::ui::RGB(255, 255, 255));
  if (image_.IsNull()) return;
  const int column = horizontal_ ? 4 : 0;
  dc.DrawImage(image_, firstArrow_, Cell(column, hotPart_ == DUI_SP_FIRSTARROW ? stateRow_ : 0));
  dc.DrawImage(image_, secondArrow_, Cell(column + 1, hotPart_ == DUI_SP_SECONDARROW ? stateRow_ : 0));
  DrawThumb(dc);
}

// Draws the thumb in three slices so its ends keep their shape: a thumb of 40 becomes 5 + 30 + 5,
// the 30 stretched from the cell's middle 3 pixels. The pressed row holds for the whole drag,
// although moves set stateRow_ to hover.
void CDUIScrollCtrl::DrawThumb(plat::ui::DC& dc) const {
  const int row = pressedPart_ == DUI_SP_THUMB ? 2 : (hotPart_ == DUI_SP_THUMB ? stateRow_ : 0);
  const RECT cell = Cell(horizontal_ ? 6 : 2, row);
  const int from = SpanStart(thumb_, horizontal_);
  const int to = SpanEnd(thumb_, horizontal_);
  const int cellFrom = SpanStart(cell, horizontal_);
  const int cellTo = SpanEnd(cell, horizontal_);
  const int middleFrom = cellFrom + kThumbEnd;
  const int middleTo = middleFrom + kThumbMiddle;
  dc.DrawImage(image_, WithSpan(thumb_, from, from + kThumbEnd, horizontal_),
               WithSpan(cell, cellFrom, middleFrom, horizontal_));
  dc.DrawImage(image_, WithSpan(thumb_, from + kThumbEnd, to - kThumbEnd, horizontal_),
               WithSpan(cell, middleFrom, middleTo, horizontal_));
  dc.DrawImage(image_, WithSpan(thumb_, to - kThumbEnd, to, horizontal_),
               WithSpan(cell, cellTo - kThumbEnd, cellTo, horizontal_));
}
