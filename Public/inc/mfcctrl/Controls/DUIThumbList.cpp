/*
 * Holds the photos in order and shows them as a row of cells placed around the selection.
 * Selecting is the central step: it refreshes the neighbour pointers, repaints and sends the host
 * one batch of thumbnail requests, while painting only looks thumbnails up and never asks the host
 * for any. The current, previous and next pointers point into items_, so code that removes photos
 * must clear or renew them.
 */
#include "mfcctrl/Controls/DUIThumbList.h"

#include <algorithm>
#include <cstdint>

#include "Untils/Untils.h"
#include "mfcctrl/DuiMessages.h"
#include "mfcctrl/Draw/ImageDraw.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "plat/msg/Messaging.h"

using namespace plat::ui;

namespace {

constexpr Color kDim{120, 0, 0, 0};
// A strip asks for a missing thumbnail again after 30 s at first.
constexpr std::uint64_t kThumbFirstWaitMs = 30 * 1000;

Image LoadStandIn() {
  std::wstring dir;
  Image image;
  if (Untils::GetModuleDir(dir)) LoadImageFromFile(dir + L"/images/MyDocImg/64x64.png", &image);
  return image;
}

// A w x h bitmap's place in the area: at its size in the middle when it fits, else scaled
// down to fit, keeping its proportions.
RECT FitInto(const RECT& area, int w, int h) {
  const int aw = Width(area);
  const int ah = Height(area);
  int dw = w;
  int dh = h;
  if (w > aw || h > ah) {
    // Compares proportions by cross-multiplying, in 64 bits. A 128 x 96 bitmap in a 64 x 64 area
    // is wide (8192 > 6144) and becomes 64 x 48, 8 pixels from the top; the max keeps a very thin
    // one at least 1 pixel thick.
    const bool wide = static_cast<std::int64_t>(w) * ah > static_cast<std::int64_t>(h) * aw;
    dw = wide ? aw : std::max(1, w * ah / h);
    dh = wide ? std::max(1, h * aw / w) : ah;
  }
  const int left = area.left + (aw - dw) / 2;
  const int top = area.top + (ah - dh) / 2;
  return RECT{left, top, left + dw, top + dh};
}

// Puts states 2 and 5 back to 0 and leaves others alone; null is allowed because the first and
// last photo lack a neighbour.
void ResetState(PhotoItem* item) {
  if (item && (item->state == 2 || item->state == 5)) item->state = 0;
}

}  // namespace

CDUIThumbList::CDUIThumbList(plat::Clock& clock) : default_(LoadStandIn()), thumbs_(clock), asked_(clock, kThumbFirstWaitMs) {}

CDUIThumbList::~CDUIThumbList() = default;

// Does not touch next_, which is set only on selection; null items are dropped.
void CDUIThumbList::AddItem(std::unique_ptr<PhotoItem> item) {
  if (item) items_.push_back(std::move(item));
}

PhotoItem* CDUIThumbList::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

void CDUIThumbList::SetRect(int left, int top, int right, int bottom) {
  CDUIBase::SetRect(left, top, right, bottom);
  // Only whole cells count: a width of 700 gives 10. Draw still paints the partly visible cell at
  // the right edge.
  visibleCount_ = std::max(0, (right - left) / kCellWidth);
}

bool CDUIThumbList::SetCurSel(int index) {
  if (index < 0 || index >= GetCount()) return false;
  selected_ = index;
  current_ = GetItem(index);
  previous_ = GetItem(index - 1);
  next_ = GetItem(index + 1);
  for (PhotoItem* item : {current_, previous_, next_}) ResetState(item);
  Invalidate();
  RequestThumbs();
  return true;
}

PhotoItem* CDUIThumbList::FindByKey(const std::wstring& key) const {
  const auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item->key == key; });
  return found == items_.end() ? nullptr : found->get();
}

// The photos stay at their addresses but selected_ keeps its number, so select after reversing.
void CDUIThumbList::Reverse() { std::reverse(items_.begin(), items_.end()); }

void CDUIThumbList::RemoveCurSel() {
  if (selected_ < 0 || selected_ >= GetCount()) return;
  const int removed = selected_;
  items_.erase(items_.begin() + removed);
  // The erase has freed the photo current_ pointed to, so no pointer may outlive this step.
  current_ = previous_ = next_ = nullptr;
  if (items_.empty()) {
    selected_ = -1;
    Invalidate();
    return;
  }
  // The following photo has moved into the freed index. Removing index 4 of 5 leaves 4 photos, and
  // min(4, 3) selects the new last one.
  SetCurSel(std::min(removed, GetCount() - 1));
}

