/*
 * Turns mouse input into selection, rubber band, drag start, delayed rename and drop highlighting.
 * A plain press on an item arms a drag, while a press on empty space takes the capture for a band;
 * HandleMouseMove then tries drag, band and hover in that order. The release ends the gesture and
 * settles what the press left open, such as reducing a multiple selection to the clicked item. The
 * press point, dragArmed_, dragWatching_ and captureFlag_ carry the gesture from one call to the
 * next.
 */
#include <algorithm>
#include <cstdlib>

#include "Cache/CacheItem.h"
#include "Cache/Manager/CCacheManager.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/ui/UiMessages.h"

namespace {

// The comparisons are strict, so touching edges do not count: 0 to 10 and 10 to 20 do not overlap.
// A band without width or height therefore hits nothing.
bool Overlaps(const plat::ui::RECT& a, const plat::ui::RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

// ---- presses ----

bool CDrawBase::OnLButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT*) {
  // ShiftSelect and CtrlSelect take no flags of their own and read them from this field, so it
  // must be set before they run.
  pressFlags_ = flags;
  pressedIndex_ = -1;
  renameTarget_ = -1;
  int hit = -1;
  const bool onItem = HitTest(x, y, &hit) && hit >= 0;
  pressedIndex_ = onItem ? hit : -1;
  if (!onItem) {
    if (commandSink_ != nullptr) commandSink_->OnClick(0, 0);
  } else if (OnItemPartClick(x, y, hit)) {
    return false;
  }
  pressX_ = x;
  pressY_ = y;
  dragArmed_ = 0;
  dragWatching_ = 0;
  // The selection stays as it is for now: the first band move rebuilds it, or a release at the
  // same point clears it.
  if (!onItem) {
    captureFlag_ = 1;
    plat::ui::SetCapture(viewWindow_);
    return false;
  }
  // Both return before the drag is armed, so a press that extends or toggles the selection can't
  // turn into a drag.
  if (ShiftSelect(hit) || CtrlSelect(hit)) return true;
  anchorIndex_ = lastClickedIndex_ = focusIndex_ = hit;
  const bool wasSelected = IsSelected(hit);
  // A rename needs a second click on the name of the item that is already the only one selected;
  // OnLButtonUp posts it if the pointer has not moved.
  if (wasSelected && selection_.Size() == 1 && IsOnItemName(hit, x, y, sx, sy)) renameTarget_ = hit;
  // An item that is already selected keeps the whole selection, so that several items can be
  // dragged together.
  if (!wasSelected) selection_ = {hit};
  dragArmed_ = 1;
  if (commandSink_ != nullptr) commandSink_->OnClick(0, 0);
  return !wasSelected;
}

bool CDrawBase::OnLButtonUp(plat::UINT flags, int, int, int x, int y, RECT*) {
  bool redraw = false;
  ReleaseBandCapture();
  // A released button drags nothing, whatever the press armed.
  dragArmed_ = 0;
  dragWatching_ = 0;
  // Leaving early keeps the range or toggle made at the press; the click branch below would reduce
  // it to one item.
  if ((flags & (plat::ui::MK_SHIFT | plat::ui::MK_CONTROL)) != 0) {
    if (commandSink_ != nullptr) commandSink_->OnClick(0, 0);
    EndBand();
    return true;
  }
  // An unmoved pointer means a click. If it began on an item, the selection shrinks to that item
  // now, which the press put off in case a drag followed; otherwise the selection is cleared.
  if (x == pressX_ && y == pressY_) {
    EndBand();
    int hit = -1;
    if (pressedIndex_ >= 0 && HitTest(x, y, &hit) && hit >= 0) {
      pressedIndex_ = focusIndex_ = anchorIndex_ = lastClickedIndex_ = hit;
      selection_ = {hit};
      if (commandSink_ != nullptr) commandSink_->OnClick(0, 0);
      redraw = true;
      if (renameTarget_ == hit) PostToView(WM_PAINTER_DELAYED_RENAME);
    } else if (!selection_.Empty()) {
      selection_.Clear();
      redraw = true;
    }
  } else if (bandActive_ != 0) {
    EndBand();
    redraw = true;
  }
  if (commandSink_ != nullptr) commandSink_->OnClick(0, 0);
  return redraw;
}

bool CDrawBase::OnLButtonDblClk(plat::UINT, int, int, int x, int y, RECT*) {
  int hit = -1;
  if (!HitTest(x, y, &hit) || hit < 0) return false;
  renameTarget_ = -1;
  if (commandSink_ != nullptr) commandSink_->OnOpen(0, 0);
  return false;
}

bool CDrawBase::OnRButtonDown(plat::UINT, int, int, int x, int y, RECT*) {
  int hit = -1;
  if (HitTest(x, y, &hit) && hit >= 0) {
    // Pressing an item that is already selected keeps the selection, so the context menu opened on
    // release still applies to all of it.
    if (!IsSelected(hit)) {
      selection_ = {hit};
      pressedIndex_ = hit;
    }
  } else {
    selection_.Clear();
  }
  return true;
}

bool CDrawBase::OnRButtonUp(plat::UINT, int, int, int, int, RECT*) {
  if (commandSink_ != nullptr) commandSink_->OnContextMenu(0, 0);
  return false;
}

bool CDrawBase::OnNcLButtonDown(plat::UINT, int, int) {
  if (commandSink_ != nullptr) commandSink_->OnClick(0, 0);
  ReleaseBandCapture();
  return true;
}

bool CDrawBase::OnKillFocus(plat::HWND) {
  if (commandSink_ != nullptr) commandSink_->OnLostFocus(0, 0);
  ReleaseBandCapture();
  EndBand();
  // The drag watch takes the capture without setting captureFlag_, so ReleaseBandCapture does not
  // cover it and it is released here.
  if (dragWatching_ != 0) plat::ui::ReleaseCapture();
  dragWatching_ = 0;
  dragArmed_ = 0;
  return true;
}

// ---- selection by mouse ----

bool CDrawBase::ShiftSelect(int index) {
  // An anchor beyond the item count is treated like a missing one, so the press goes on to
  // CtrlSelect or a plain click.
  if ((pressFlags_ & plat::ui::MK_SHIFT) == 0 || anchorIndex_ < 0 || anchorIndex_ >= itemCount_) return false;
  selection_.Clear();
  if (anchorIndex_ == index) {
    selection_.Insert(index);
    return true;
  }
  // With the anchor at 7, a click on 3 selects 3 through 7. The anchor stays at 7, so the next
  // shift click measures from there again.
  SelectRange(std::min(anchorIndex_, index), std::max(anchorIndex_, index));
  FocusWithAnchor(index, nullptr);
  return true;
}

bool CDrawBase::CtrlSelect(int index) {
  if ((pressFlags_ & plat::ui::MK_CONTROL) == 0 || index < 0 || index >= itemCount_) return false;
  if (index == lastClickedIndex_ && selection_.Size() == 1 && IsSelected(index)) {
    selection_.Clear();
  } else if (ToggleOff(index)) {
    // When the last clicked item is toggled off, the indexes move to one still selected: with 2
    // and 5 selected and 5 clicked last, ctrl on 5 leaves 2 as focus and anchor.
    if (index == lastClickedIndex_ && !selection_.Empty()) {
      pressedIndex_ = anchorIndex_ = lastClickedIndex_ = focusIndex_ = selection_.Last();
    }
  } else {
    selection_.Insert(index);
  }
  return true;
}

// ---- moves: drag start, band, hover ----

bool CDrawBase::HandleMouseMove(int sx, int sy, int x, int y, RECT*) {
  // An armed drag comes before band and hover, so neither changes while the press waits for its
  // distance.
  if (dragArmed_ != 0) {
    redraw_ = 0;
    return TrackDragStart(x, y);
  }
  if (captureFlag_ != 0) {
    ApplyBand(sx, sy, x, y);
    redraw_ = 1;
    return true;
  }
  int hit = -1;
  const bool onItem = HitTest(x, y, &hit) && hit >= 0;
  bool redraw = false;
  if (onItem && hit != hoverIndex_) {
    hoverIndex_ = hit;
    redraw = true;
  } else if (!onItem && hoverIndex_ != -1) {
    hoverIndex_ = -1;
    redraw = true;
  }
  if (OnHoverPart(onItem ? hit : -1, x, y)) redraw = true;
  if (!onItem && hoveredPart_ != -1) {
    // Off every item no part stays hovered, whatever the derived painter did with -1.
    hoveredPart_ = -1;
    handCursorFlag_ = 0;
    redraw = true;
  }
  redraw_ = redraw ? 1 : 0;
  return redraw;
}

bool CDrawBase::DragSourceAllowed() {
  if (dragAllowed_ == 0 || GetViewKind() == kViewKindShareLinks) return false;
  const CCacheManager* cache = viewData_ != nullptr ? viewData_->Cache() : nullptr;
  // Without data or a cache there is nothing to forbid the drag, so it is allowed.
  return cache == nullptr || cache->GetCacheType() != kCacheSentShares;
}

// The first move after an armed press takes the capture and marks the origin; a later move
// more than kDragThreshold pixels away from it in either axis starts the drag.
bool CDrawBase::TrackDragStart(int x, int y) {
  if (dragWatching_ == 0) {
    if (!DragSourceAllowed()) {
      dragArmed_ = 0;
      return false;
    }
    dragWatching_ = 1;
    dragOriginX_ = x;
    dragOriginY_ = y;
    plat::ui::SetCapture(viewWindow_);
    return false;
  }
  // The distance counts from the first move, not from the press. From an origin of (100, 100),
  // (110, 100) still waits and (111, 100) starts the drag.
  if (std::abs(x - dragOriginX_) <= kDragThreshold && std::abs(y - dragOriginY_) <= kDragThreshold) return false;
  PostToView(WM_PAINTER_START_DRAG);
  PostToView(WM_PAINTER_STOP_FILE_DROP);
  // The messages are only posted, so the capture is given up before the view gets to handle them.
  plat::ui::ReleaseCapture();
  dragWatching_ = 0;
  dragArmed_ = 0;
  return false;
}

CDrawBase::RECT CDrawBase::GetBandRect(RECT* out, int sx, int sy, int x, int y) {
  // The inner max keeps the upper bound from falling below sx when the client width is 0, since
  // std::clamp requires ordered bounds.
  const int cx = std::clamp(x, sx, std::max(sx, sx + clientWidth_ - 1));
  const int cy = std::clamp(y, sy, sy + std::max(clientHeight_, 0));
  // The press point is not clamped, so it may lie outside the visible area after scrolling. With
  // no scroll, a width of 300 and a press at (250, 40), a pointer at (500, 10) gives left 250, top
  // 10, right 299, bottom 40.
  const RECT band{std::min(pressX_, cx), std::min(pressY_, cy), std::max(pressX_, cx), std::max(pressY_, cy)};
  if (out != nullptr) *out = band;
  return band;
}

void CDrawBase::ApplyBand(int sx, int sy, int x, int y) {
  bandActive_ = 1;
  // The selection is rebuilt from nothing at each move, so items the band has left drop out again,
  // as does whatever was selected before the band.
  selection_.Clear();
  bandRect_ = GetBandRect(nullptr, sx, sy, x, y);
  // The smaller count keeps SlotRect within the slots laid out when it differs from the number of
  // items.
  const int count = std::min(itemCount_, slotCount_);
  for (int i = 0; i < count; ++i) {
    const RECT r = SlotRect(i);
    if (Overlaps(GetItemHitRect(nullptr, r.left, r.top, r.right, r.bottom), bandRect_)) selection_.Insert(i);
  }
}

bool CDrawBase::UpdateBandAfterScroll(int x, int y, int sx, int sy) {
  // The view reports the pointer outside its client area only here.
  if (dragArmed_ != 0) return TrackDragStart(x, y);
  if (captureFlag_ == 0 || bandActive_ == 0) return false;
  ApplyBand(sx, sy, x, y);
  return true;
}

void CDrawBase::EndBand() {
  bandActive_ = 0;
  // The empty rectangle makes DrawSelectionBand draw nothing; the items the band selected stay
  // selected.
  bandRect_ = RECT{};
}

void CDrawBase::ReleaseBandCapture() {
  if (captureFlag_ == 0) return;
  captureFlag_ = 0;
  // The flag is dropped in any case, but a capture that another window has taken meanwhile is left
  // alone.
  if (plat::ui::GetCapture() == viewWindow_) plat::ui::ReleaseCapture();
}

bool CDrawBase::CancelTracking() {
  bool changed = false;
  // An armed drag keeps its capture; the hover below is cleared either way.
  if (dragArmed_ == 0 && (captureFlag_ != 0 || bandActive_ != 0)) {
    ReleaseBandCapture();
    EndBand();
    changed = true;
  }
  if (hoverIndex_ != -1) {
    hoverIndex_ = -1;
    changed = true;
  }
  return changed;
}

void CDrawBase::DrawSelectionBand(DC& dc, int, int, int sx, int sy) {
  // The band is kept in document coordinates, so subtracting the scroll position gives the client
  // position to draw at.
  const RECT band = plat::ui::OffsetRect(bandRect_, -sx, -sy);
  if (plat::ui::IsRectEmpty(band)) return;
  dc.FillRect(band, plat::ui::Brush{plat::ui::Color{20, 0, 0, 0}});
  dc.FrameRect(band, plat::ui::Brush{bandPen_.color});
}

// ---- drop target ----

bool CDrawBase::TrackDropTarget(int x, int y, int* index) {
  int hit = -1;
  if (!HitTest(x, y, &hit)) hit = -1;
  if (hit == dropTargetIndex_) return false;
  bool changed = false;
  // Only the highlight of the former target is removed. A target is taken only if it was not
  // selected before, so the user's own selection survives the drag.
  if (dropTargetIndex_ >= 0 && ToggleOff(dropTargetIndex_)) changed = true;
  const CacheItem* item = hit >= 0 && hit < itemCount_ ? ItemAt(hit) : nullptr;
  // A folder already in the selection is not taken as a target, which also keeps a dragged folder
  // from becoming its own target.
  if (item != nullptr && item->IsFile == 0 && !IsSelected(hit)) {
    selection_.Insert(hit);
    dropTargetIndex_ = hit;
    if (index != nullptr) *index = hit;
    return true;
  }
  // Moving from target 3 to a file at 4 deselects 3 and returns true; further moves over 4 change
  // nothing and return false.
  dropTargetIndex_ = -1;
  return changed;
}

bool CDrawBase::ClearDropTarget() {
  if (dropTargetIndex_ == -1) return false;
  // The target's selection came from TrackDropTarget, so it is taken back together with the index.
  DeselectIndex(dropTargetIndex_);
  dropTargetIndex_ = -1;
  return true;
}
