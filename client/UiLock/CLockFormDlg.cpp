/*
 * Runs the window shared by the lock forms: ShowForm creates it on demand, OnCreate loads the skin
 * form into it, and WindowProc turns skin clicks into OnControlClick calls. Controls are looked up
 * by name in form_ at each use, so no control pointers have to be cleared when the window goes.
 * The derived class supplies the names, the texts set before showing and the click handling.
 */
#include "UiLock/CLockFormDlg.h"

#include <utility>

#include "SkinKit/DuiHelpers.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr plat::ui::RECT kTemplateRect{0, 0, 360, 220};

}  // namespace

CLockFormDlg::CLockFormDlg(ILockHost& host, std::wstring formName, std::wstring errorName, std::wstring focusName)
    : host_(host), formName_(std::move(formName)), errorName_(std::move(errorName)), focusName_(std::move(focusName)) {}

// Destroyed here because virtual calls made from the base destructor would no longer reach
// OnDestroy below.
CLockFormDlg::~CLockFormDlg() { DestroyWindow(); }

bool CLockFormDlg::ShowForm() {
  if (GetSafeHwnd() == nullptr &&
      !CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"#32770", kLockTitle, plat::ui::WS_POPUP | plat::ui::WS_SYSMENU,
                kTemplateRect, nullptr)) {
    return false;
  }
  // Comes after creation, since the texts go into controls of form_.
  BeforeShow();
  HideError();
  const plat::HWND hwnd = GetSafeHwnd();
  plat::ui::CenterWindow(hwnd, nullptr);
  plat::ui::ShowWindow(hwnd, plat::ui::SW_SHOWNORMAL);
  constexpr plat::UINT keep = plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE;
  // Going topmost and straight back lifts the window above the others without leaving it always on
  // top.
  plat::ui::SetWindowPos(hwnd, plat::ui::HWND_TOPMOST, 0, 0, 0, 0, keep);
  plat::ui::SetWindowPos(hwnd, plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, keep);
  plat::ui::SetForegroundWindow(hwnd);
  plat::ui::SetWindowPos(hwnd, plat::ui::HWND_TOP, 0, 0, 0, 0, keep);
  if (CtrlBase* edit = Control(focusName_.c_str())) DuiSelect(edit)->SetFocus();
  return true;
}

void CLockFormDlg::HideForm() {
  HideError();
  if (GetSafeHwnd() != nullptr) plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
}

void CLockFormDlg::ShowError(const std::wstring& text) {
  CtrlBase* error = Control(errorName_.c_str());
  if (error == nullptr) return;
  DuiSetControlText(error, text);
  DuiSelect(error)->SetVisible(DUI_TRUE);
}

void CLockFormDlg::HideError() {
  if (CtrlBase* error = Control(errorName_.c_str())) DuiSelect(error)->SetVisible(DUI_FALSE);
}

std::wstring CLockFormDlg::ErrorText() const {
  CtrlBase* error = Control(errorName_.c_str());
  // HideError leaves the old text in the control, so visibility decides whether there is an error.
  if (error == nullptr || !DuiSelect(error)->IsVisible()) return {};
  return DuiGetControlText(error);
}

CtrlBase* CLockFormDlg::Control(const wchar_t* name) const { return DuiGetControl(form_, name, true); }

plat::LRESULT CLockFormDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_DUI_CLICK) {
    host_.CloseTrayMenu();
    OnControlClick(reinterpret_cast<CtrlBase*>(wParam));
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

int CLockFormDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = DuiGetResObject(host_.SkinObject(), formName_, GetSafeHwnd());
  // -1 makes the window creation fail, which ShowForm reports as false.
  return form_ == nullptr ? -1 : 0;
}

void CLockFormDlg::OnDestroy() {
  form_ = nullptr;
  Dialog::OnDestroy();
}
