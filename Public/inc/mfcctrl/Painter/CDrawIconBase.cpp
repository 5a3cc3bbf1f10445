/*
 * Places the icon grid and answers geometry questions about it. Attach reads the item count from
 * the view data and runs Layout, which measures a text line and the client area and lets grid_
 * compute the placement. Hit tests and the edit, focus and name queries then read that stored
 * grid, so they reflect the last successful Layout. SetOwner has to supply the view data first,
 * since Attach refuses without it. Keyboard moves share focusIndex_, anchorIndex_ and selection_.
 */
#include "mfcctrl/Painter/CDrawIconBase.h"

#include <algorithm>
#include <tuple>

#include "Cache/Manager/CCacheManager.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/View/CDataManager.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"

CDrawIconBase::CDrawIconBase() : CDrawIconBase(CImageCache::GetInstance(), plat::SystemClock()) {}

CDrawIconBase::CDrawIconBase(CImageCache& images, plat::Clock& clock) : images_(images), pending_(clock) {}

CDrawIconBase::~CDrawIconBase() = default;

// Looks at the low 16 bits alone, because higher bits carry separate flags: 0x10065 masks to 101
// and counts as in transfer.
bool CDrawIconBase::IsInTransfer(std::int32_t state) {
  switch (state & 0xFFFF) {
    case 101:
    case 102:
    case 150:
    case 199:
    case 201:
    case 250:
    case 299:
      return true;
    default:
      return false;
  }
}

// ---- lifecycle and layout ----

bool CDrawIconBase::Attach(plat::HWND view, SIZE* size) {
  if (viewData_ == nullptr || !plat::IsWindow(view)) return false;
  viewWindow_ = view;
  itemCount_ = static_cast<int>(viewData_->GetCount());
  emptyView_ = itemCount_ == 0 ? 1 : 0;
  // One slot more than there are items, so that index itemCount_ can stand for the upload tile.
  SetSlotCount(itemCount_ + 1);
  if (!Layout(view, size)) return false;
  ResetIndexesFrom(itemCount_);
  return true;
}

int CDrawIconBase::MeasureLineHeight(plat::HWND view) { return MeasureInView(view, L"A").cy; }

bool CDrawIconBase::Layout(plat::HWND view, SIZE* contentSize) {
  RECT client;
  if (!plat::ui::GetClientRect(view, &client)) return false;
  lineHeight_ = MeasureLineHeight(view);
  clientWidth_ = plat::ui::Width(client);
  clientHeight_ = plat::ui::Height(client);
  // With 10 items and the upload tile on, 11 slots are placed; in search mode the tile drops out
  // and 10 remain.
  const int slots = itemCount_ + (UploadSlotCounts() ? 1 : 0);
  // A client 800 wide leaves the grid 787. On failure columns_, rows_, gridSlots_ and contentSize
  // keep their previous values.
  if (!grid_.Compute(lineHeight_, clientWidth_ - kScrollBarWidth, slots)) return false;
  columns_ = grid_.Columns();
  rows_ = grid_.Rows();
  gridSlots_ = slots;
  if (contentSize != nullptr) *contentSize = grid_.ContentSize();
  return true;
}

void CDrawIconBase::UpdateVisibleRange(int, int clientHeight, int, int sy) {
  // The range covers items only; Paint decides about the upload tile from lastVisible_.
  std::tie(firstVisible_, lastVisible_) = grid_.VisibleRange(clientHeight, sy, itemCount_);
}

// Checks the upper bound against the slots of the last layout, not against itemCount_. Negative
// indexes are for the callers to rule out.
CDrawBase::RECT CDrawIconBase::SlotRect(int index) const { return index < gridSlots_ ? grid_.SlotRect(index) : RECT{}; }

CDrawBase::RECT CDrawIconBase::SpareRect() const { return GetItemRect(itemCount_).value_or(RECT{}); }

CDrawBase::RECT CDrawIconBase::TileAt(int left, int top, int right) const {
  // The bottom comes from the row pitch less the margin, so a caller needs to know only the tile's
  // top and sides.
  return {left, top, right, top + grid_.RowPitch() - CIconGridLayout::kMargin};
}

// ---- geometry queries ----

bool CDrawIconBase::HitTest(int x, int y, int* index) {
  const int hit = grid_.HitTest(x, y, itemCount_, UploadSlotCounts());
  // Written on a miss too: the caller then gets the negative result.
  if (index != nullptr) *index = hit;
  return hit >= 0;
}

