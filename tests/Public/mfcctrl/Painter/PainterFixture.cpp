/*
 * Provides a painter with a simple fixed grid, and a fixture that feeds it from a test cache, so
 * that the shared behaviour of CDrawBase can be tested with easy numbers. Show fills the cache,
 * rebuilds the display list and attaches the painter. Painting, hit testing and the hover checks
 * then all rest on the rectangles from SlotRect, which are in document coordinates.
 */
#include "PainterFixture.h"

#include <algorithm>
#include <memory>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace painter_test {

// The middle of the area above the name, not of the whole item. Item 5 sits in column 1, row 1,
// which gives (145, 50); its name centre is (145, 65).
POINT RowsPainter::Centre(int index) {
  return {index % kColumns * kCell + kItemW / 2, index / kColumns * kRow + (kItemH - kNameH) / 2};
}

POINT RowsPainter::NameCentre(int index) {
  return {index % kColumns * kCell + kItemW / 2, index / kColumns * kRow + kItemH - kNameH / 2};
}

void RowsPainter::Paint(int clientWidth, int clientHeight, int sx, int sy, DC& dc) {
  if (itemCount_ == 0) {
    DrawEmptyImage(dc, clientWidth, clientHeight);
    return;
  }
  UpdateVisibleRange(clientWidth, clientHeight, sx, sy);
  for (int i = firstVisible_; i <= lastVisible_; ++i) {
    const RECT r = plat::ui::OffsetRect(SlotRect(i), -sx, -sy);
    DrawItem(dc, i, r.left, r.top, r.right, r.bottom);
  }
  // The band comes last so that it lies over the items.
  if (bandActive_ != 0) DrawSelectionBand(dc, clientWidth, clientHeight, sx, sy);
}

CDrawBase::RECT RowsPainter::SlotRect(int index) const {
  const int left = index % kColumns * kCell;
  const int top = index / kColumns * kRow;
  return {left, top, left + kItemW, top + kItemH};
}

void RowsPainter::DrawItem(DC& dc, int index, int left, int top, int right, int bottom) {
  const plat::ui::COLORREF colour = IsSelected(index) ? plat::ui::RGB(120, 170, 240) : plat::ui::RGB(210, 210, 210);
  dc.FillSolidRect({left, top, right, bottom}, colour);
}

bool RowsPainter::Layout(plat::HWND, SIZE* contentSize) {
  clientWidth_ = clientW;
  clientHeight_ = clientH;
  SetSlotCount(itemCount_);
  columns_ = kColumns;
  // Rounds up so that a part-filled row counts: 5 items give 2 rows and a content of 400 x 80, no
  // items give 0 rows.
  rows_ = (itemCount_ + kColumns - 1) / kColumns;
  if (contentSize != nullptr) *contentSize = {kColumns * kCell, rows_ * kRow};
  return true;
}

void RowsPainter::UpdateVisibleRange(int, int clientHeight, int, int sy) {
  firstVisible_ = std::min(sy / kRow * kColumns, std::max(itemCount_ - 1, 0));
  // Subtracting 1 from the bottom edge leaves out a row that would start exactly there. With 20
  // items and a height of 120, scroll 0 ends at item 11 and scroll 1 at item 15. An empty list
  // gives 0 to -1, so a loop over the range does nothing.
  lastVisible_ = std::min(((sy + clientHeight - 1) / kRow + 1) * kColumns, itemCount_) - 1;
}

bool RowsPainter::HitTest(int x, int y, int* index) {
  *index = -1;
  for (int i = 0; i < itemCount_; ++i) {
    if (plat::ui::PtInRect(SlotRect(i), {x, y})) {
      *index = i;
      return true;
    }
  }
  return false;
}

