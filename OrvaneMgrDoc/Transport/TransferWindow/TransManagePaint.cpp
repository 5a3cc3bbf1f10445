/*
 * Paints the window in layers, each over the one before: white ground, bars, tabs, shut-down
 * option and finally the controls. Positions at the top are fixed, while those at the bottom are
 * counted up from the client height, so the lower bar follows a resize. Tabs and check box take
 * their pictures from runningTab_ and shutDown_, so a change of either needs a repaint to show.
 */
#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "plat/ui/WindowApi.h"

using namespace plat::ui;

namespace {

constexpr COLORREF kLabel = RGB(54, 54, 54);
constexpr int kTabTop = 37;
constexpr int kSecondTabLeft = 113;
constexpr plat::UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

}  // namespace

void CTransManageUIDlg::OnPaint(DC& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(client, RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  DrawBars(dc);
  DrawTabs(dc);
  DrawShutDownOption(dc);
  controls_.Draw(dc);
}

void CTransManageUIDlg::DrawBars(DC& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const int w = client.right;
  const int h = client.bottom;
  dc.FillSolidRect({0, 0, w, 36}, RGB(108, 0, 182));
  dc.SelectFont(titleFont_);
  dc.SetTextColor(RGB(255, 255, 255));
  RECT title{10, 4, 610, 29};
  dc.DrawText(title_, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.FillSolidRect({0, 36, w, 71}, RGB(240, 240, 240));
  dc.SelectPen(CreatePen(0, 1, RGB(202, 202, 202)));
  // The line runs at the tab pictures' last pixel row (37 + 28 - 1 = 64); the second tab ends at
  // 113 + 126 = 239 and is drawn later, over the line's start.
  dc.MoveTo(237, 64);
  dc.LineTo(w, 64);
  // At a height of 500 the bar covers 464 to 500, and the line sits just above it at 463.
  dc.FillSolidRect({0, h - 36, w, h}, RGB(248, 248, 248));
  dc.SelectPen(CreatePen(0, 1, RGB(226, 226, 226)));
  dc.MoveTo(0, h - 37);
  dc.LineTo(w, h - 37);
}

void CTransManageUIDlg::DrawTabs(DC& dc) {
  // Picture 0 serves whichever tab is selected; 1 is the second tab unselected, 2 the first.
  const Image& first = runningTab_ ? tabImages_[0] : tabImages_[2];
  const Image& second = runningTab_ ? tabImages_[1] : tabImages_[0];
  if (!first.IsNull()) dc.DrawImage(first, RECT{0, kTabTop, 126, kTabTop + 28});
  // The second tab starts 13 pixels before the first ends at 126, so the drawing order puts it on
  // top there.
  if (!second.IsNull()) dc.DrawImage(second, RECT{kSecondTabLeft, kTabTop, kSecondTabLeft + 126, kTabTop + 28});
  dc.SelectFont(labelFont_);
  dc.SetTextColor(kLabel);
  RECT running{23, 40, 103, 60};
  dc.DrawText(runningCaption_, &running, kCentred);
  RECT finished{132, 40, 220, 60};
  dc.DrawText(finishedCaption_, &finished, kCentred);
}

void CTransManageUIDlg::DrawShutDownOption(DC& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const int h = client.bottom;
  // Picture 0 is the ticked box, 1 the empty one.
  const Image& check = checkImages_[shutDown_ ? 0 : 1];
  if (!check.IsNull()) dc.DrawImage(check, RECT{14, h - 24, 29, h - 9});
  dc.SelectFont(labelFont_);
  dc.SetTextColor(kLabel);
  RECT label{35, h - 24, 137, h - 9};
  dc.DrawText(L"传输完成自动关机", &label, kCentred);
}
