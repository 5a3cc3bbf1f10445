/*
 * Sets up the list view's painter, lays out its rows and answers hit and geometry queries. Attach
 * places the columns, runs Layout if there are items and then makes the header bitmaps. Layout
 * derives metrics_ from the height of one text line, and the row, name, edit and scroll
 * computations read those metrics afterwards. HitTest also relies on the range last stored by
 * UpdateVisibleRange.
 */
#include "mfcctrl/Painter/CDrawListBase.h"

#include <algorithm>

#include "Cache/CacheItem.h"
#include "Untils/Untils.h"
#include "mfcctrl/Draw/GradientDraw.h"
#include "mfcctrl/Draw/ImageDraw.h"
#include "mfcctrl/Painter/TransferStateText.h"
#include "mfcctrl/View/CDataManager.h"
#include "plat/Text.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"

namespace {

// Empty when the directory cannot be found; LoadPicture then skips loading and the row pictures
// stay as constructed.
std::wstring RunningProgramDir() {
  std::wstring dir;
  return Untils::GetModuleDir(dir) ? dir : std::wstring();
}

void LoadPicture(const std::wstring& programDir, const wchar_t* relative, plat::ui::Image* picture) {
  if (!programDir.empty()) picture->Load(plat::ToUtf8(programDir + relative));
}

}  // namespace

CDrawListBase::CDrawListBase() : CDrawListBase(RunningProgramDir()) {}

CDrawListBase::CDrawListBase(const std::wstring& programDir)
    : framePen_(plat::ui::CreatePen(plat::ui::PS_SOLID, 1, kFrameColour)),
      sortPen_(plat::ui::CreatePen(plat::ui::PS_SOLID, 1, kSortColour)),
      pressedBrush_(plat::ui::CreateSolidBrush(kPressedColour)),
      headerBrush_(plat::ui::CreateSolidBrush(plat::ui::RGB(255, 255, 255))),
      linkFont_(L"微软雅黑", 18, plat::ui::FW_NORMAL, false, true),
      measure_(MeasureInView) {
  // Transfers start switched off, so StateColumnInUse answers false and the state column adds no
  // width.
  showTransfer_ = 0;
  locationColumn_ = 0;
  LoadPicture(programDir, kRowHoverImage, &rowHoverPicture_);
  LoadPicture(programDir, kRowSelectedImage, &rowSelectedPicture_);
}

CDrawListBase::~CDrawListBase() = default;

CDrawListBase::SIZE CDrawListBase::Measure(plat::HWND view, const std::wstring& text) const {
  // An unset measuring function yields a default size instead of a call through an empty
  // std::function.
  return measure_ ? measure_(view, text) : SIZE{};
}

bool CDrawListBase::Attach(plat::HWND view, SIZE* size) {
  if (viewData_ == nullptr || !plat::IsWindow(view)) return false;
  viewWindow_ = view;
  itemCount_ = static_cast<int>(viewData_->GetCount());
  // Must precede Layout, which reads the column widths.
  listColumns_.Place();
  emptyView_ = itemCount_ == 0 ? 1 : 0;
  SetSlotCount(itemCount_);
  // An empty list never reaches Layout: the content size is reset and metrics_ keeps what it had.
  if (itemCount_ == 0) {
    if (size != nullptr) *size = SIZE{};
  } else if (!Layout(view, size)) {
    return false;
  }
  ResetIndexesFrom(itemCount_);
  gradientWidth_ = kGradientWidth;
  CreateHeaderBitmaps(view);
  columns_ = 1;
  rows_ = itemCount_;
  return true;
}

bool CDrawListBase::CreateHeaderBitmaps(plat::HWND view) {
  // Bitmaps are made once and kept. Without a header height, as before the first layout, nothing
  // is created and a later Attach tries again.
  if (headerBitmapsMade_ || metrics_.headerHeight < 1) return headerBitmapsMade_;
  // The second bitmap is attempted only after the first succeeds, and the flag is set only when
  // both exist.
  headerBitmapsMade_ = CreateBlueGreyGradientBitmap(view, separatorBitmap_, gradientWidth_, metrics_.headerHeight) &&
                       CreatePaleBlueGradientBitmap(view, hoverBitmap_, gradientWidth_, metrics_.headerHeight);
  return headerBitmapsMade_;
}

