/*
 * Draws a scrollable list with columns by hand and turns mouse input into commands. Row messages
 * fill the rows through TakeRows, then RowsChanged lays out if the row count differs and asks for
 * a repaint, in which OnPaint draws the rows and then the header. Painting and hit testing rest on
 * the same column rectangles, row height and scroll offsets, so their formulas must change
 * together. User actions leave through SendCommand, and a command may replace the rows or end the
 * window before it returns.
 */
#include "Transport/TransferWindow/CViewControl2.h"

#include <algorithm>

#include "Transport/TransferWindow/CTaskViewCommand.h"
#include "Transport/TransferWindow/ITransferWindowHost.h"
#include "Transport/TransferWindow/TransferWindowMessages.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr COLORREF kText = RGB(54, 54, 54);
constexpr COLORREF kLine = RGB(220, 220, 220);
constexpr COLORREF kHoverFill = RGB(238, 243, 250);
constexpr COLORREF kSelectedFill = RGB(220, 232, 247);
constexpr COLORREF kSelectedFrame = RGB(125, 162, 205);
constexpr int kIconSize = 19;
constexpr plat::UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

}  // namespace

CViewControl2::CViewControl2(std::vector<Column> columns, ITransferWindowHost* host)
    : columns_(std::move(columns)), host_(host), font_(L"微软雅黑", 18) {}

CViewControl2::~CViewControl2() { DestroyWindow(); }

plat::BOOL CViewControl2::Create(plat::HWND parent, int /*id*/, const RECT& rect) {
  const int t = kStockTextHeight;
  // The sizes follow from the text height in whole numbers: a height of 16 would give rows of 30,
  // a header of 25, a margin of 8 and a grab range of 12. They are set before CreateEx because
  // OnSize computes with them.
  rowHeight_ = t * 19 / 10;
  headerHeight_ = t * 16 / 10;
  margin_ = t / 2;
  grab_ = headerHeight_ / 2;
  if (!CreateEx(WS_EX_NOACTIVATE, L"TaskViewControl", L"", WS_CHILD | WS_VISIBLE, rect, parent)) return plat::FALSE;
  Layout();
  return plat::TRUE;
}

plat::POINT CViewControl2::RowPoint(int row, int x) const {
  // Gives the row's vertical middle in client coordinates: with a header of 25, rows of 30 and a
  // scroll of 10, row 2 is at 25 + 60 - 10 + 15 = 90.
  return {x - ScrollX(), headerHeight_ + row * rowHeight_ - scrollY_ + rowHeight_ / 2};
}

plat::LRESULT CViewControl2::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_TASKLIST_RESET:
      rows_.clear();
      // With this flag down OnPaint draws nothing, not even the header, until the next set of rows
      // arrives.
      dataReady_ = false;
      return 0;
    case WM_TASKLIST_SET_RUNNING:
    case WM_TASKLIST_SET_FINISHED:
      dataReady_ = true;
      TakeRows(wParam, lParam);
      RowsChanged();
      return 0;
    case WM_TASKLIST_SCROLL:
      OnScrollAction(wParam, lParam);
      return 0;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

void CViewControl2::RowsChanged() {
  rowsCurrent_ = true;
  // A refresh with the same number of rows changes no geometry, so it only repaints and the scroll
  // position stays.
  if (RowCount() != laidOutRows_) Layout();
  Repaint();
}

// No background erase is requested; DrawRows fills the client area itself.
void CViewControl2::Repaint() { InvalidateRect(GetSafeHwnd(), nullptr, plat::FALSE); }

void CViewControl2::Layout() {
  int left = 0;
  for (Column& column : columns_) {
    column.rect = {left, 0, left + column.width, headerHeight_};
    left += column.width;
  }
  laidOutRows_ = RowCount();
  // Fewer rows can leave the offset past the end: if the content shrinks from 500 to 350 in a
  // client height of 300, an offset of 200 becomes 50.
  scrollY_ = std::clamp(scrollY_, 0, MaxScroll());
  AfterLayout();
}

