#include "Transport/TransferWindow/CTrayTipDlg.h"

#include "Transport/TransferWindow/DuiControls.h"
#include "Transport/TransferWindow/TipPicture.h"
#include "Transport/TransportManager/TransferDoneNotice.h"
#include "plat/Text.h"
#include "plat/ui/Image.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

const wchar_t* const kTipForm = L"TrayTipDUI";
constexpr int kWidth = 251;
constexpr int kHeight = 86;
// From the work area's bottom right corner to the tip's top left one.
constexpr int kRightOffset = 253;
constexpr int kBottomOffset = 74;

}  // namespace

CTrayTipDlg::CTrayTipDlg(ITransferTipHost& host, plat::IWindowTimers& timers) : host_(host), timers_(timers) {}

CTrayTipDlg::~CTrayTipDlg() { DestroyWindow(); }

plat::BOOL CTrayTipDlg::Create() {
  return CreateEx(0, L"#32770", L"", plat::ui::WS_POPUP, plat::ui::RECT{0, 0, kWidth, kHeight}, nullptr);
}

plat::LRESULT CTrayTipDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_TMGR_TRANSFER_DONE:
      OnTransferDone(std::unique_ptr<TransferDoneNotice>(reinterpret_cast<TransferDoneNotice*>(lParam)));
      return 0;
    case WM_DUI_CLICK:
      if (closeBtn_ != nullptr && reinterpret_cast<CtrlBase*>(wParam) == closeBtn_) Hide();
      return 0;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

int CTrayTipDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  Skin* skin = host_.SkinObject();
  IUIFormObj* form = skin != nullptr ? skin->AttachForm(kTipForm, GetSafeHwnd()) : nullptr;
  closeBtn_ = duicontrols::Find(form, L"TipCloseBtn");
  descStatic_ = duicontrols::Find(form, L"TipDescStatic");
  logoObj_ = duicontrols::Find(form, L"FileLogoObj");
  return 0;
}

// A tool window (no taskbar entry), topmost from the start so that putting it on top as it
// shows does not make the window system show it again.
plat::BOOL CTrayTipDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  plat::ui::ModifyStyleEx(GetSafeHwnd(), 0, plat::ui::WS_EX_TOOLWINDOW | plat::ui::WS_EX_TOPMOST);
  return plat::TRUE;
}

void CTrayTipDlg::OnShowWindow(plat::BOOL show, plat::UINT status) {
  Dialog::OnShowWindow(show, status);
  if (show) {
    PlaceOnTop();
    timers_.Set(GetSafeHwnd(), kHideTimer, kShowMs);
  } else {
    timers_.Kill(GetSafeHwnd(), kHideTimer);
  }
}

void CTrayTipDlg::OnTimer(plat::UINT_PTR id) {
  if (id != kHideTimer) return Dialog::OnTimer(id);
  Hide();
}

void CTrayTipDlg::OnDestroy() {
  timers_.Kill(GetSafeHwnd(), kHideTimer);
  ForgetControls();
  Dialog::OnDestroy();
}

void CTrayTipDlg::OnTransferDone(std::unique_ptr<TransferDoneNotice> notice) {
  if (host_.IsUiLocked() || !notice) return;
  if (!host_.TransferTipsOn()) return;
  duicontrols::SetText(descStatic_, notice->name);
  ShowPicture(*notice);
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_SHOWNOACTIVATE);
}

// A picture that cannot be loaded leaves the one shown before.
void CTrayTipDlg::ShowPicture(const TransferDoneNotice& notice) {
  if (logoObj_ == nullptr) return;
  const std::wstring path = tippicture::Path(host_.ProgramDir(), tippicture::Key(notice.name, notice.isFolder != 0));
  plat::ui::Image picture;
  if (path.empty() || !picture.Load(plat::ToUtf8(path))) return;
  SetPictureImage(logoObj_, picture);
}

// Above the notification area at the primary work area's bottom right, or at (0, 0) when
// the work area cannot be read; topmost, without taking the focus.
void CTrayTipDlg::PlaceOnTop() {
  plat::ui::RECT area{};
  const bool known = host_.WorkArea(area);
  const int x = known ? area.right - kRightOffset : 0;
  const int y = known ? area.bottom - kBottomOffset : 0;
  plat::ui::SetWindowPos(GetSafeHwnd(), plat::ui::HWND_TOPMOST, x, y, kWidth, kHeight, plat::ui::SWP_NOACTIVATE);
}

void CTrayTipDlg::Hide() {
  timers_.Kill(GetSafeHwnd(), kHideTimer);
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
}

void CTrayTipDlg::ForgetControls() {
  closeBtn_ = descStatic_ = logoObj_ = nullptr;
}