bool RowsPainter::MoveFocus(plat::UINT key, int delta, bool, bool shift, RECT*) {
  // Recorded before the clamp, so a key press that cannot move the focus is still noted.
  moves.push_back({key, delta});
  const int target = std::clamp(focusIndex_ + delta, 0, itemCount_ - 1);
  if (target == focusIndex_) return false;
  focusIndex_ = target;
  // With shift the anchor stays put and the selection is rebuilt between it and the target: from
  // anchor 2, moving to 5 selects 2..5, and moving on to 1 leaves 1..2. Otherwise the target
  // becomes both the selection and the new anchor.
  if (shift && anchorIndex_ >= 0) {
    selection_.Clear();
    SelectRange(std::min(anchorIndex_, target), std::max(anchorIndex_, target));
  } else {
    selection_ = {target};
    anchorIndex_ = target;
  }
  return true;
}

bool RowsPainter::IsOnItemName(int index, int x, int y, int, int) {
  const std::optional<RECT> r = GetItemRect(index);
  return r && plat::ui::PtInRect({r->left, r->bottom - kNameH, r->right, r->bottom}, {x, y});
}

// Returns whether the hovered part changed, not whether the point is on one. An index without a
// rectangle leaves the hovered part and the hand cursor as they were. For item 0 the part spans x
// 80 to 90 and y 0 to 10.
bool RowsPainter::OnHoverPart(int index, int x, int y) {
  const std::optional<RECT> r = GetItemRect(index);
  if (!r) return false;
  if (plat::ui::PtInRect({r->right - kPart, r->top, r->right, r->top + kPart}, {x, y})) {
    const bool changed = hoveredPart_ != index;
    hoveredPart_ = index;
    handCursorFlag_ = 1;
    return changed;
  }
  const bool was = hoveredPart_ != -1;
  hoveredPart_ = -1;
  handCursorFlag_ = 0;
  return was;
}

// GoogleTest finds this by its name and prints the code and second value when a comparison fails.
void PrintTo(const Command& command, std::ostream* out) { *out << "{" << command.code << ", " << command.second << "}"; }

void PainterFixture::SetUp() {
  ASSERT_TRUE(cache.database->Open(plat::FromUtf8(dir.File("Cache.db"))));
  ASSERT_TRUE(cache.database->CreateTables());
  auto cur = std::make_unique<CacheFolder>();
  cur->Id = L"00019700101000000777";
  cur->ParentId = CDataManager::kRootId;
  cache.curFolderItem = std::move(cur);
  view = plat::CreateWindow(L"PainterView", L"", nullptr, plat::DefWindowProc);
  ASSERT_NE(view, nullptr);
  data.SetReady(1);
  painter.SetViewData(&data);
  painter.SetCommandSink(&sink);
}

void PainterFixture::TearDown() {
  // This also runs after a failed SetUp, when view may still be null, or after a test destroyed
  // the window itself.
  if (plat::IsWindow(view)) plat::DestroyWindow(view);
}

void PainterFixture::Show(const std::string& kinds) {
  cache.folderGetter->Clear();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    CacheItemPtr item;
    if (kinds[i] == 'd') {
      item = std::make_unique<CacheFolder>();
    } else {
      item = std::make_unique<CacheFile>();
    }
    item->Id = L"I" + std::to_wstring(i);
    item->Name = L"item " + std::to_wstring(i);
    cache.folderGetter->AdoptItem(std::move(item));
  }
  cache.folderGetter->RebuildDisplayList(false);
  ASSERT_TRUE(Attach());
}

void PainterFixture::ShowNothing() { Show(""); }

bool PainterFixture::Attach() {
  plat::ui::SIZE size;
  return painter.Attach(view, &size);
}

// Removing each message is what ends the loop, and it means a second call returns only what was
// posted since.
std::vector<plat::UINT> PainterFixture::TakePosted() {
  std::vector<plat::UINT> posted;
  plat::MSG msg;
  while (plat::PeekMessage(&msg, view, 0, 0, plat::PM_REMOVE)) posted.push_back(msg.message);
  return posted;
}

}  // namespace painter_test
