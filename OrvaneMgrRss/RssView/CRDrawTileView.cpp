/*
 * Turns mouse and keyboard input on the account tiles into hover, press and focus state, and
 * completed clicks into commands for the page. HitParts maps a document point to a tile and a
 * part; a press stores both, and the release runs the click only if it finds the same pair. The
 * rectangles of the header and the empty centre are derived from the layout, so they are valid
 * only after Layout or a paint has set it. Focus, not the selection set, decides what GetSelection
 * reports.
 */
#include "RssView/CRDrawTileView.h"

#include <algorithm>

#include "Cache/CachePubAccItem.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "RssView/IPubAccViewSource.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"

namespace {

constexpr wchar_t kTileFace[] = L"微软雅黑";
constexpr int kOneKeyTop = 70;
constexpr int kMoreInset = 40;
constexpr int kMoreTop = 125;
constexpr int kMoreBottom = 145;
constexpr int kEmptyButtonOffset = 214;
constexpr int kEmptyPictureHeight = 240;

}  // namespace

CRDrawTileView::CRDrawTileView(CImageCache& images, plat::Clock& clock, const std::wstring& programDir,
                               ServiceUrlGate gate)
    : images_(images),
      pictures_(programDir),
      logos_(std::move(gate), clock),
      titleFont_(kTileFace, 24),
      textFont_(kTileFace, 20),
      linkHotFont_(kTileFace, 20, plat::ui::FW_NORMAL, false, true),
      detailFont_(kTileFace, 18),
      separator_(plat::ui::CreatePen(plat::ui::PS_SOLID, 1, plat::ui::RGB(205, 205, 205))) {}

CRDrawTileView::~CRDrawTileView() = default;

// ---- queries ----

const CachePubAccItem* CRDrawTileView::AccountAt(int index) const {
  const CacheItem* item = ItemAt(index);
  // The kind is checked before the cast: only items marked as public accounts may be read as
  // CachePubAccItem.
  if (item == nullptr || item->IsFile != kCacheItemPubAcc) return nullptr;
  return static_cast<const CachePubAccItem*>(item);
}

int CRDrawTileView::SubscribedAt(int index) const {
  const CachePubAccItem* account = AccountAt(index);
  return account != nullptr && account->SubFlag == 1 ? 1 : 0;
}

int CRDrawTileView::ShareLevelOneAt(int index) const {
  const CachePubAccItem* account = AccountAt(index);
  return account != nullptr && account->ShareLev == 1 ? 1 : 0;
}

bool CRDrawTileView::IsPending(int index) const {
  const CachePubAccItem* account = AccountAt(index);
  return account != nullptr && source_ != nullptr && source_->IsPending(*account);
}

bool CRDrawTileView::AnyPending() const {
  for (int i = 0; i < itemCount_; ++i) {
    if (IsPending(i)) return true;
  }
  return false;
}

CDrawBase::RECT CRDrawTileView::OneKeyRect() const {
  // Centred across the client area: a width of 1000 gives x 400 to 600, with y fixed at 70 to 116.
  const int left = (layout_.ClientWidth() - kBigButtonWidth) / 2;
  return {left, kOneKeyTop, left + kBigButtonWidth, kOneKeyTop + kBigButtonHeight};
}

CDrawBase::RECT CRDrawTileView::MoreRect() const {
  const RECT button = OneKeyRect();
  // Lies under the one-key button and 40 narrower on each side: for a client width of 1000, x 440
  // to 560.
  return {button.left + kMoreInset, kMoreTop, button.right - kMoreInset, kMoreBottom};
}

CDrawBase::RECT CRDrawTileView::EmptyCentreRect() const {
  const RECT button = OneKeyRect();
  // Measured from the top of a 240 high block centred in the client area: for a height of 600, 180
  // + 214 = 394, so the button ends at 440.
  const int top = (layout_.ClientHeight() - kEmptyPictureHeight) / 2 + kEmptyButtonOffset;
  return {button.left, top, button.right, top + kBigButtonHeight};
}

// ---- layout ----

