/*
 * Draws a scrolling list of rows and columns with a fixed header, and turns mouse input into calls
 * on cells. Create measures the font and sets the sizes, and SetRowCount lays out the columns and
 * the content height. The scroll position vpos_ ties the rest together: OnPaint and HitTest both
 * place rows by it, so they must use the same arithmetic. Wheel and scroll bar input meet in
 * ScrollTo, which clamps the position and has the visible rows worked out again at the next paint.
 * The drawing and cell hooks receive a row, a column and a rectangle.
 */
#include "ListCtrlBase/CListCtrlBase.h"

#include <algorithm>

#include "Untils/Untils.h"
#include "plat/msg/Window.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using plat::ui::RECT;

namespace {

constexpr plat::ui::COLORREF kBackground = plat::ui::RGB(255, 255, 255);
constexpr plat::ui::COLORREF kText = plat::ui::RGB(54, 54, 54);
constexpr plat::ui::COLORREF kHover = plat::ui::RGB(230, 232, 236);
constexpr plat::ui::COLORREF kSelected = plat::ui::RGB(213, 217, 223);

std::wstring ScrollBarPicture() {
  std::wstring folder;
  Untils::GetModuleDir(folder);
  return folder + L"/images/MyDocImg/scrollbar.bmp";
}

}  // namespace

CListCtrlBase::CListCtrlBase() = default;

CListCtrlBase::~CListCtrlBase() { DestroyWindow(); }

plat::BOOL CListCtrlBase::Create(const RECT& rect, plat::HWND parent, const plat::ui::LOGFONT& font) {
  // Refuses a parent that is no window, and a second call while the window exists.
  if (!plat::IsWindow(parent) || GetSafeHwnd() != nullptr) return plat::FALSE;
  font_ = plat::ui::Font::FromLogFont(font);
  if (!CreateEx(0, L"CListCtrlBase", L"", plat::ui::WS_CHILD | plat::ui::WS_VISIBLE, rect, parent)) return plat::FALSE;
  clientWidth_ = plat::ui::Width(rect);
  clientHeight_ = plat::ui::Height(rect);
  // A one-pixel surface that serves only to measure the font.
  plat::ui::BufferDC probe(1, 1);
  probe.SelectFont(font_);
  if (textHeight_ == 0) textHeight_ = probe.GetTextExtent(L"A").cy;
  // Sizes that are already set stay; only those still 0 follow from the text height. A height of
  // 16 gives an indent of 8, rows of 32 and a header of 40.
  if (indent_ == 0) indent_ = textHeight_ / 2;
  if (rowHeight_ == 0) rowHeight_ = textHeight_ * 2;
  if (headerHeight_ == 0) headerHeight_ = textHeight_ * 5 / 2;
  scroll_.SetOwner(GetSafeHwnd());
  scroll_.LoadImage(ScrollBarPicture());
  ApplyContentSize();
  return plat::TRUE;
}

void CListCtrlBase::SetRowCount(int count, const std::vector<int>& widths) {
  if (count < 0) return;
  // Keeps both rows inside the new count; a count of 0 makes them -1, which means none.
  hoverRow_ = std::min(hoverRow_, count - 1);
  selectedRow_ = std::min(selectedRow_, count - 1);
  rowCount_ = count;
  columns_.clear();
  int left = 0;
  for (int width : widths) {
    // Columns lie edge to edge: widths 100 and 50 give 0 to 100 and 100 to 150.
    columns_.push_back({left, left + width});
    left += width;
  }
  // The rows to draw are worked out at the next paint, when vpos_ has its final value.
  recalcRows_ = true;
  CalcContentSize();
  ApplyContentSize();
}

void CListCtrlBase::CalcContentSize() {
  contentWidth_ = indent_ + (columns_.empty() ? 0 : columns_.back().right);
  contentHeight_ = rowCount_ * rowHeight_ + headerHeight_;
}

void CListCtrlBase::ApplyContentSize() {
  if (clientHeight_ >= contentHeight_) vpos_ = 0;
  LayoutScrollBar();
}

