/*
 * Holds the state and default behaviour that concrete painters build on: binding to a view,
 * selection by index or Id, neutral answers for optional hooks, and picture access. Attach reads
 * the item count, runs the derived Layout and then drops stale indexes, so indexes and rectangles
 * mean something only after it has succeeded. Lookups by Id go through FindIndexByKey, whose -1
 * the callers treat as not found. Pictures come from one process-wide host that answers through a
 * single shared slot.
 */
#include "mfcctrl/Painter/CDrawBase.h"

#include <algorithm>
#include <utility>

#include "Cache/CacheItem.h"
#include "Untils/Untils.h"
#include "mfcctrl/Draw/ImageLoad.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Window.h"

namespace {

// Every painter's pictureSlot_ points here, so the next request of any painter overwrites it;
// callers work with the pointer value returned to them, not with the slot.
CDrawBase::Image* g_sharedPicture = nullptr;

// The local static is built on first use, so a host can be set before any painter exists, whatever
// the order of static initialisation.
CDrawBase::PictureHost& SharedPictureHost() {
  static CDrawBase::PictureHost host;
  return host;
}

}  // namespace

void CDrawBase::SetPictureHost(PictureHost host) { SharedPictureHost() = std::move(host); }

CDrawBase::CDrawBase()
    : pictureSlot_(&g_sharedPicture),
      bandPen_(plat::ui::CreatePen(plat::ui::PS_SOLID, 1, kBandColour)),
      handCursor_(plat::ui::LoadCursor(nullptr, plat::ui::IDC_HAND)),
      resizeCursor_(plat::ui::LoadCursor(nullptr, plat::ui::IDC_SIZEWE)) {}

// Frees only the requests nobody took: TakeThumbnailRequests leaves the vector empty, so what it
// handed out is not deleted a second time here.
CDrawBase::~CDrawBase() {
  for (StringTriple* request : thumbnailRequests_) delete request;
}

// The check upholds SlotRect's precondition, and FindItemRect relies on it to turn the -1 of an
// unknown Id into no rectangle.
std::optional<CDrawBase::RECT> CDrawBase::GetItemRect(int index) const {
  if (index < 0 || index >= slotCount_) return std::nullopt;
  return SlotRect(index);
}

std::vector<StringTriple*> CDrawBase::TakeThumbnailRequests() { return std::exchange(thumbnailRequests_, {}); }

// ---- state and lifecycle ----

bool CDrawBase::Attach(plat::HWND view, SIZE* size) {
  if (!plat::IsWindow(view)) return false;
  viewWindow_ = view;
  // The count and the empty flag are set before Layout runs, so a derived layout can already read
  // them.
  itemCount_ = viewData_ != nullptr ? static_cast<int>(viewData_->GetCount()) : 0;
  emptyView_ = itemCount_ == 0 ? 1 : 0;
  if (!Layout(view, size)) return false;
  // This is reached only after a successful layout. The selection is not trimmed here;
  // GetSelection drops its stale entries.
  ResetIndexesFrom(itemCount_);
  return true;
}

void CDrawBase::ResetIndexesFrom(int count) {
  // With a count of 5, an index of 7 becomes -1 and 4 stays; a count of 0 resets all five fields.
  for (int* index : {&pressedIndex_, &hoverIndex_, &focusIndex_, &anchorIndex_, &lastClickedIndex_}) {
    if (*index >= count) *index = -1;
  }
}

void CDrawBase::SetSlotCount(int count) {
  // A negative count becomes 0, after which GetItemRect has no rectangle for any index.
  slotCount_ = std::max(count, 0);
  firstVisible_ = 0;
  lastVisible_ = 0;
}

void CDrawBase::SetSearchMode(int on, const std::wstring& keyword) {
  searchMode_ = on;
  searchKeyword_ = keyword;
}

CacheItem* CDrawBase::ItemAt(int index) const {
  // Negative indexes must be stopped before the cast, which would turn -1 into a huge unsigned
  // value.
  if (viewData_ == nullptr || index < 0) return nullptr;
  return viewData_->GetItem(static_cast<std::size_t>(index));
}

// A linear scan in which the first match wins when Ids repeat. An empty key is refused, so it
// can't match an item whose Id is empty.
int CDrawBase::FindIndexByKey(const std::wstring& key) const {
  if (viewData_ == nullptr || key.empty()) return -1;
  const int count = static_cast<int>(viewData_->GetCount());
  for (int i = 0; i < count; ++i) {
    const CacheItem* item = ItemAt(i);
    if (item != nullptr && item->Id == key) return i;
  }
  return -1;
}

// ---- selection ----

bool CDrawBase::SelectAll(bool ctrl) {
  if (!ctrl) return false;
  selection_.Clear();
  // In an empty view this asks for 0 through -1, which SelectRange ignores.
  SelectRange(0, itemCount_ - 1);
  if (commandSink_ != nullptr) commandSink_->OnSelectAll(0, 0);
  return true;
}

bool CDrawBase::SelectItemByKey(const std::wstring& key, RECT* rect) {
  if (viewData_ == nullptr || !viewData_->IsReady() || key.empty()) return false;
  const int index = FindIndexByKey(key);
  if (index < 0) return false;
  selection_ = {index};
  SetFocusItem(index, rect);
  // The base SetFocusItem ignores the index, so the focus is stored here whatever an override
  // does.
  focusIndex_ = index;
  return true;
}