bool CRDrawTileView::Layout(plat::HWND view, SIZE* contentSize) {
  RECT client;
  if (!plat::ui::GetClientRect(view, &client)) return false;
  clientWidth_ = plat::ui::Width(client);
  clientHeight_ = plat::ui::Height(client);
  // The header condition must match the one in Paint, or hit tests and scrolling would place the
  // tiles differently from what is drawn.
  layout_.Set(clientWidth_, clientHeight_, header_ && tab_ == 0);
  columns_ = layout_.Columns();
  rows_ = layout_.Rows();
  SetSlotCount(itemCount_);
  if (contentSize != nullptr) *contentSize = layout_.ContentSize(itemCount_);
  return true;
}

void CRDrawTileView::UpdateVisibleRange(int, int clientHeight, int, int sy) {
  // The first index is held to the last tile, since the scroll position can point past the end of
  // the list: with 5 tiles, a computed 8 becomes 4. An empty list gives first 0 and last -1, an
  // empty range.
  firstVisible_ = std::min(layout_.FirstIndexAt(sy), std::max(itemCount_ - 1, 0));
  int last = firstVisible_;
  while (last + 1 < itemCount_ && layout_.TileRect(last + 1).top < sy + clientHeight) ++last;
  lastVisible_ = itemCount_ == 0 ? -1 : last;
}

// ---- input ----

void CRDrawTileView::HitParts(int x, int y, int* index, int* part) const {
  *index = layout_.TileAt(x, y, itemCount_);
  *part = kPartNone;
  // A hit on a tile ends the search, with the button as its only part; the parts outside the tiles
  // are tested only when no tile is hit.
  if (*index >= 0) {
    if (layout_.OnButton(*index, x, y)) *part = kPartButton;
    return;
  }
  const plat::POINT point{x, y};
  // An empty list offers just the empty centre's button, never the header's parts, even if the
  // layout still has a header.
  if (itemCount_ == 0) {
    if (tab_ == 0 && plat::ui::PtInRect(EmptyCentreRect(), point)) *part = kPartEmptyCentre;
  } else if (layout_.Header()) {
    if (plat::ui::PtInRect(OneKeyRect(), point)) {
      *part = kPartOneKey;
    } else if (plat::ui::PtInRect(MoreRect(), point)) {
      *part = kPartMore;
    }
  }
}

bool CRDrawTileView::HitTest(int x, int y, int* index) {
  const int hit = layout_.TileAt(x, y, itemCount_);
  if (index != nullptr) *index = hit;
  return hit >= 0;
}

bool CRDrawTileView::OnMouseMove(int, int, int x, int y, RECT*) {
  int index = -1;
  int part = kPartNone;
  HitParts(x, y, &index, &part);
  // True only when the tile or the part changed, so moves within one part report nothing new.
  const bool changed = index != hoverIndex_ || part != hotPart_;
  hoverIndex_ = index;
  hotPart_ = part;
  overButton_ = part == kPartButton;
  handCursorFlag_ = overButton_ ? 1 : 0;
  return changed;
}

bool CRDrawTileView::OnMouseLeave() {
  // Only the hover state goes. The pressed tile and part stay, so a press can still become a click
  // if the cursor comes back before the release.
  hoverIndex_ = -1;
  hotPart_ = kPartNone;
  overButton_ = false;
  handCursorFlag_ = 0;
  return true;
}

bool CRDrawTileView::OnLButtonDown(plat::UINT, int, int, int x, int y, RECT*) {
  // Presses are refused until the view data is ready, so no click starts on a list that is still
  // loading.
  if (viewData_ == nullptr || viewData_->IsReady() == 0) return false;
  buttonDown_ = true;
  int index = -1;
  int part = kPartNone;
  HitParts(x, y, &index, &part);
  // Pressing outside the tiles gives index -1, which drops the focus and leaves the selection
  // empty.
  pressedIndex_ = focusIndex_ = index;
  pressedPart_ = part;
  selection_.Clear();
  if (index >= 0) selection_.Insert(index);
  if (commandSink_ != nullptr) commandSink_->OnClick(0, 0);
  return true;
}

bool CRDrawTileView::OnRButtonDown(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) {
  // A right press moves focus and selection to the tile under the cursor just as a left press
  // does.
  return OnLButtonDown(flags, sx, sy, x, y, rect);
}

