/*
 * Moves the list's focus and selection by keyboard and works out the rectangle the caller gets
 * back for the new focus row. Left and right are refused because the rows form a single column.
 */
#include "mfcctrl/Painter/CDrawListBase.h"
#include "plat/ui/Keys.h"

bool CDrawListBase::OnKeyDown(plat::UINT key, plat::UINT repeat, plat::UINT flags, bool ctrl, bool shift, RECT* rect) {
  if (key == plat::ui::VK_LEFT || key == plat::ui::VK_RIGHT) return false;
  return CDrawBase::OnKeyDown(key, repeat, flags, ctrl, shift, rect);
}

// The row's hit rectangle, taking in the header above when moving back and the tail below
// when moving forward, so that scrolling it into view shows it whole.
CDrawListBase::RECT CDrawListBase::FocusRect(int index, bool back, bool forward) const {
  const std::optional<RECT> row = GetItemRect(index);
  if (!row) return RECT{};
  RECT rect{row->left, row->top, listColumns_.TotalWidth(), row->bottom};
  if (back) rect.top -= metrics_.headerHeight;
  if (forward) rect.bottom += metrics_.tailHeight;
  return rect;
}

bool CDrawListBase::MoveFocus(plat::UINT key, int delta, bool ctrl, bool shift, RECT* rect) {
  if (key == plat::ui::VK_UP) delta = -1;
  if (key == plat::ui::VK_DOWN) delta = 1;
  hoverIndex_ = -1;
  // Ctrl alone clears the hover and reports the key as handled, leaving focus and selection alone.
  if (!shift && ctrl) return true;
  const int target = focusIndex_ + delta;
  if (target < 0 || target >= itemCount_) return false;
  if (shift) {
    // The anchor stays while shift extends the range: anchor 3 and focus 5 moved down select 3 to
    // 6.
    const int anchor = anchorIndex_ >= 0 ? anchorIndex_ : target;
    selection_.Clear();
    SelectRange(std::min(anchor, target), std::max(anchor, target));
  } else {
    anchorIndex_ = target;
    selection_ = {target};
  }
  focusIndex_ = target;
  if (rect != nullptr) *rect = FocusRect(target, delta < 0, shift && delta > 0);
  return true;
}

bool CDrawListBase::FocusWithAnchor(int index, RECT* rect) { return SetFocusItem(index, rect); }

bool CDrawListBase::SetFocusItem(int index, RECT* rect) {
  if (rect != nullptr) {
    RECT hit = FocusRect(index, false, false);
    // rect is read before it is written: its incoming top is the limit. A row at 100 under a limit
    // of 130, with rows of 40, is reported at 60.
    if (hit.top < rect->top) hit = plat::ui::OffsetRect(hit, 0, -metrics_.rowHeight);
    *rect = hit;
  }
  focusIndex_ = index;
  return true;
}
