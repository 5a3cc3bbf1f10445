/*
 * Answers the bind-number prompt by passing each request on to the application or a helper.
 */
#include "BindNumPart.h"

#include "App/COrvaneMgrApp.h"
#include "LoginDlg/WebPage.h"
#include "Untils/Untils.h"

plat::skin::Skin* CBindNumPart::SkinObject() { return app_.SkinObject(); }

void CBindNumPart::SetAppIcon(plat::HWND window) { app_.SetAppIcon(window); }

std::wstring CBindNumPart::ReadConfigIni(const std::wstring& section, const std::wstring& key) {
  std::wstring value;
  // The helper takes the key before the section, the reverse of this method's order.
  Untils::ReadConfigIni(key, section, value);
  return value;
}

bool CBindNumPart::OpenWebPage(const std::wstring& url) { return loginpages::OpenWebPage(url); }
