/*
 * Runs a tooltip as a small state machine driven by a timer. Show arms it by setting pending_;
 * CheckHover turns pending_ into m_nShown once the cursor rests; Update then places, keeps or
 * hides the window. Tick calls them in that order, so a tip can become due and appear within one
 * tick. The hot rectangle and the cursor are compared in screen coordinates, while the text
 * rectangle is relative to the tip's own window.
 */
#include "mfcctrl/UIToolTip.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"
#include "plat/ui/BufferDC.h"

using namespace plat::ui;
using plat::LONG;
using plat::POINT;

namespace DUI2014 {

namespace {

constexpr plat::DWORD kRestMs = 200;
constexpr plat::DWORD kVisibleMs = 4000;
constexpr LONG kMaxTextWidth = 1000;

int WorkAreaHeight() {
  // QRect::bottom() is the last row inside the area, so + 1 gives the edge below it.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().bottom() + 1 : 0;
}

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

}  // namespace

UIToolTip::UIToolTip(plat::Clock& clock)
    : clock_(clock),
      pen_(CreatePen(PS_SOLID, 1, RGB(220, 210, 200))),
      format_(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX) {}

UIToolTip::~UIToolTip() {
  // The timer is killed while the handle still exists, and the window is destroyed here so that
  // this class's HandleMessage still receives its last messages.
  if (hwnd_) plat::KillTimer(hwnd_, kTimerId);
  DestroyControlWindow();
}

plat::BOOL UIToolTip::Create(plat::HWND owner, const LOGFONT& font) {
  if (!plat::IsWindow(owner) || hwnd_) return plat::FALSE;
  owner_ = owner;
  font_ = Font::FromLogFont(font);
  const plat::DWORD exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  if (!CreateControlWindow(exStyle, L"UIToolTip", WS_POPUP, RECT{-1, -1, 0, 0}, owner)) return plat::FALSE;
  StartTicking();
  return plat::TRUE;
}

void UIToolTip::StartTicking() {
  if (ticking_) return;
  plat::SetTimer(hwnd_, kTimerId, kTimerMs);
  ticking_ = true;
}

plat::BOOL UIToolTip::Show(const std::wstring& text, int left, int top, int right, int bottom) {
  if (!hwnd_ || text.empty()) return plat::FALSE;
  POINT topLeft{left, top};
  POINT bottomRight{right, bottom};
  // Converted once, at the time of the call, because Update compares the rectangle with a screen
  // cursor position.
  ClientToScreen(owner_, &topLeft);
  ClientToScreen(owner_, &bottomRight);
  anchor_ = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  pending_ = 1;
  StartTicking();
  // The rest starts afresh with each Show, even if the cursor has long been still.
  restSince_ = clock_.TickCount();
  text_ = text;
  Hide();
  BufferDC measure(1, 1);
  measure.SelectFont(font_);
  const SIZE extent = measure.GetTextExtent(text_);
  // A text of 90 by 20 pixels gives a rectangle of 100 by 28.
  textRect_ = RECT{0, 0, std::min(extent.cx, kMaxTextWidth) + 10, static_cast<LONG>(extent.cy * 1.4)};
  return plat::TRUE;
}

void UIToolTip::Hide() {
  // pending_ is left alone, so an armed tip can still appear; Cancel clears it as well.
  m_nShown = 0;
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void UIToolTip::Cancel() {
  pending_ = 0;
  Hide();
}

void UIToolTip::CheckHover() {
  const POINT cursor = Cursor();
  const plat::DWORD now = clock_.TickCount();
  if (!SamePoint(cursor, lastCursor_)) {
    lastCursor_ = cursor;
    restSince_ = now;
  } else if (now - restSince_ >= kRestMs && !m_nHold) {
    pending_ = 0;
    m_nShown = 1;
  }
}

void UIToolTip::Update() {
  const POINT cursor = Cursor();
  const bool inside = PtInRect(anchor_, cursor);
  const bool visible = IsWindowVisible(hwnd_);
  if (inside && !visible) return Place(cursor, true);
  if (inside && clock_.TickCount() - shownAt_ <= kVisibleMs) return;
  // Clears m_nShown too, so a tip that timed out does not return while the cursor stays inside.
  Hide();
}

void UIToolTip::MoveTo(POINT point) {
  ClientToScreen(owner_, &point);
  Place(point, false);
}

void UIToolTip::Place(POINT cursor, bool show) {
  // One pixel more than the rectangle, because Draw puts frame lines at its right and bottom
  // coordinates.
  const LONG width = Width(textRect_) + 1;
  const LONG height = Height(textRect_) + 1;
  LONG x = cursor.x + (m_nMode == 3 ? 21 : 0);
  LONG y = cursor.y + 20;
  // On a screen 1920 wide, a 101-pixel tip at x = 1850 would end at 1951 and moves to 1809.
  if (x + width > GetSystemMetrics(SM_CXSCREEN)) x = GetSystemMetrics(SM_CXSCREEN) - width - 10;
  // Flips above the cursor rather than sliding up, which could cover the cursor.
  if (y + height > WorkAreaHeight()) y = cursor.y - height - 10;
  MoveWindow(hwnd_, x, y, width, height, plat::TRUE);
  if (!show || m_nHold) return;
  // Shown without activation, so the owner keeps the focus. The 4 s count from here.
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  shownAt_ = clock_.TickCount();
}

POINT UIToolTip::Cursor() const {
  POINT cursor;
  GetCursorPos(&cursor);
  return cursor;
}

void UIToolTip::Tick() {
  if (pending_) CheckHover();
  if (!m_nShown) {
    // Nothing to look after until the next Show: the timer rests meanwhile.
    if (!pending_) {
      plat::KillTimer(hwnd_, kTimerId);
      ticking_ = false;
    }
    return;
  }
  // m_nDismiss works once: it is cleared as it hides the tip.
  if (m_nMode == 2 && m_nDismiss) {
    m_nDismiss = 0;
    return Hide();
  }
  Update();
}

void UIToolTip::Draw(DC& dc) {
  if (!m_nShown) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  dc.FillSolidRect(client, RGB(255, 255, 255));
  dc.SetTextColor(RGB(60, 60, 90));
  dc.SetBkMode(TRANSPARENT);
  const Pen previousPen = dc.SelectPen(pen_);
  const Font previousFont = dc.SelectFont(font_);
  RECT area = textRect_;
  dc.DrawText(text_, &area, format_);
  dc.MoveTo(textRect_.left, textRect_.top);
  dc.LineTo(textRect_.left, textRect_.bottom);
  dc.LineTo(textRect_.right, textRect_.bottom);
  dc.LineTo(textRect_.right, textRect_.top);
  dc.LineTo(textRect_.left, textRect_.top);
  dc.SelectFont(previousFont);
  dc.SelectPen(previousPen);
}

int UIToolTip::HandleMessage(plat::HWND, plat::UINT message, plat::WPARAM wParam, plat::LPARAM) {
  if (message == plat::WM_TIMER && wParam == kTimerId) Tick();
  if (message == plat::WM_KILLFOCUS) Hide();
  // Also returned for messages acted on above, so the window's default handling still runs.
  return 0;
}

}  // namespace DUI2014
