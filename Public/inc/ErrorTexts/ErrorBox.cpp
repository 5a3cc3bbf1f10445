/*
 * Builds one message-box request and shows it modally, with the host's flag set from before the
 * box opens until it has closed.
 */
#include "ErrorTexts/ErrorBox.h"

#include <utility>

#include "ErrorTexts/ModuleErrorTexts.h"

namespace {

constexpr const wchar_t* kErrorBoxCaption = L"Tessaly管家";
constexpr const wchar_t* kErrorBoxCheckText = L"下次不再提示";
constexpr plat::UINT kErrorBoxOkOnly = 0x0001;
constexpr plat::UINT kErrorBoxIcon = 0x20;

}  // namespace

void ShowErrorBox(IErrorBoxHost& host, int code, std::wstring text, plat::HWND parent) {
  // A reference to the host's own flag, so a nested call sees it set and returns.
  bool& shown = host.ErrorBoxShown();
  if (shown) return;
  shown = true;
  ErrorBoxRequest request;
  request.parent = parent;
  // Before InitErrorTextMaps has run, this lookup gives the default text.
  request.text = text.empty() ? GetContentErrorText(code) : std::move(text);
  request.caption = kErrorBoxCaption;
  request.buttonFlags = kErrorBoxOkOnly;
  request.iconFlags = kErrorBoxIcon;
  request.checkText = kErrorBoxCheckText;
  host.ShowMessageBox(request);
  shown = false;
}
