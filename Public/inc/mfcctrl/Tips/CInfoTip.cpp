/*
 * Turns the view's relayed messages into a delayed tip. A mouse move records the point and the
 * item and starts the show timer; when that fires over the same spot, BuildInfoTip lays out and
 * shows the lines that Draw paints, and the tick timer counts the time on display. The two sides
 * meet in tracked_, last_ and suppressed_, which the relay sets and the timer handlers check.
 * CreateInfoTip comes first, because the timers are set on the window it makes.
 */
#include "mfcctrl/Tips/CInfoTip.h"

#include "mfcctrl/Tips/IInfoTipView.h"
#include "mfcctrl/Tips/InfoTipText.h"
#include "plat/msg/Window.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;
using plat::POINT;

namespace {

constexpr wchar_t kTipFace[] = L"微软雅黑";
constexpr plat::LONG kTipFontHeight = -12;

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Messages of the view after which the tip stays hidden until the mouse moves on.
bool Dismisses(plat::UINT message) {
  switch (message) {
    case plat::WM_SETFOCUS:
    case plat::WM_KILLFOCUS:
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONUP:
    case plat::WM_LBUTTONDBLCLK:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONUP:
    case plat::WM_RBUTTONDBLCLK:
    case plat::WM_MBUTTONDOWN:
    case plat::WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case plat::WM_MOUSEWHEEL:
    case WM_NCLBUTTONDOWN:
    case plat::WM_KEYDOWN:
    case plat::WM_KEYUP:
    case plat::WM_SYSKEYDOWN:
    case plat::WM_SYSKEYUP:
      return true;
    default:
      return false;
  }
}

}  // namespace

CInfoTip::CInfoTip(IInfoTipView& view, plat::IWindowTimers& timers, ITipTextMetrics* metrics)
    : view_(view),
      timers_(timers),
      fontMetrics_(Font(kTipFace, kTipFontHeight)),
      metrics_(metrics ? *metrics : fontMetrics_),
      font_(kTipFace, kTipFontHeight) {}

CInfoTip::~CInfoTip() {
  // Timers are keyed by the window handle, so they are killed before the window goes.
  if (hwnd_) StopTimers();
  DestroyControlWindow();
}

plat::BOOL CInfoTip::CreateInfoTip(plat::HWND view) {
  if (!plat::IsWindow(view) || hwnd_) return plat::FALSE;
  // The mouse goes through the tip to the rows under it: a click meant for the row the
  // tip covers reaches that row (and the view's click hides the tip).
  const plat::DWORD exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
  if (!CreateControlWindow(exStyle, L"", WS_POPUP, RECT{0, 0, 10, 10}, view)) return plat::FALSE;
  viewHwnd_ = view;
  return plat::TRUE;
}

void CInfoTip::SetFont(const Font& font) {
  font_ = font;
  // metrics_ refers to fontMetrics_ only when the constructor got no metrics; metrics given by the
  // caller keep measuring in their own way.
  fontMetrics_.SetFont(font);
}

void CInfoTip::RelayViewMessage(plat::UINT message, plat::LPARAM lParam) {
  if (message == plat::WM_MOUSEMOVE) return OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (Dismisses(message)) Suppress();
}

void CInfoTip::OnMouseMove(POINT point) {
  // Windows also sends mouse moves when the mouse has not moved, for example as a window appears
  // under it. Such a repeat would hide the tip that has just come up, so it is dropped. Points
  // left of or above the client area are dropped too and do not change last_.
  if (point.x < 0 || point.y < 0 || SamePoint(point, last_)) return;
  last_ = point;
  const int item = ItemAt(point);
  if (item < 0) return Suppress();
  if (item != tracked_) {
    Hide();
    tracked_ = item;
  }
  // A move within the same item starts the wait over as well: with moves at 0 and 300 ms the show
  // timer fires at about 800 ms.
  StopTimers();
  Hide();
  suppressed_ = false;
  timers_.Set(hwnd_, kShowTimerId, kShowDelayMs);
}

int CInfoTip::ItemAt(POINT point) {
  const POINT scroll = view_.GetScrollPos();
  int index = -1;
  // The painter works in document coordinates: a client y of 30 with the view scrolled by 200 is
  // tested at 230.
  if (!view_.HitTest(POINT{point.x + scroll.x, point.y + scroll.y}, &index)) return -1;
  return index >= 0 && index < view_.GetItemCount() ? index : -1;
}