void CListCtrlBase::LayoutScrollBar() {
  if (!VertScrollNeeded()) {
    vpos_ = 0;
    scroll_.SetVisible(plat::FALSE);
    return;
  }
  // Range and page are set before the position, and the position is read back so that vpos_ equals
  // what the bar holds.
  scroll_.SetMax(contentHeight_);
  scroll_.SetPage(clientHeight_);
  scroll_.SetRect(clientWidth_ - kScrollBarWidth, 1, clientWidth_, clientHeight_ - 1);
  scroll_.SetVisible(plat::TRUE);
  scroll_.SetScrollPos(vpos_);
  vpos_ = scroll_.GetPos();
}

void CListCtrlBase::CalcVisibleRows(int clientHeight, int vpos) {
  if (rowHeight_ <= 0) return;
  firstRow_ = vpos / rowHeight_;
  // The extra row covers one cut off at the bottom. With client height 200, header 40, rows of 32
  // and vpos 50, the range is 1 to 7, capped at the last row. An empty list gives -1, so the paint
  // loop does not run.
  lastRow_ = std::min((clientHeight - headerHeight_) / rowHeight_ + firstRow_ + 1, rowCount_ - 1);
}

void CListCtrlBase::OnPaint(plat::ui::DC& dc) {
  dc.FillSolidRect({0, 0, clientWidth_, clientHeight_}, kBackground);
  dc.SelectFont(font_);
  dc.SetBkMode(plat::ui::TRANSPARENT);
  dc.SetTextColor(kText);
  if (recalcRows_) {
    CalcVisibleRows(clientHeight_, vpos_);
    recalcRows_ = false;
  }
  // The top of row 0, negative once the list is scrolled further than the header is high: header
  // 40 and vpos 50 give -10.
  const int top = headerHeight_ - vpos_;
  auto rowRect = [&](int row) { return RECT{0, top + row * rowHeight_ + 1, clientWidth_, top + (row + 1) * rowHeight_ + 1}; };
  // The fills come before the cells, so the text lies on top; on a row that is both, the selected
  // colour covers the hover colour.
  if (hoverRow_ >= 0) FillHoverRow(dc, hoverRow_, rowRect(hoverRow_));
  if (selectedRow_ >= 0) FillSelectedRow(dc, selectedRow_, rowRect(selectedRow_));
  for (int column = static_cast<int>(columns_.size()) - 1; column >= 0; --column) {
    const Column& c = columns_[static_cast<std::size_t>(column)];
    for (int row = firstRow_; row <= lastRow_; ++row) {
      const RECT cell{c.left + (column == 0 ? indent_ : 0), top + row * rowHeight_, c.right - 10,
                      top + (row + 1) * rowHeight_};
      DrawCell(dc, row, column, cell);
    }
  }
  // Painted after the rows, to cover those scrolled up under the header.
  dc.FillSolidRect({0, 0, contentWidth_, headerHeight_}, kBackground);
  for (int column = static_cast<int>(columns_.size()) - 1; column >= 0; --column) {
    const Column& c = columns_[static_cast<std::size_t>(column)];
    DrawHeaderCell(dc, column, {c.left + (column == 0 ? indent_ : 0), 0, c.right, headerHeight_});
  }
  if (VertScrollNeeded()) {
    const RECT* bar = scroll_.GetRect();
    // Clears the bar's strip and 3 pixels to its left, since cell text may reach in there.
    dc.FillSolidRect({bar->left - 3, bar->top, bar->right, bar->bottom}, kBackground);
    scroll_.Draw(dc);
  }
}

void CListCtrlBase::FillHoverRow(plat::ui::DC& dc, int, const RECT& rect) { dc.FillSolidRect(rect, kHover); }

void CListCtrlBase::FillSelectedRow(plat::ui::DC& dc, int, const RECT& rect) { dc.FillSolidRect(rect, kSelected); }

