/*
 * Runs a modal count-down that ends in switching the computer off or in cancelling. DoModal
 * creates the window, OnCreate attaches the skin form and finds its controls, and OnInitDialog
 * starts the timer. From there a tick, or a click that arrives through WindowProc, leads to
 * SwitchOff or Cancel, and both stop the timer before they end the dialog. SetSkin has to come
 * before DoModal, since OnCreate refuses to go on without a skin.
 */
#include "Transport/TransferWindow/CShutDownTipsDlg.h"

#include <string>

#include "Transport/TransferWindow/DuiControls.h"
#include "Transport/TransferWindow/ShutDownSequence.h"
#include "plat/msg/Messages.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

const wchar_t* const kCountDownForm = L"ShutDownTipsDUI";
const wchar_t* const kCountDownCaption = L"自动关机";
// The form gives the window its own size when it is attached.
constexpr plat::ui::RECT kCountDownRect{0, 0, 360, 180};
constexpr plat::UINT kKeepPlace = plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE | plat::ui::SWP_NOACTIVATE;

}  // namespace

CShutDownTipsDlg::CShutDownTipsDlg(ITransferTipHost& host, IPowerOff& power, plat::IWindowTimers& timers,
                                   plat::HWND parent)
    : host_(host), power_(power), timers_(timers), parent_(parent) {}

// Destroyed here because, once the base destructor runs, a virtual OnDestroy no longer reaches
// this class and the timer would not be killed.
CShutDownTipsDlg::~CShutDownTipsDlg() { DestroyWindow(); }

plat::ui::INT_PTR CShutDownTipsDlg::DoModal() {
  if (!CreateEx(0, L"#32770", L"", plat::ui::WS_POPUP | plat::ui::WS_SYSMENU, kCountDownRect, parent_)) return -1;
  return RunModal();
}

plat::LRESULT CShutDownTipsDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_DUI_CLICK:
      OnControlClick(reinterpret_cast<CtrlBase*>(wParam));
      return 0;
    case plat::WM_HELP:
      return plat::TRUE;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

// Without the form there would be a count-down nobody sees nor can stop: refused.
int CShutDownTipsDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  IUIFormObj* form = skin_ != nullptr ? skin_->AttachForm(kCountDownForm, GetSafeHwnd()) : nullptr;
  if (form == nullptr) return -1;
  closeBtn_ = duicontrols::Find(form, L"CloseBtn");
  okBtn_ = duicontrols::Find(form, L"OKBtn");
  cancelBtn_ = duicontrols::Find(form, L"CancelBtn");
  timerStatic_ = duicontrols::Find(form, L"TimerStatic");
  return 0;
}

// Brought to the front without staying on top and without taking the focus.
plat::BOOL CShutDownTipsDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  const plat::HWND self = GetSafeHwnd();
  plat::ui::SetWindowText(self, kCountDownCaption);
  plat::ui::CenterWindow(self, plat::IsWindow(parent_) ? parent_ : nullptr);
  plat::ui::SetWindowPos(self, plat::ui::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
  plat::ui::SetWindowPos(self, plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
  ShowSeconds();
  timers_.Set(self, kCountTimer, kCountMs);
  // FALSE is the dialog convention for leaving the focus where it is.
  return plat::FALSE;
}

void CShutDownTipsDlg::OnTimer(plat::UINT_PTR id) {
  if (id != kCountTimer) return Dialog::OnTimer(id);
  --seconds_;
  ShowSeconds();
  // From the default 30 the text runs 29, 28 and so on to 0, about 30 seconds in all. A start
  // value of 0 gives -1 at the first tick and ends there too.
  if (seconds_ <= 0) SwitchOff();
}

void CShutDownTipsDlg::OnDestroy() {
  timers_.Kill(GetSafeHwnd(), kCountTimer);
  ForgetControls();
  Dialog::OnDestroy();
}

void CShutDownTipsDlg::OnControlClick(CtrlBase* control) {
  // After ForgetControls the members are null, so a null control would match closeBtn_ and cancel.
  if (control == nullptr) return;
  if (control == closeBtn_ || control == cancelBtn_) {
    Cancel();
  } else if (control == okBtn_) {
    SwitchOff();
  }
}

void CShutDownTipsDlg::SwitchOff() {
  // Killed before the sequence, so that a tick handled while it runs cannot start it a second
  // time.
  timers_.Kill(GetSafeHwnd(), kCountTimer);
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  RunShutDownSequence(host_, power_);
  EndDialog(plat::ui::IDOK);
}

void CShutDownTipsDlg::Cancel() {
  timers_.Kill(GetSafeHwnd(), kCountTimer);
  EndDialog(plat::ui::IDCANCEL);
}

void CShutDownTipsDlg::ShowSeconds() { duicontrols::SetText(timerStatic_, std::to_wstring(seconds_)); }

void CShutDownTipsDlg::ForgetControls() { closeBtn_ = okBtn_ = cancelBtn_ = timerStatic_ = nullptr; }
