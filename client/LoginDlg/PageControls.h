#pragma once

#include <string>

#include "plat/skin/SkinTypes.h"

class ILoginPages;

// Named controls of the log-in form as the helpers change them. A missing control is
// skipped (reads give empty values). GUI thread only.
namespace loginpages {

void ShowControl(ILoginPages& pages, const std::wstring& name, bool show);
bool IsControlVisible(ILoginPages& pages, const std::wstring& name);
bool IsControlEnabled(ILoginPages& pages, const std::wstring& name);
void EnableControl(ILoginPages& pages, const std::wstring& name, bool enable);
void SetText(ILoginPages& pages, const std::wstring& name, const std::wstring& text);
std::wstring EditText(ILoginPages& pages, const std::wstring& name);
void SetEditText(ILoginPages& pages, const std::wstring& name, const std::wstring& text);
// The edit's text without white space at either end.
std::wstring TrimmedEditText(ILoginPages& pages, const std::wstring& name);
bool IsChecked(ILoginPages& pages, const std::wstring& name);
void SetChecked(ILoginPages& pages, const std::wstring& name, bool checked);
plat::skin::DuiRect ControlRect(ILoginPages& pages, const std::wstring& name);
void MoveControl(ILoginPages& pages, const std::wstring& name, const plat::skin::DuiRect& rect);
void FocusControl(ILoginPages& pages, const std::wstring& name);
// The number, SMS code and new password of the registration ("Reg") or reset ("Reset")
// page, read from its edits <prefix>NumEdit (trimmed), <prefix>SmsNumEdit and <prefix>PwdEdit;
// the first warning their checks give, empty when all pass.
std::wstring ReadNewPasswordInputs(ILoginPages& pages, const std::wstring& prefix, std::wstring& number,
                                   std::wstring& code, std::wstring& password);

}  // namespace loginpages