void CDrawBase::SelectItemsByKeys(const std::vector<std::wstring>& keys) {
  if (viewData_ == nullptr || !viewData_->IsReady()) return;
  for (const std::wstring& key : keys) {
    // Each key costs a fresh scan from the first item: 100 keys over 1000 items can take 100,000
    // comparisons.
    const int index = FindIndexByKey(key);
    if (index >= 0) selection_.Insert(index);
  }
}

void CDrawBase::CopySelection(const CDrawBase& other) {
  if (&other == this) return;
  selection_ = other.selection_;
}

bool CDrawBase::FindItemRect(const std::wstring& key, RECT* rect) const {
  const std::optional<RECT> found = GetItemRect(FindIndexByKey(key));
  if (!found) return false;
  if (rect != nullptr) *rect = *found;
  return true;
}

int CDrawBase::GetSelection(std::set<int>& out) {
  out.clear();
  // The count is read from the data, not from itemCount_, so items removed since the last Attach
  // are respected. With 5 items and 1, 4 and 7 selected, 7 leaves the selection and the result is
  // 2.
  const int count = viewData_ != nullptr ? static_cast<int>(viewData_->GetCount()) : 0;
  selection_.EraseFrom(count);
  out = selection_.ToSet();
  return static_cast<int>(out.size());
}

// ---- base answers of the interface ----

bool CDrawBase::OnMouseLeave() { return true; }

bool CDrawBase::UpdateCursor() {
  // The resize cursor wins when both flags are set.
  if (resizeCursorFlag_ != 0) {
    plat::ui::SetCursor(resizeCursor_);
    return true;
  }
  if (handCursorFlag_ != 0) {
    plat::ui::SetCursor(handCursor_);
    return true;
  }
  return false;
}

bool CDrawBase::OnSpareInput(int, int, int, int, int, int) { return true; }
int CDrawBase::FirstSelectedOffset(int, int) { return 1; }
CDrawBase::RECT CDrawBase::GetImageRect(RECT* out, const RECT&, const Image*) {
  if (out != nullptr) *out = RECT{};
  return RECT{};
}
bool CDrawBase::FocusWithAnchor(int, RECT*) { return true; }
bool CDrawBase::SetFocusItem(int, RECT*) { return true; }
bool CDrawBase::GetEditRect(const std::wstring&, RECT*) { return false; }
CDrawBase::RECT CDrawBase::GetItemHitRect(RECT* out, int left, int top, int right, int bottom) {
  const RECT rect{left, top, right, bottom};
  if (out != nullptr) *out = rect;
  return rect;
}
bool CDrawBase::OnItemPartClick(int, int, int) { return false; }
bool CDrawBase::OnHoverPart(int, int, int) { return false; }
bool CDrawBase::IsOnItemName(int, int, int, int, int) { return false; }

// ---- pictures ----

CDrawBase::Image* CDrawBase::GetSkinPicture(const std::wstring& name) const {
  *pictureSlot_ = nullptr;
  // The slot was emptied just before, so a missing host, or one that stores nothing, yields null
  // and not the picture of an earlier request.
  if (SharedPictureHost()) SharedPictureHost()(kPictureNamed, nullptr, name, pictureSlot_);
  return *pictureSlot_;
}

CDrawBase::Image* CDrawBase::GetItemIcon(int code, const CacheItem& item) const {
  *pictureSlot_ = nullptr;
  if (SharedPictureHost()) SharedPictureHost()(code, &item, std::wstring(), pictureSlot_);
  return *pictureSlot_;
}

bool CDrawBase::DrawPictureFileCentred(DC& dc, const std::wstring& path, int width, int height) {
  Image picture;
  if (path.empty() || !LoadImageFromFile(path, &picture) || picture.IsNull()) return false;
  // A picture 100 wide in an area of 400 starts at x 150. One larger than the area gets a negative
  // offset, (100 - 300) / 2 = -100, and so loses the same amount on both sides.
  dc.DrawImage(picture, (width - static_cast<int>(picture.GetWidth())) / 2,
               (height - static_cast<int>(picture.GetHeight())) / 2);
  return true;
}

bool CDrawBase::DrawEmptyImage(DC& dc, int width, int height) {
  return DrawPictureFileCentred(dc, emptyImagePath_, width, height);
}

bool CDrawBase::DrawEmptySearchImage(DC& dc, int width, int height) {
  std::wstring dir;
  // The constant begins with a slash, so no separator is added. A missing folder or picture does
  // not change the result, unlike in DrawEmptyImage.
  if (Untils::GetModuleDir(dir)) DrawPictureFileCentred(dc, dir + kEmptySearchImage, width, height);
  return true;
}

CDrawBase::SIZE CDrawBase::MeasureInView(plat::HWND view, const std::wstring& text) {
  const plat::ui::Window* window = plat::ui::Window::FromHandle(view);
  if (window == nullptr || window->Widget() == nullptr) return {};
  // A DC of the window starts with the stock font; a small one of its own measures the
  // same without copying the window's pixels in and out.
  return plat::ui::BufferDC(1, 1).GetTextExtent(text);
}

// Posting lets the current input handler finish before the view acts on the message, so the view
// finds the painter's state settled.
void CDrawBase::PostToView(plat::UINT message) const { plat::PostMessage(viewWindow_, message, 0, 0); }
