/*
 * Runs a form-faced popup on one window timer. Creation attaches the form and keeps its two
 * controls and the title's own text; ShowAt then sets the text, moves and shows the window and
 * starts the timer, and the timer or a direct call to Hide takes it away again. OnCreate fills the
 * kept pointers, so ShowAt and Hide look for a window first and do nothing without one.
 */
#include "mfcctrl/Tips/CFileNameTipDlg.h"

#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr plat::UINT kWmHelp = 0x0053;
constexpr wchar_t kTipForm[] = L"FileNameTipDUI";
constexpr plat::UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

}  // namespace

CFileNameTipDlg::CFileNameTipDlg(plat::skin::Skin* skin, plat::IWindowTimers& timers) : skin_(skin), timers_(timers) {}

// Done here, while this class's members and overrides still exist for messages that the
// destruction sends.
CFileNameTipDlg::~CFileNameTipDlg() { DestroyWindow(); }

plat::BOOL CFileNameTipDlg::Create(plat::HWND owner) {
  const plat::DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  return CreateEx(exStyle, L"#32770", L"", WS_POPUP, RECT{0, 0, 268, 50}, owner);
}

void CFileNameTipDlg::ShowAt(plat::POINT screenPoint, Reason reason) {
  const plat::HWND self = GetSafeHwnd();
  if (!self) return;
  ShowReason(reason);
  RECT rect;
  GetWindowRect(self, &rect);
  MoveWindow(self, screenPoint.x, screenPoint.y, Width(rect), Height(rect), plat::TRUE);
  ShowWindow(self, SW_SHOWNOACTIVATE);
  timers_.Set(self, kHideTimerId, kShowMs);
}

void CFileNameTipDlg::ShowReason(Reason reason) {
  const bool dots = reason == Reason::kDotName;
  // The dot-name text overwrites the form's title, so the other reason has to put back the copy
  // taken in OnCreate.
  SetDuiCtrlText(dots ? std::wstring(kDotNameText) : forbiddenTitle_, true, title_);
  SetDuiCtrlVisible(chars_, !dots);
}

std::wstring CFileNameTipDlg::Title() const { return GetDuiCtrlText(title_); }

void CFileNameTipDlg::Hide() {
  const plat::HWND self = GetSafeHwnd();
  if (!self) return;
  timers_.Kill(self, kHideTimerId);
  ShowWindow(self, SW_HIDE);
}

plat::LRESULT CFileNameTipDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == kWmHelp) return plat::TRUE;
  return Dialog::WindowProc(message, wParam, lParam);
}

// A tip without its face would be an empty box: refused.
int CFileNameTipDlg::OnCreate(CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  plat::skin::IUIFormObj* form = AttachDuiForm(kTipForm, GetSafeHwnd(), skin_);
  if (form == nullptr) return -1;
  title_ = GetDuiChildCtrl(L"NameTipTitle", true, form);
  chars_ = GetDuiChildCtrl(L"NameTipChars", true, form);
  forbiddenTitle_ = GetDuiCtrlText(title_);
  return 0;
}

plat::BOOL CFileNameTipDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  SetWindowPos(GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
  // FALSE is the dialog convention for leaving the focus where it is.
  return plat::FALSE;
}

void CFileNameTipDlg::OnTimer(plat::UINT_PTR id) {
  if (id != kHideTimerId) return Dialog::OnTimer(id);
  // A window timer repeats until killed; Hide kills it, so it fires once per show.
  Hide();
}
