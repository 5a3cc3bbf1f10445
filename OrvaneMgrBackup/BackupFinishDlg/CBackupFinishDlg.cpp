/*
 * Shows the result of a finished photo backup and lets the user open the cloud folder.
 * OnInitDialog sets up the button, headline and picture, while DrawBackground paints the texts and
 * the link straight onto the window. Clicks on the link are turned into the same UM_DUI_CLICK
 * message that WindowProc passes to OnClick. Closing goes through WM_CLOSE to DestroyWindow, and
 * OnDestroy then deletes the object.
 */
#include "BackupFinishDlg/CBackupFinishDlg.h"

#include "DialogKit/DialogKit.h"
#include "Untils/Untils.h"
#include "mfcctrl/DuiMessages.h"
#include "plat/Format.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using plat::ui::RGB;

namespace {

std::wstring ProgramFolder() {
  std::wstring folder;
  Untils::GetModuleDir(folder);
  return folder;
}

}  // namespace

CBackupFinishDlg::CBackupFinishDlg(Result result, Hooks hooks) : result_(std::move(result)), hooks_(std::move(hooks)) {
  m_bCaptionFrame = plat::TRUE;
}

plat::BOOL CBackupFinishDlg::Create() {
  return CreateEx(0, L"#32770", L"备份完成", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, {0, 0, kWidth, kHeight},
                  nullptr);
}

// Both limits belong to the smaller unit: 1048576 bytes still read 1024KB, and exactly 1024 MB
// read 1024.0MB. Beyond them, 1572864 bytes give 1.5MB and 3 GiB give 3.00GB.
std::wstring CBackupFinishDlg::SizeText(std::int64_t bytes) {
  const double kb = static_cast<double>(bytes) / 1024;
  if (kb <= 1024) return plat::Format(L"备份文件大小共为%.fKB", kb);
  const double mb = kb / 1024;
  if (mb > 1024) return plat::Format(L"备份文件大小共为%.2fGB", mb / 1024);
  return plat::Format(L"备份文件大小共为%.1fMB", mb);
}

plat::BOOL CBackupFinishDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  plat::ui::SetWindowText(GetSafeHwnd(), L"备份完成");
  plat::ui::MoveWindow(GetSafeHwnd(), 0, 0, kWidth, kHeight, plat::FALSE);
  plat::ui::CenterWindow(GetSafeHwnd(), nullptr);
  const std::wstring images = ProgramFolder() + L"/images/BkImage/";
  okButton_.SetID(kOkId);
  okButton_.SetRect(120, kHeight - 45, 212, kHeight - 19);
  okButton_.LoadStateImages(images, L"Common_Btn_LightBk");
  okButton_.SetText(L"我知道了");
  okButton_.m_clrNormal = okButton_.m_clrHover = okButton_.m_clrPressed = okButton_.m_clrDisabled = RGB(255, 255, 255);
  okButton_.SetOwner(GetSafeHwnd());
  headline_.SetRect(0, 60, kWidth, 85);
  headline_.SetFont(&headlineFont_);
  headline_.SetTextColor(RGB(108, 0, 182));
  headline_.SetText(L"恭喜你，相片已经备份成功!", plat::ui::DT_CENTER | plat::ui::DT_VCENTER | plat::ui::DT_SINGLELINE);
  // The list gets pointers to members, so the controls live exactly as long as the dialog.
  m_controls.Add(&okButton_);
  m_controls.Add(&headline_);
  picture_.Load(plat::ToUtf8(ProgramFolder()) + "/images/MyDocImg/TransFinish.png");
  return plat::TRUE;
}

void CBackupFinishDlg::DrawBackground(plat::ui::DC& dc) {
  dc.FillSolidRect({0, 35, kWidth, kHeight}, RGB(238, 238, 238));
  CBaseDialog::DrawBackground(dc);
  DrawBorder(dc);
  DrawCaption(dc, L"备份完成");
  if (!picture_.IsNull()) dc.DrawImage(picture_, 200, 100);
  dc.SetBkMode(plat::ui::TRANSPARENT);
  // The previous font and text colour are kept and put back at the end, so that later drawing on
  // this DC is not affected.
  const plat::ui::Font previous = dc.SelectFont(textFont_);
  const plat::ui::COLORREF color = dc.SetTextColor(RGB(102, 102, 102));
  dc.TextOut(30, 135, plat::Format(L"总共成功备份了%d张相片", result_.photoCount));
  dc.TextOut(30, 160, SizeText(result_.totalBytes));
  // Ends where the link starts, so that the whole text shows in the dialog's font.
  plat::ui::RECT label{0, 220, 140, 240};
  dc.DrawText(L"相片已经备份到", &label, plat::ui::DT_RIGHT | plat::ui::DT_VCENTER | plat::ui::DT_SINGLELINE);
  dc.SetTextColor(RGB(93, 0, 163));
  // DrawText gets a copy, which keeps linkRect_ unchanged as the hit area for the mouse.
  plat::ui::RECT link = linkRect_;
  dc.DrawText(L"\"" + result_.folderName + L"\"", &link,
              plat::ui::DT_SINGLELINE | plat::ui::DT_VCENTER | plat::ui::DT_END_ELLIPSIS);
  dc.SetTextColor(color);
  dc.SelectFont(previous);
}

void CBackupFinishDlg::OnMouseMove(plat::UINT flags, plat::POINT point) {
  // The result is kept for OnSetCursor, which gets no mouse position of its own.
  overLink_ = plat::ui::PtInRect(linkRect_, point) != plat::FALSE;
  CBaseDialog::OnMouseMove(flags, point);
}

void CBackupFinishDlg::OnLButtonUp(plat::UINT flags, plat::POINT point) {
  CBaseDialog::OnLButtonUp(flags, point);
  // The base class handles the button release first; the click is posted, so it is handled after
  // this call has returned.
  if (plat::ui::PtInRect(linkRect_, point)) plat::PostMessage(GetSafeHwnd(), UM_DUI_CLICK, kLinkId, 0);
}

plat::BOOL CBackupFinishDlg::OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) {
  if (!overLink_) return CBaseDialog::OnSetCursor(hwnd, hitTest, message);
  plat::ui::SetCursor(plat::ui::LoadCursor(nullptr, plat::ui::IDC_HAND));
  return plat::TRUE;
}

plat::LRESULT CBackupFinishDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == UM_DUI_CLICK) {
    OnClick(static_cast<int>(wParam));
    return 0;
  }
  if (message == plat::WM_CLOSE) {
    // The object may be gone once the window is destroyed, so nothing here touches a member
    // afterwards.
    DestroyWindow();
    return 0;
  }
  return CBaseDialog::WindowProc(message, wParam, lParam);
}

void CBackupFinishDlg::OnClick(int id) {
  if (id == kOkId) {
    plat::PostMessage(GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
  } else if (id == kLinkId) {
    // The close is posted, not carried out: destroying the window here would delete the object
    // before hooks_ and result_ are read below. Either hook may be empty.
    plat::PostMessage(GetSafeHwnd(), plat::WM_CLOSE, 0, 0);
    if (hooks_.dataPoint) hooks_.dataPoint(L"Mgr.Device.CheckCloud");
    if (hooks_.showCloudFolder) hooks_.showCloudFolder(result_.parentId, result_.folderId);
  } else {
    HandleTitleButton(id, GetSafeHwnd());
  }
}

void CBackupFinishDlg::OnCancel() { DestroyWindow(); }

void CBackupFinishDlg::OnDestroy() {
  CBaseDialog::OnDestroy();
  // This must stay the last statement, after the base class has done its own clean-up on the live
  // object.
  delete this;
}