int CDUIThumbList::HitTestItem(int x, int y) const {
  if (!PtInRect(rect_, plat::POINT{x, y})) return -1;
  const FirstCell first = Layout();
  // Needed because division truncates toward zero: a point 10 pixels left of the first cell would
  // otherwise hit it.
  if (x < first.x) return -1;
  const int index = first.index + (x - first.x) / kCellWidth;
  return index < GetCount() ? index : -1;
}

void CDUIThumbList::Draw(DC& dc) {
  if (!visible_) return;
  const FirstCell first = Layout();
  int x = first.x;
  for (int i = first.index; i < GetCount() && x < rect_.right; ++i, x += kCellWidth) DrawCell(dc, i, x);
}

void CDUIThumbList::ReleaseImages() {
  // Cleared before the photos they point to are freed.
  current_ = previous_ = next_ = nullptr;
  items_.clear();
  selected_ = hot_ = -1;
  default_ = Image();
  thumbs_.Clear();
}

void CDUIThumbList::OnMouseMove(int x, int y) {
  const int hit = HitTestItem(x, y);
  if (hit == hot_) return;
  hot_ = hit;
  Invalidate();
}

void CDUIThumbList::OnLButtonUp(int x, int y) {
  const int hit = HitTestItem(x, y);
  if (hit >= 0) {
    // Selected before the message, so the host finds the clicked photo as current when it handles
    // the click.
    SetCurSel(hit);
    plat::SendMessage(owner_, WM_DUI_CLICKED, static_cast<plat::WPARAM>(id_), 0);
  }
  // The selection may have shifted the row, so the cell now under the mouse is looked up again.
  OnMouseMove(x, y);
}

// With 9 visible cells, half is 4. Selecting photo 10 starts the row with photo 6 at the left
// edge; selecting photo 1 starts it with photo 0 three cells in. Both put the selection in the
// same cell.
CDUIThumbList::FirstCell CDUIThumbList::Layout() const {
  const int half = visibleCount_ / 2;
  if (selected_ > half) return {selected_ - half, rect_.left};
  return {0, rect_.left + (half - selected_) * kCellWidth};
}

void CDUIThumbList::DrawCell(DC& dc, int index, int x) {
  const PhotoItem& item = *items_[static_cast<std::size_t>(index)];
  const RECT area{x + 1, rect_.top + 1, x + kCellWidth - 1, rect_.bottom - 1};
  const CImageCache::Thumbnail thumb = thumbs_.FindThumbnail(item.key, folder_);
  if (thumb.bitmap) {
    asked_.Done(item.key);
    const int w = thumb.bitmap->GetWidth();
    const int h = thumb.bitmap->GetHeight();
    thumb.bitmap->Draw(dc, FitInto(area, w, h), RECT{0, 0, w, h});
  } else {
    DrawImageFitCentered(area, default_, dc);
  }
  const RECT cell{x, rect_.top, x + kCellWidth, rect_.bottom};
  // Selection comes before hover: the selected cell is framed, the hot one left plain, the others
  // covered with the dimming brush.
  if (index == selected_) {
    dc.FrameRect(cell, CreateSolidBrush(RGB(255, 255, 255)));
  } else if (index != hot_) {
    dc.FillRect(cell, Brush{kDim});
  }
}

// With 9 visible cells and photo 20 selected, photos 11 to 28 are looked at; with photo 3 the
// start is cut to 0 and the count to 12, giving 0 to 11.
void CDUIThumbList::RequestThumbs() {
  const int v = visibleCount_;
  int start = selected_ - v;
  int count = 2 * v;
  if (start < 0) {
    start = 0;
    count = selected_ + v;
  }
  ThumbRequestList requests;
  for (int i = start; i < std::min(start + count, GetCount()); ++i) {
    const PhotoItem& item = *items_[static_cast<std::size_t>(i)];
    const CImageCache::Thumbnail thumb = thumbs_.FindThumbnail(item.key, folder_);
    if (thumb.bitmap) asked_.Done(item.key);
    // The order matters: TryRequest runs only for a thumbnail that wants a request, so other keys
    // are not recorded as asked for.
    if (!thumb.request || !asked_.TryRequest(item.key)) continue;
    requests.push_back(std::make_unique<StringTriple>(StringTriple{item.key, item.texts[4], item.texts[3]}));
  }
  // The list is a local, so the host may use the pointer only until this call returns.
  if (!requests.empty()) plat::SendMessage(owner_, WM_THUMB_REQUEST, reinterpret_cast<plat::WPARAM>(&requests), 0);
}