// Finds the cell under a client point; the outputs are written only when it returns true. The
// header, the space right of the content and the space below the last row are misses.
bool CListCtrlBase::HitTest(plat::POINT point, int* row, int* column, RECT* cell) const {
  if (point.y < headerHeight_ || point.x >= contentWidth_ || rowHeight_ <= 0 || columns_.empty()) return false;
  // The reverse of the placing in OnPaint: y 60 with vpos 50, header 40 and rows of 32 gives 70 /
  // 32 = row 2, whose top is 40 + 64 - 50 = 54.
  const int hit = (vpos_ + point.y - headerHeight_) / rowHeight_;
  if (hit >= rowCount_) return false;
  int col = 0;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    // Lefts rise, so the last match is the nearest column that starts left of the point.
    if (columns_[static_cast<std::size_t>(i)].left < point.x) col = i;
  }
  const int top = headerHeight_ + hit * rowHeight_ - vpos_;
  *row = hit;
  *column = col;
  *cell = {columns_[static_cast<std::size_t>(col)].left, top, columns_[static_cast<std::size_t>(col)].right,
           top + rowHeight_};
  return true;
}

void CListCtrlBase::Repaint() { plat::ui::InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE); }

void CListCtrlBase::OnLButtonDown(plat::UINT, plat::POINT point) {
  if (VertScrollNeeded()) scroll_.OnLButtonDown(point.x, point.y);
  int row = -1;
  int column = 0;
  RECT cell;
  const bool hit = HitTest(point, &row, &column, &cell);
  // Called before the selection changes, so the handler still finds the old selectedRow_.
  if (hit) OnCellLButtonDown(row, column, point, cell);
  if (!hit) row = -1;
  // A press outside the rows leaves row at -1 and so clears the selection.
  if (row != selectedRow_) {
    selectedRow_ = row;
    Repaint();
  }
  plat::ui::SetFocus(GetSafeHwnd());
}

void CListCtrlBase::OnLButtonUp(plat::UINT, plat::POINT point) {
  if (VertScrollNeeded()) scroll_.OnLButtonUp(point.x, point.y);
  int row = 0;
  int column = 0;
  RECT cell;
  if (HitTest(point, &row, &column, &cell)) OnCellClick(row, column, point, cell);
}

void CListCtrlBase::OnLButtonDblClk(plat::UINT, plat::POINT point) {
  int row = 0;
  int column = 0;
  RECT cell;
  if (HitTest(point, &row, &column, &cell)) OnCellDblClk(row, column, point, cell);
}

void CListCtrlBase::OnMouseMove(plat::UINT, plat::POINT point) {
  scroll_.OnMouseMove(point.x, point.y);
  // Asks for a leave notice, with tracking_ as the note that one is awaited; OnMouseLeave ignores
  // a leave without it.
  plat::ui::TrackMouseLeave(GetSafeHwnd(), tracking_);
  int row = 0;
  int column = 0;
  RECT cell;
  if (HitTest(point, &row, &column, &cell)) {
    OnCellMouseMove(row, column, point, cell);
    if (row != hoverRow_) {
      hoverRow_ = row;
      Repaint();
      // Called only when the row changes, after hoverRow_ is set; OnCellMouseMove above runs for
      // every move over a cell.
      OnHoverRowChanged(row, column, point, cell);
    }
    return;
  }
  if (hoverRow_ != -1) {
    hoverRow_ = -1;
    Repaint();
  }
  // Runs for each move outside the cells, even if no row was hovered, so an override must bear
  // repeated calls.
  OnCellsMouseLeave();
}

// A leave that finds the pointer still over the list is none: one posted before the pointer
// came back, or one the window system sent for a grab or a restack under the pointer. The
// hover (and a row's buttons) stays, and the tracking is armed again.
void CListCtrlBase::OnMouseLeave() {
  if (!tracking_) return;
  tracking_ = false;
  plat::POINT point{};
  if (PointerInside(&point)) {
    plat::ui::TrackMouseLeave(GetSafeHwnd(), tracking_);
    return;
  }
  hoverRow_ = -1;
  OnCellsMouseLeave();
  // The bar's rectangle starts at y 1, so (0, 0) lies outside it and tells the bar that the
  // pointer has left.
  scroll_.OnMouseMove(0, 0);
  Repaint();
}