// Leaves the timers alone: HandleMessage kills each one when it next fires with suppressed_ set.
// The flag is cleared only by a mouse move onto an item.
void CInfoTip::Suppress() {
  Hide();
  suppressed_ = true;
}

void CInfoTip::StopTimers() {
  timers_.Kill(hwnd_, kShowTimerId);
  timers_.Kill(hwnd_, kTickTimerId);
}

void CInfoTip::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void CInfoTip::OnShowTimer() {
  // The timer would repeat, and each wait may end in one show only.
  timers_.Kill(hwnd_, kShowTimerId);
  POINT cursor;
  if (!GetCursorPos(&cursor)) return;
  POINT client = cursor;
  ScreenToClient(viewHwnd_, &client);
  // The view may have scrolled or its items changed during the wait without a mouse move, so the
  // item is looked up again as well as the point compared.
  if (!SamePoint(client, last_) || tracked_ < 0 || ItemAt(client) != tracked_) return;
  BuildInfoTip(tracked_, POINT{cursor.x, cursor.y + kCursorGap});
  shownMs_ = 0;
  timers_.Set(hwnd_, kTickTimerId, kTickMs);
}

void CInfoTip::OnTickTimer() {
  // Each tick adds 500 ms, so the tenth one reaches 5000 and hides the tip. Clearing tracked_
  // makes the next move count as a new item, even over the same row.
  shownMs_ += kTickMs;
  if (shownMs_ < kDisplayMs) return;
  timers_.Kill(hwnd_, kTickTimerId);
  Suppress();
  tracked_ = -1;
}

void CInfoTip::BuildInfoTip(int index, POINT screenPoint) {
  lines_.clear();
  const CacheItem* item = hwnd_ ? view_.GetTipItem(index) : nullptr;
  // Without an item the lines stay empty and the window is left as it was.
  if (!item) return;
  const InfoTipText text = BuildInfoTipText(*item, view_.GetViewKind());
  lines_ = text.lines;
  SetWindowText(hwnd_, text.title);
  layout_ = LayoutInfoTipLines(lines_, metrics_);
  const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const RECT placed = PlaceInfoTip(layout_.size, screenPoint, screen);
  ShowWindow(hwnd_, SW_HIDE);
  SetWindowPos(hwnd_, HWND_TOP, placed.left, placed.top, Width(placed), Height(placed),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The new lines may need the same size as the old ones, so a repaint is asked for explicitly. No
  // erase is needed, since Draw fills the whole client area.
  InvalidateRect(hwnd_, nullptr, plat::FALSE);
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void CInfoTip::Draw(DC& dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  dc.FillSolidRect(client, RGB(255, 255, 255));
  dc.FrameRect(client, CreateSolidBrush(RGB(200, 200, 200)));
  dc.SetTextColor(RGB(60, 60, 60));
  dc.SetBkMode(TRANSPARENT);
  const Font previous = dc.SelectFont(font_);
  // BuildInfoTip can clear lines_ and return while layout_ still holds the previous rectangles, so
  // both lengths bound the loop.
  for (std::size_t i = 0; i < lines_.size() && i < layout_.lineRects.size(); ++i) {
    const RECT& line = layout_.lineRects[i];
    // Takes off the margins that LayoutInfoTipLines added, so the text gets at least the width it
    // was measured at.
    RECT text{line.left + kTipMarginBefore, line.top + kTipMarginBefore, line.right - kTipMarginAfter,
              line.bottom - kTipMarginAfter};
    dc.DrawText(lines_[i], &text, kTipLineFormat);
  }
  dc.SelectFont(previous);
}

// Returns 1 for the tip's own two timers and 0 for everything else.
int CInfoTip::HandleMessage(plat::HWND, plat::UINT message, plat::WPARAM wParam, plat::LPARAM) {
  if (message != plat::WM_TIMER || (wParam != kShowTimerId && wParam != kTickTimerId)) return 0;
  if (suppressed_) {
    timers_.Kill(hwnd_, wParam);
    Hide();
  } else if (wParam == kShowTimerId) {
    OnShowTimer();
  } else {
    OnTickTimer();
  }
  return 1;
}