bool CRDrawTileView::OnLButtonUp(plat::UINT, int, int, int x, int y, RECT*) {
  buttonDown_ = false;
  if (pressedPart_ == kPartNone) return false;
  int index = -1;
  int part = kPartNone;
  HitParts(x, y, &index, &part);
  const int pressed = pressedPart_;
  // Cleared before the click runs: the command is sent synchronously, and its handler may call
  // back into this painter.
  pressedPart_ = kPartNone;
  if (index == pressedIndex_ && part == pressed) RunClick(index, part);
  return true;
}

bool CRDrawTileView::OnLButtonDblClk(plat::UINT flags, int sx, int sy, int x, int y, RECT* rect) {
  int index = -1;
  if (HitTest(x, y, &index) && IsPending(index)) return false;
  return CDrawBase::OnLButtonDblClk(flags, sx, sy, x, y, rect);
}

int CRDrawTileView::GetSelection(std::set<int>& out) {
  out.clear();
  // The focus can outlive a list that has become shorter, so it is checked against the current
  // count.
  if (focusIndex_ < 0 || focusIndex_ >= itemCount_) return 0;
  out.insert(focusIndex_);
  return 1;
}

void CRDrawTileView::ClearFocus() {
  ClearSelection();
  // GetSelection answers from focusIndex_, so emptying the set alone would still report the tile.
  focusIndex_ = pressedIndex_ = -1;
}

bool CRDrawTileView::MoveFocus(plat::UINT, int delta, bool, bool, RECT* rect) {
  // Without a focus the first key goes to tile 0, whatever delta is. A target outside the list is
  // refused rather than clamped, so the focus stays where it was.
  const int target = focusIndex_ < 0 ? 0 : focusIndex_ + delta;
  if (target < 0 || target >= itemCount_) return false;
  selection_ = {target};
  focusIndex_ = pressedIndex_ = target;
  if (rect != nullptr) {
    // Integer division gives the row: with 3 columns, tile 7 is in row 2, two pitches below the
    // layout's top.
    const int top = layout_.Top() + target / layout_.Columns() * CTileLayout::kPitchY;
    *rect = {0, top, CTileLayout::kTileWidth, top + CTileLayout::kTileHeight};
  }
  return true;
}

// ---- commands ----

void CRDrawTileView::RunClick(int index, int part) {
  RssTileCommand command;
  switch (part) {
    case kPartOneKey:
      command.code = kTileOneKey;
      break;
    case kPartMore:
      command.code = kTileMore;
      break;
    case kPartEmptyCentre:
      command.code = kTileEmptyCentre;
      break;
    case kPartButton: {
      const CachePubAccItem* account = AccountAt(index);
      // In the centre, the button of an account that is already subscribed does nothing.
      if (account == nullptr || (tab_ == 0 && account->SubFlag == 1)) return;
      command.code = kTileButton;
      command.flag = account->SubFlag == 1 ? 0 : 1;
      command.pubAccount = account->PubAccount;
      // Lives on the stack, which is enough because SendMessage returns only after the page has
      // handled the command; the page must copy what it keeps.
      RssAccountRef ref{account->Id, account->Name};
      SendCommand(command, reinterpret_cast<plat::LPARAM>(&ref));
      return;
    }
    default:
      return;
  }
  SendCommand(command, 0);
}

void CRDrawTileView::SendCommand(const RssTileCommand& command, plat::LPARAM second) {
  // A click made while the page is still handling a command, for instance from a message loop
  // inside its handler, is dropped, not queued.
  if (sending_ || commandWindow_ == nullptr) return;
  sending_ = true;
  plat::SendMessage(commandWindow_, WM_VIEW_COMMAND, reinterpret_cast<plat::WPARAM>(&command), second);
  sending_ = false;
}

void CRDrawTileView::HandOverLogos(std::vector<ThumbRequest> requests) {
  // Without a cache the batch is dropped.
  if (viewData_ == nullptr || viewData_->Cache() == nullptr) return;
  if (CThumbnailManager* manager = viewData_->Cache()->GetThumbnailManager()) {
    manager->AddThumbTasks(CDataManager::kRootId, std::move(requests));
  }
}
