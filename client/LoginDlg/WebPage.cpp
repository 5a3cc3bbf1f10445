#include "LoginDlg/WebPage.h"

#include <cwctype>

#include "Log/Log.h"
#include "plat/Process.h"
#include "plat/Text.h"

namespace loginpages {

namespace {

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebAddress(const std::wstring& url) {
  if (!StartsWithNoCase(url, L"http://") && !StartsWithNoCase(url, L"https://")) return false;
  for (const wchar_t c : url) {
    if (c <= L' ' || c == 0x7f) return false;
  }
  return true;
}

bool OpenWebPage(const std::wstring& url) {
  if (!IsWebAddress(url)) {
    MGR_LOG(CLog::kError, L"OpenWebPage", L"not a web address, not opened");
    return false;
  }
  const plat::DWORD result = plat::OpenWithDefaultApp(plat::ToUtf8(url));
  if (result == plat::ERROR_SUCCESS) return true;
  MGR_LOG(CLog::kError, L"OpenWebPage", L"xdg-open failed: %u", result);
  return false;
}

}  // namespace loginpages
