/*
 * Adds a text-line mode and a drag mode to the base tooltip. ShowLines and ShowDrag set m_nMode
 * and keep the content, measure it with the shared font_ and give the base a text rectangle; Draw
 * later picks the painter by that mode. Lines go through the base's Show, while the drag tip is
 * placed and shown directly and FollowDrag moves it. Create has to run first, since it supplies
 * the font, the picture and the window.
 */
#include "FloatWindow/CSuspToolTip.h"

#include <algorithm>

#include "mfcctrl/ImageHelpers.h"
#include "plat/ui/BufferDC.h"

using namespace plat::ui;
using plat::LONG;

namespace DUI2014 {

namespace {

constexpr LONG kMaxLineWidth = 1000;
constexpr LONG kTextInset = 5;
constexpr LONG kDragTextShift = 55;
constexpr plat::POINT kDragImageAt{5, 3};
constexpr LONG kCursorGap = 10;
constexpr COLORREF kTextColor = 0x005A3C3C;
constexpr COLORREF kFrameColor = RGB(220, 210, 200);

// The result is cut to whole pixels: a text height of 12 gives 16.8 and so a step of 16.
LONG LineStep(LONG height) { return static_cast<LONG>(height * 1.4); }

}  // namespace

CSuspToolTip::CSuspToolTip(plat::Clock& clock) : UIToolTip(clock) {}

// The window goes while this class's overrides and members still exist.
CSuspToolTip::~CSuspToolTip() { DestroyControlWindow(); }

plat::BOOL CSuspToolTip::Create(plat::HWND owner, const LOGFONT& font, const std::wstring& dragImagePath) {
  font_ = Font::FromLogFont(font);
  LoadImageToMemory(dragImagePath, &dragImage_);
  return UIToolTip::Create(owner, font);
}

SIZE CSuspToolTip::Measure(const std::wstring& text) const {
  // One pixel is enough, as the DC only carries the font for measuring and is never painted on.
  BufferDC measure(1, 1);
  measure.SelectFont(font_);
  return measure.GetTextExtent(text);
}

void CSuspToolTip::ShowLines(const std::vector<std::wstring>& lines, const RECT& area) {
  if (lines.empty()) return;
  m_nMode = kModeLines;
  std::wstring joined;
  LONG width = 0;
  LONG height = 0;
  for (const std::wstring& line : lines) {
    const SIZE extent = Measure(line);
    width = std::max(width, std::min(extent.cx, kMaxLineWidth));
    height = std::max(height, extent.cy);
    // The joined text serves the base's Show only; DrawLines paints from lines_.
    joined += line;
  }
  lines_ = lines;
  lineHeight_ = height;
  Show(joined, area.left, area.top, area.right, area.bottom);
  SetTextRect(RECT{0, 0, width + 10, static_cast<LONG>(height * 1.4 * static_cast<double>(lines.size()))});
}

void CSuspToolTip::ShowDrag(const std::wstring& text, plat::POINT screenPoint, const RECT& bounds) {
  if (!hwnd_) return;
  // The order matters: FollowDrag does nothing outside kModeDrag and takes its size from the text
  // rectangle, so both are set before it runs. A text 60 wide gives a rectangle of 60 + 10 + 55 =
  // 125.
  Hide();
  m_nMode = kModeDrag;
  dragText_ = text;
  const SIZE extent = Measure(text);
  SetTextRect(RECT{0, 0, std::min(extent.cx, kMaxLineWidth) + 10 + kDragTextShift, LineStep(extent.cy)});
  FollowDrag(screenPoint, bounds);
  m_nShown = 1;
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void CSuspToolTip::FollowDrag(plat::POINT screenPoint, const RECT& bounds) {
  if (!hwnd_ || m_nMode != kModeDrag) return;
  const RECT& rect = GetTextRect();
  const LONG width = Width(rect) + 1;
  const LONG height = Height(rect) + 1;
  LONG x = screenPoint.x + kCursorGap;
  LONG y = screenPoint.y + kCursorGap;
  // With bounds.right 1920, the cursor at 1850 and a width of 126, 1860 + 126 crosses the edge, so
  // x becomes 1850 - 10 - 126 = 1714. The max keeps the left edge inside bounds.
  if (x + width > bounds.right) x = std::max(bounds.left, screenPoint.x - kCursorGap - width);
  if (y + height > bounds.bottom) y = std::max(bounds.top, screenPoint.y - kCursorGap - height);
  MoveWindow(hwnd_, x, y, width, height, plat::TRUE);
}

void CSuspToolTip::Draw(DC& dc) {
  if (m_nMode != kModeLines && m_nMode != kModeDrag) return UIToolTip::Draw(dc);
  if (!m_nShown) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  dc.FillSolidRect(client, RGB(255, 255, 255));
  dc.SetTextColor(kTextColor);
  dc.SetBkMode(TRANSPARENT);
  const Font previous = dc.SelectFont(font_);
  if (m_nMode == kModeLines) {
    DrawLines(dc, client);
  } else {
    DrawDrag(dc, client);
  }
  dc.SelectFont(previous);
  // The frame comes last so that neither the text nor the picture covers it.
  dc.FrameRect(client, CreateSolidBrush(kFrameColor));
}

void CSuspToolTip::DrawLines(DC& dc, const RECT& client) const {
  const LONG step = LineStep(lineHeight_);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const LONG top = static_cast<LONG>(i) * step;
    RECT area{kTextInset, top, client.right, top + step};
    dc.DrawText(lines_[i], &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
}

void CSuspToolTip::DrawDrag(DC& dc, const RECT& client) const {
  if (!dragImage_.IsNull()) dc.DrawImage(dragImage_, kDragImageAt.x, kDragImageAt.y);
  RECT area{kDragTextShift, client.top, client.right, client.bottom};
  dc.DrawText(dragText_, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

int CSuspToolTip::HandleMessage(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  // Swallowing the timer keeps the base's delayed show and hide away from the drag tip, which its
  // owner shows and hides.
  if (message == plat::WM_TIMER && m_nMode == kModeDrag) return 0;
  return UIToolTip::HandleMessage(hwnd, message, wParam, lParam);
}

}  // namespace DUI2014