int CViewControl2::ContentWidth() const {
  int width = 0;
  for (const Column& column : columns_) width += column.width;
  return width;
}

int CViewControl2::ContentHeight() const { return headerHeight_ + RowCount() * rowHeight_ + ContentTail(); }

int CViewControl2::ClientHeight() const {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  return client.bottom - client.top;
}

int CViewControl2::MaxScroll() const { return std::max(0, ContentHeight() - ClientHeight()); }

// Clamps but does not repaint; callers do that.
void CViewControl2::ScrollTo(int position) { scrollY_ = std::clamp(position, 0, MaxScroll()); }

// Actions 0 and 1 move by a wheel step, 2 and 3 by a page step, and 4 and 5 jump to the given
// position; other codes change nothing.
void CViewControl2::OnScrollAction(plat::WPARAM action, plat::LPARAM position) {
  switch (action) {
    case 0: ScrollTo(scrollY_ - kWheelStep); break;
    case 1: ScrollTo(scrollY_ + kWheelStep); break;
    case 2: ScrollTo(scrollY_ - kPageStep); break;
    case 3: ScrollTo(scrollY_ + kPageStep); break;
    case 4:
    case 5: ScrollTo(static_cast<int>(position)); break;
    default: return;
  }
  Repaint();
}

void CViewControl2::OnSize(plat::UINT type, int cx, int cy) {
  Window::OnSize(type, cx, cy);
  // A taller window lowers the greatest offset, so the old one may no longer be valid.
  scrollY_ = std::clamp(scrollY_, 0, MaxScroll());
}

void CViewControl2::OnPaint(DC& dc) {
  if (!dataReady_) return;
  dc.SelectFont(font_);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kText);
  // Until the rows are marked current only the header is drawn. It comes after the rows because a
  // partly scrolled row reaches up into the header's area and must be covered.
  if (rowsCurrent_) DrawRows(dc);
  DrawHeader(dc);
}

void CViewControl2::DrawRows(DC& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  // Filled before the empty check, so that the last rows vanish when the list becomes empty.
  dc.FillSolidRect(client, RGB(255, 255, 255));
  if (rows_.empty()) return;
  const int first = scrollY_ / rowHeight_;
  // The extra row covers those cut off at both ends: with a client height of 400, a header of 25,
  // rows of 30 and first = 2, the last is 375 / 30 + 2 + 1 = 15, limited to the rows there are.
  const int last = std::min(RowCount() - 1, (client.bottom - headerHeight_) / rowHeight_ + first + 1);
  for (int i = first; i <= last; ++i) {
    if (i == hover_) DrawHighlight(dc, i, false);
    // Drawn after the hover fill, so selection wins on a row that has both.
    if (i == selected_) DrawHighlight(dc, i, true);
    const int top = headerHeight_ + i * rowHeight_ - scrollY_;
    DrawRow(dc, rows_[static_cast<std::size_t>(i)], {-ScrollX(), top, ContentWidth() - ScrollX(), top + rowHeight_});
  }
}

void CViewControl2::DrawHighlight(DC& dc, int row, bool selected) const {
  const int top = headerHeight_ + row * rowHeight_ - scrollY_;
  const RECT rect{-ScrollX(), top, std::max(ContentWidth(), kMinHighlightWidth) - ScrollX(), top + rowHeight_};
  dc.FillSolidRect(rect, selected ? kSelectedFill : kHoverFill);
  if (selected) dc.FrameRect(rect, CreateSolidBrush(kSelectedFrame));
}

void CViewControl2::DrawHeader(DC& dc) const {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect({0, 0, client.right, headerHeight_}, RGB(255, 255, 255));
  dc.SelectPen(CreatePen(0, 1, kLine));
  dc.MoveTo(0, headerHeight_ - 1);
  dc.LineTo(client.right, headerHeight_ - 1);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const RECT& r = columns_[i].rect;
    if (i + 1 < columns_.size()) {
      dc.MoveTo(r.right - ScrollX(), 0);
      dc.LineTo(r.right - ScrollX(), headerHeight_);
    }
    // The first title skips a square of one row height plus a margin on both sides; the others
    // skip one margin.
    const int indent = i == 0 ? rowHeight_ + 2 * margin_ : margin_;
    RECT text{r.left - ScrollX() + indent, 0, r.right - ScrollX(), headerHeight_};
    dc.DrawText(columns_[i].title, &text, kTextFormat);
  }
}

