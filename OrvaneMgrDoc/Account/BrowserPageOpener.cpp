/*
 * Passes a page address to the browser as UTF-8; a failure is only logged, and the caller is not
 * told.
 */
#include "Account/BrowserPageOpener.h"

#include "Log/Log.h"
#include "plat/BrowserHandOver.h"
#include "plat/Text.h"

void BrowserPageOpener::Open(const std::wstring& url) {
  const plat::DWORD result = plat::OpenInBrowser(plat::ToUtf8(url));
  if (result != plat::ERROR_SUCCESS)
    MGR_LOG(CLog::kError, L"BrowserPageOpener::Open", L"page not handed to the browser: %u", result);
}