CDrawBase::RECT CDrawIconBase::GetItemHitRect(RECT* out, int left, int top, int right, int bottom) {
  const RECT widened = grid_.HitRect({left, top, right, bottom});
  if (out != nullptr) *out = widened;
  return widened;
}

CDrawBase::RECT CDrawIconBase::GetImageRect(RECT* out, const RECT& area, const Image* picture) {
  SIZE size;
  if (picture != nullptr && !picture->IsNull()) {
    size = {static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight())};
  }
  const RECT rect = CIconGridLayout::ImageRect(area, size);
  if (out != nullptr) *out = rect;
  return rect;
}

bool CDrawIconBase::GetEditRect(const std::wstring& id, RECT* rect) {
  const int index = FindIndexByKey(id);
  if (index < 0 || index >= itemCount_) return false;
  if (rect != nullptr) *rect = grid_.EditRect(SlotRect(index));
  return true;
}

bool CDrawIconBase::IsOnItemName(int index, int x, int y, int, int) {
  if (index < 0 || index >= itemCount_) return false;
  return grid_.IsOnName(SlotRect(index), x, y);
}

// Scroll offset of the first selected item in from..to, with to included. With from 2 and to 8, a
// first selected index of 5 gives the offset of item 5, and 9 gives -1. A selection holding every
// item also gives -1.
int CDrawIconBase::FirstSelectedOffset(int from, int to) {
  if (from < 0 || to < 0 || from >= to) return -1;
  if (static_cast<int>(selection_.Size()) >= itemCount_) return -1;
  const int first = selection_.FirstFrom(from);
  if (first < 0 || first > to) return -1;
  return grid_.OffsetOfIndex(first);
}

// ---- keyboard focus ----

bool CDrawIconBase::SetFocusItem(int index, RECT* rect) {
  if (index < 0 || index >= itemCount_) return false;
  focusIndex_ = index;
  if (rect != nullptr) *rect = grid_.FocusRect(SlotRect(index));
  return true;
}

bool CDrawIconBase::FocusWithAnchor(int index, RECT* rect) {
  if (anchorIndex_ < 0 || anchorIndex_ >= itemCount_) return false;
  return SetFocusItem(index, rect);
}

bool CDrawIconBase::MoveFocus(plat::UINT, int delta, bool, bool shift, RECT* rect) {
  // Keyboard movement drops the hover even when the target turns out to be out of range.
  hoverIndex_ = -1;
  const int target = focusIndex_ + delta;
  if (target < 0 || target >= itemCount_) return false;
  if (shift) {
    // Without an anchor (keyboard only so far) the range starts at the focus.
    if (anchorIndex_ < 0 || anchorIndex_ >= itemCount_) anchorIndex_ = focusIndex_ >= 0 ? focusIndex_ : target;
    // The range is rebuilt from the anchor on each step, so it can shrink again: with anchor 4,
    // moving to 7 selects 4..7, and a step back to 6 leaves 4..6.
    selection_.Clear();
    SelectRange(std::min(anchorIndex_, target), std::max(anchorIndex_, target));
    return FocusWithAnchor(target, rect);
  }
  // Without Shift the anchor follows the focus, so a later Shift move extends from here.
  focusIndex_ = anchorIndex_ = target;
  selection_ = {target};
  if (rect != nullptr) *rect = grid_.FocusRect(SlotRect(target));
  return true;
}

// ---- the operations after the base's ----

bool CDrawIconBase::OnSpareInput(int, int, int, int, int, int) { return false; }

bool CDrawIconBase::OnSpareQuery(int, int, int) { return true; }

void CDrawIconBase::SetOwner(IPainterOwner* owner, CDataManager* data) {
  ownerWindow_ = owner;
  viewData_ = data;
}

void CDrawIconBase::OnSpareNotify(int, int, int, int, int) {}

// ---- thumbnails' seams ----

std::wstring CDrawIconBase::ThumbnailFolder() const {
  return viewData_ != nullptr ? viewData_->GetThumbnailDir() : std::wstring();
}

void CDrawIconBase::HandOverThumbRequests(std::vector<ThumbRequest> requests) {
  // Requests are dropped here if there is nobody to take them. Their ids are already noted in
  // pending_, so the next attempt waits for the back-off.
  if (viewData_ == nullptr || viewData_->Cache() == nullptr) return;
  CThumbnailManager* manager = viewData_->Cache()->GetThumbnailManager();
  if (manager != nullptr) manager->AddThumbTasks(viewData_->GetCurrentId(), std::move(requests));
}