// Expects content coordinates, with scrolling already added. Returns -1 in the header band, beside
// the columns and below the last row.
int CViewControl2::RowUnder(plat::POINT point) const {
  if (point.x < 0 || point.x >= ContentWidth() || point.y < headerHeight_) return -1;
  const int row = (point.y - headerHeight_) / rowHeight_;
  return row < RowCount() ? row : -1;
}

bool CViewControl2::InNameColumn(plat::POINT point) const {
  return point.x >= columns_[0].rect.left && point.x < columns_[0].rect.right;
}

int CViewControl2::ColumnEdgeAt(plat::POINT point) const {
  // The last column's right edge is left out, so that column cannot be resized. Where grab ranges
  // overlap, the leftmost edge wins.
  for (std::size_t i = 0; i + 1 < columns_.size(); ++i) {
    if (std::abs(point.x - columns_[i].rect.right) <= grab_) return static_cast<int>(i);
  }
  return -1;
}

void CViewControl2::DragColumn(int x) {
  Column& column = columns_[static_cast<std::size_t>(dragColumn_)];
  // The pointer is brought into content coordinates first: x 300 with a horizontal scroll of 20
  // and a column starting at 150 gives a width of 170. At or below the least width the move is
  // ignored and the last width stays.
  const int width = x + ScrollX() - column.rect.left;
  const int least = dragColumn_ == 0 ? 150 : 3 * headerHeight_;
  if (width <= least) return;
  column.width = width;
  Layout();
  Repaint();
}

void CViewControl2::HoverTest(int row, plat::POINT point) { hot_ = row >= 0 && InNameColumn(point); }

void CViewControl2::OnMouseMove(plat::UINT flags, plat::POINT point) {
  TrackMouseLeave(GetSafeHwnd(), tracking_);
  if (dragColumn_ >= 0) {
    DragColumn(point.x);
    return;
  }
  const plat::POINT content = ToContent(point);
  overEdge_ = point.y < headerHeight_ && ColumnEdgeAt({content.x, point.y}) >= 0;
  // The header does not scroll, so it is tested with the client point; the row lookup needs the
  // content point.
  const int row = overEdge_ || point.y < headerHeight_ ? -1 : RowUnder(content);
  HoverTest(row, content);
  if (row != hover_) {
    hover_ = row;
    Repaint();
  }
  Window::OnMouseMove(flags, point);
}

void CViewControl2::OnLButtonDown(plat::UINT flags, plat::POINT point) {
  if (point.y < headerHeight_) {
    const int edge = ColumnEdgeAt({point.x + ScrollX(), point.y});
    if (edge >= 0) {
      dragColumn_ = edge;
      // Capture keeps the moves and the release coming to this window when the pointer leaves it
      // during a drag.
      SetCapture(GetSafeHwnd());
      return;
    }
  }
  press_ = point;
  MouseGone();
  Window::OnLButtonDown(flags, point);
}

