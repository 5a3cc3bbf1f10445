/*
 * Reads and changes the log-in form's controls by name. Each call looks its control up afresh
 * through ILoginPages::Control and keeps no pointer, so with an absent control a write does
 * nothing and a read returns a fixed default. The rest of the work goes to the skin kit's
 * accessors. ReadNewPasswordInputs builds on the text readers to gather and check the fields that
 * registration and reset have in common.
 */
#include "LoginDlg/PageControls.h"

#include "LoginDlg/ILoginPages.h"
#include "LoginDlg/LoginRules.h"
#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "plat/skin/SkinKit.h"

using plat::skin::CtrlBase;

namespace loginpages {

namespace {

CtrlBase* Find(ILoginPages& pages, const std::wstring& name) { return pages.Control(name.c_str()); }

}  // namespace

void ShowControl(ILoginPages& pages, const std::wstring& name, bool show) {
  if (CtrlBase* control = Find(pages, name)) DuiSelect(control)->SetVisible(plat::skin::ToDuiBool(show));
}

bool IsControlVisible(ILoginPages& pages, const std::wstring& name) {
  CtrlBase* control = Find(pages, name);
  return control != nullptr && DuiSelect(control)->IsVisible() != plat::skin::DUI_FALSE;
}

// Unlike the visibility test, a missing control counts as enabled here, so true does not prove
// that the control exists.
bool IsControlEnabled(ILoginPages& pages, const std::wstring& name) {
  CtrlBase* control = Find(pages, name);
  return control == nullptr || DuiSelect(control)->IsEnabled() != plat::skin::DUI_FALSE;
}

void EnableControl(ILoginPages& pages, const std::wstring& name, bool enable) {
  if (CtrlBase* control = Find(pages, name)) DuiSelect(control)->SetEnabled(plat::skin::ToDuiBool(enable));
}

void SetText(ILoginPages& pages, const std::wstring& name, const std::wstring& text) {
  if (CtrlBase* control = Find(pages, name)) DuiSetControlText(control, text);
}

std::wstring EditText(ILoginPages& pages, const std::wstring& name) {
  CtrlBase* control = Find(pages, name);
  return control == nullptr ? std::wstring() : DuiGetControlEditText(control);
}

void SetEditText(ILoginPages& pages, const std::wstring& name, const std::wstring& text) {
  if (CtrlBase* control = Find(pages, name)) DuiSetControlEditText(control, text);
}

std::wstring TrimmedEditText(ILoginPages& pages, const std::wstring& name) { return TrimText(EditText(pages, name)); }

// A missing check box reads as unchecked, so a condition that needs the tick fails without it.
bool IsChecked(ILoginPages& pages, const std::wstring& name) {
  CtrlBase* control = Find(pages, name);
  return control != nullptr && DuiGetControlCheck(control) != 0;
}

void SetChecked(ILoginPages& pages, const std::wstring& name, bool checked) {
  if (CtrlBase* control = Find(pages, name)) DuiSetControlCheck(control, checked ? 1 : 0);
}

plat::skin::DuiRect ControlRect(ILoginPages& pages, const std::wstring& name) {
  CtrlBase* control = Find(pages, name);
  return control == nullptr ? plat::skin::DuiRect{} : DuiSelect(control)->GetRect();
}

void MoveControl(ILoginPages& pages, const std::wstring& name, const plat::skin::DuiRect& rect) {
  if (CtrlBase* control = Find(pages, name)) DuiSelect(control)->SetRect(rect);
}

void FocusControl(ILoginPages& pages, const std::wstring& name) {
  if (CtrlBase* control = Find(pages, name)) DuiSelect(control)->SetFocus();
}

// The three outputs are filled before the first check, so they hold the typed texts even when a
// warning comes back. The prefix "Reg" reads RegNumEdit, RegSmsNumEdit and RegPwdEdit.
std::wstring ReadNewPasswordInputs(ILoginPages& pages, const std::wstring& prefix, std::wstring& number,
                                   std::wstring& code, std::wstring& password) {
  number = TrimmedEditText(pages, prefix + L"NumEdit");
  code = EditText(pages, prefix + L"SmsNumEdit");
  password = EditText(pages, prefix + L"PwdEdit");
  // The order decides which warning is seen: with number and code both missing, only the number's
  // is given. Code and password are not trimmed, so a single space passes their empty tests.
  if (number.empty()) return L"请输入手机号";
  if (!pages.IsOperatorPhoneNumber(number)) return L"请输入正确的手机号";
  if (code.empty()) return L"请输入短信验证码";
  if (password.empty()) return L"请输入密码";
  return pages.CheckPasswordRules(password);
}

}  // namespace loginpages
