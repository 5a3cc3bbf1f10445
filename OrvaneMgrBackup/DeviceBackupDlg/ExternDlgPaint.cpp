// The photo backup dialog's painting: the body, the caption band and the drawn controls,
// the texts, the progress bar, the failure line and the loading picture.

#include <algorithm>

#include "DeviceBackupDlg/CExternDlg.h"
#include "mfcctrl/Draw/ImageDraw.h"
#include "plat/ui/WindowApi.h"

using namespace plat::ui;

namespace {


void DrawLine(DC& dc, const Font& font, COLORREF colour, RECT box, const std::wstring& text, plat::UINT flags) {
  const Font previous = dc.SelectFont(font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colour);
  dc.DrawText(text, &box, flags);
  dc.SelectFont(previous);
}

}  // namespace

void CExternDlg::DrawBackground(DC& dc) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(RECT{0, 35, client.right, client.bottom}, RGB(238, 238, 238));
  CBaseDialog::DrawBackground(dc);
  DrawBorder(dc);
  DrawCaption(dc, L"备份相片--Tessaly管家");
  if (stage_ == kUploading && !folderName_.empty()) {
    DrawLine(dc, captionFont_, RGB(93, 0, 163), {185, 46, client.right - 130, 66}, L"--" + folderName_,
             DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  if (progressShown_) DrawProgress(dc, client.right);
  const wchar_t* failure = offline_ ? L"网络异常请稍后再试" : partialFailure_ ? L"部分备份失败，请重试！" : nullptr;
  if (failure != nullptr) {
    DrawLine(dc, captionFont_, kGreyText, {230, client.bottom - 31, client.right - 20, client.bottom - 8}, failure,
             DT_SINGLELINE);
  }
  if (loading_ && !loadingImage_.IsNull()) dc.DrawImage(loadingImage_, 160, 45);
}

// The track from x 18 to width - 135 at y 80, and the bar over it for the percentage (at
// least 5 pixels), drawn from Progress.png.
void CExternDlg::DrawProgress(DC& dc, int width) const {
  const int end = width - 135;
  const int bar = 18 + std::max(5, (width - 153) * percent_ / 100);
  dc.FillSolidRect(RECT{18, 80, end, 90}, RGB(221, 221, 221));
  if (!progressImage_.IsNull()) dc.DrawImage(progressImage_, RECT{18, 80, bar, 90}, RECT{1, 0, 101, 10});
}