void CViewControl2::OnLButtonUp(plat::UINT flags, plat::POINT point) {
  if (dragColumn_ >= 0) {
    dragColumn_ = -1;
    ReleaseCapture();
    return;
  }
  // Commands can destroy this object, so the token is checked after they return and before members
  // are touched again.
  const std::weak_ptr<const void> alive = LifeToken();
  const plat::POINT content = ToContent(point);
  // Only a release on the very pixel of the press counts as a click for ClickTest.
  const bool click = point.x == press_.x && point.y == press_.y;
  press_ = {-1, -1};
  int row = point.y < headerHeight_ ? -1 : RowUnder(content);
  if (click && row >= 0) ClickTest(row, content);
  // A command may have run a nested loop in which the rows were replaced.
  if (alive.expired()) return;
  if (row >= RowCount()) row = -1;
  selected_ = row;
  if (row >= 0 && !rows_[static_cast<std::size_t>(row)].IsChild() && InNameColumn(content)) {
    const TaskItemRecord& item = *rows_[static_cast<std::size_t>(row)].item;
    // A failed item opens its other side, but only without failed files; with some, neither
    // command is sent. Child rows never get here.
    if (item.State != TASK_STATE_FAILED_RETRY) {
      SendCommand(TVC_OPEN, row);
    } else if (item.HasFailedFile == 0) {
      SendCommand(TVC_OPEN_OTHER_SIDE, row);
    }
  }
  if (alive.expired()) return;
  SendCommand(TVC_CLICK_END, 0);
  if (alive.expired()) return;
  Repaint();
  Window::OnLButtonUp(flags, point);
}

void CViewControl2::OnMouseLeave() {
  // Cleared so that the next mouse move asks for a leave message again.
  tracking_ = false;
  overEdge_ = false;
  hot_ = false;
  MouseGone();
  if (hover_ != -1) {
    hover_ = -1;
    Repaint();
  }
}

plat::BOOL CViewControl2::OnMouseWheel(plat::UINT /*flags*/, short delta, plat::POINT /*screenPoint*/) {
  if (ContentHeight() <= ClientHeight()) return plat::TRUE;
  // Only the sign of delta counts, so a delta of 240 scrolls no further than one of 120.
  ScrollTo(scrollY_ + (delta > 0 ? -kWheelStep : kWheelStep));
  Repaint();
  return plat::TRUE;
}

plat::BOOL CViewControl2::OnSetCursor(plat::HWND /*hwnd*/, plat::UINT /*hitTest*/, plat::UINT /*message*/) {
  // Resizing goes before the hand, and the hand before the arrow. TRUE ends the handling, so
  // default processing does not set another cursor.
  const int shape = dragColumn_ >= 0 || overEdge_ ? IDC_SIZEWE : hot_ ? IDC_HAND : IDC_ARROW;
  SetCursor(LoadCursor(nullptr, shape));
  return plat::TRUE;
}

plat::LRESULT CViewControl2::SendCommand(int code, plat::LPARAM arg) const {
  return command_ != nullptr ? command_->Command(code, arg) : 0;
}

void CViewControl2::DrawCentred(DC& dc, std::size_t image, int x, const RECT& cell) const {
  if (image >= images_.size() || images_[image].IsNull()) return;
  const Image& picture = images_[image];
  const int height = static_cast<int>(picture.GetHeight());
  dc.DrawImage(picture, x, cell.top + (cell.bottom - cell.top - height) / 2);
}

void CViewControl2::DrawFileIcon(DC& dc, const std::wstring& id, const std::wstring& name, int kind, int x,
                                 const RECT& cell) const {
  const Image* icon = host_ != nullptr ? host_->FileTypeIcon(id, name, kind) : nullptr;
  if (icon == nullptr || icon->IsNull()) return;
  // The icon is scaled to 19 by 19 and centred vertically: in a row of 30 it starts (30 - 19) / 2
  // = 5 below the top.
  const int top = cell.top + (cell.bottom - cell.top - kIconSize) / 2;
  dc.DrawImage(*icon, RECT{x, top, x + kIconSize, top + kIconSize});
}

void CViewControl2::DrawCellText(DC& dc, const std::wstring& text, RECT cell, bool right) const {
  if (cell.right <= cell.left) return;
  dc.DrawText(text, &cell, kTextFormat | (right ? DT_RIGHT : DT_LEFT));
}

RECT CViewControl2::Cell(const RECT& row, int column) const {
  // Takes the sides from the column, shifted by the horizontal scroll, and top and bottom from the
  // row, which is already in client coordinates.
  const RECT& c = columns_[static_cast<std::size_t>(column)].rect;
  return {c.left - ScrollX(), row.top, c.right - ScrollX(), row.bottom};
}