bool CListCtrlBase::PointerInside(plat::POINT* point) const {
  RECT client{};
  // Each step needs the one before: the screen position is turned into client coordinates in
  // place, then tested against the client area. On false, point may hold a half-finished value.
  return plat::ui::GetCursorPos(point) && plat::ui::ScreenToClient(GetSafeHwnd(), point) &&
         plat::ui::GetClientRect(GetSafeHwnd(), &client) && plat::ui::PtInRect(client, *point);
}

// Takes the hovered row from where the pointer is now, without waiting for a move. The next
// OnMouseMove arms the leave tracking again; OnHoverRowChanged is not called here.
void CListCtrlBase::RecheckHover() {
  tracking_ = false;
  plat::POINT point{};
  int row = -1;
  int column = 0;
  RECT cell{};
  if (!PointerInside(&point) || !HitTest(point, &row, &column, &cell)) row = -1;
  if (row == -1) OnCellsMouseLeave();
  hoverRow_ = row;
  Repaint();
}

plat::BOOL CListCtrlBase::OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) {
  // A cursor given by the cell hook wins; without one the base class decides.
  if (plat::ui::HCURSOR cursor = GetCellCursor()) {
    plat::ui::SetCursor(cursor);
    return plat::TRUE;
  }
  return Window::OnSetCursor(hwnd, hitTest, message);
}

plat::BOOL CListCtrlBase::OnMouseWheel(plat::UINT, short delta, plat::POINT) {
  if (!VertScrollNeeded()) return plat::TRUE;
  // Only the sign of delta counts: a positive one goes up by a fixed kWheelStep, however large it
  // is.
  ScrollTo(vpos_ + (delta > 0 ? -kWheelStep : kWheelStep));
  return plat::TRUE;
}

void CListCtrlBase::ScrollTo(int pos) {
  const int limit = contentHeight_ - clientHeight_;
  // Content of 360 in a client height of 200 allows 0 to 160, so a request for 300 ends at 160.
  // The inner max matters because std::clamp needs an upper bound not below the lower one.
  scroll_.SetScrollPos(std::clamp(pos, 0, std::max(limit, 0)));
  vpos_ = scroll_.GetPos();
  recalcRows_ = true;
  Repaint();
}

plat::LRESULT CListCtrlBase::OnScrollCode(plat::WPARAM code, plat::LPARAM position) {
  switch (code) {
    case DUI_SB_LINEUP:
      ScrollTo(vpos_ - kLineStep);
      break;
    case DUI_SB_LINEDOWN:
      ScrollTo(vpos_ + kLineStep);
      break;
    case DUI_SB_PAGEUP:
      ScrollTo(vpos_ - kPageStep);
      break;
    case DUI_SB_PAGEDOWN:
      ScrollTo(vpos_ + kPageStep);
      break;
    case DUI_SB_THUMBPOSITION:
    case DUI_SB_THUMBTRACK:
      // While the thumb is moved, position is the new absolute place; the other codes are steps
      // from vpos_.
      ScrollTo(static_cast<int>(position));
      break;
    default:
      break;
  }
  return 1;
}

// Timer ticks go to the scroll bar whatever their id.
void CListCtrlBase::OnTimer(plat::UINT_PTR id) { scroll_.OnTimer(id); }

void CListCtrlBase::OnDestroy() {
  // The bar's images are released before the base class finishes the destruction.
  scroll_.ReleaseImages();
  Window::OnDestroy();
}

plat::LRESULT CListCtrlBase::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // Reported as done without erasing: OnPaint fills the whole client area itself, and a separate
  // erase would only flicker.
  if (message == plat::WM_ERASEBKGND) return 1;
  if (message == WM_DUI_VSCROLL) return OnScrollCode(wParam, lParam);
  return Window::WindowProc(message, wParam, lParam);
}