bool CDrawListBase::Layout(plat::HWND view, SIZE* contentSize) {
  RECT window;
  // Uses the whole window's rectangle, not the client area. If the query fails, the earlier sizes
  // stay in place.
  if (plat::ui::GetWindowRect(view, &window)) {
    clientWidth_ = plat::ui::Width(window);
    clientHeight_ = plat::ui::Height(window);
  }
  lineHeight_ = Measure(view, L"A").cy;
  // Everything below that depends on row or header height needs these metrics first.
  metrics_ = ListMetrics::ForLineHeight(lineHeight_);
  listColumns_.SetHeaderHeight(metrics_.headerHeight);
  if (slotCount_ != itemCount_) SetSlotCount(itemCount_);
  rowWidth_ = listColumns_.Count() > 0 ? listColumns_.At(0).width : 0;
  int width = listColumns_.TotalWidth();
  // Remembered in stateCounted_, so it is known whether this layout's width included the state
  // column.
  stateCounted_ = StateColumnInUse();
  if (stateCounted_) width += kStateWidth;
  if (contentSize != nullptr) *contentSize = SIZE{width, metrics_.ContentHeight(itemCount_)};
  return true;
}

bool CDrawListBase::StateColumnInUse() {
  if (showTransfer_ == 0 || viewData_ == nullptr) return false;
  // Scans the items only when the data object or its revision has changed. Both are compared
  // because two objects can share a revision number.
  if (stateData_ != viewData_ || stateRevision_ != viewData_->Revision()) {
    stateData_ = viewData_;
    stateRevision_ = viewData_->Revision();
    stateInUse_ = viewData_->AnyItem([](const CacheItem& item) { return IsInTransfer(item.State); });
  }
  return stateInUse_;
}

void CDrawListBase::UpdateVisibleRange(int, int clientHeight, int, int sy) {
  metrics_.VisibleRows(itemCount_, clientHeight, sy, &firstVisible_, &lastVisible_);
}

CDrawListBase::RECT CDrawListBase::SlotRect(int index) const { return metrics_.Row(index, rowWidth_); }

bool CDrawListBase::HitTest(int x, int y, int* index) {
  *index = -1;
  // Needs a visible range to search; a negative first row means there is none.
  if (x > FillRight() || firstVisible_ < 0 || x < ListMetrics::kLeftMargin) return false;
  const int last = std::min(lastVisible_, slotCount_ - 1);
  for (int i = firstVisible_; i <= last; ++i) {
    const RECT r = SlotRect(i);
    // Both edges count. Where two rows share an edge, the upper one wins, since it is tested
    // first.
    if (y >= r.top && y <= r.bottom) {
      *index = i;
      return true;
    }
  }
  return false;
}

CDrawListBase::RECT CDrawListBase::GetItemHitRect(RECT* out, int left, int top, int, int bottom) {
  const RECT rect{left, top, listColumns_.TotalWidth(), bottom};
  if (out != nullptr) *out = rect;
  return rect;
}

CDrawListBase::RECT CDrawListBase::GetBandRect(RECT* out, int sx, int sy, int x, int y) {
  // Keeps the band's moving end below the header, which stays in place while rows scroll: with sy
  // 100 and a header of 30, a y of 110 becomes 130.
  return CDrawBase::GetBandRect(out, sx, sy, x, std::max(y, sy + metrics_.headerHeight));
}

bool CDrawListBase::IsOnItemName(int index, int x, int y, int, int) {
  const std::optional<RECT> row = GetItemRect(index);
  if (!row || listColumns_.Count() == 0) return false;
  const int from = row->left + metrics_.rowHeight + metrics_.halfLine;
  const int to = row->left + listColumns_.At(0).width - 2 * metrics_.halfLine;
  return x > from && x < to && y > row->top && y < row->bottom;
}

bool CDrawListBase::GetEditRect(const std::wstring& id, RECT* rect) {
  const int index = FindIndexByKey(id);
  const std::optional<RECT> row = GetItemRect(index);
  const CacheItem* item = ItemAt(index);
  // An unknown id ends here through the missing row or item. Unlike in the icon grid, a null rect
  // also fails.
  if (!row || item == nullptr || rect == nullptr) return false;
  *rect = *row;
  rect->left = row->left + metrics_.halfLine + metrics_.rowHeight - 1;
  rect->right = rect->left + metrics_.rowHeight + Measure(viewWindow_, item->Name).cx;
  return true;
}

int CDrawListBase::FirstSelectedOffset(int from, int to) {
  if (from < 0 || to < 0 || from >= to || static_cast<int>(selection_.Size()) >= itemCount_) return -1;
  const int c = selection_.FirstFrom(from);
  if (c < 0 || c > to) return -1;
  // From the third row on, one row above the selected one is kept in view: with row height 40,
  // index 5 gives 160, while index 1 gives 40 and index 0 gives 0.
  return (c > 1 ? c - 1 : c) * metrics_.rowHeight;
}

bool CDrawListBase::OnSpareInput(int, int, int, int, int, int) { return false; }

int SetSortColumn(CDrawListBase* painter, int key, int flag) { return painter->listColumns_.SetSortColumn(key, flag); }
