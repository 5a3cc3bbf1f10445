/*
 * Hands the address as UTF-8 to the desktop's opener and logs a failure, because the interface
 * gives its callers no result.
 */
#include "Account/IPageOpener.h"
#include "Account/XdgPageOpener.h"
#include "Log/Log.h"
#include "plat/Process.h"
#include "plat/Text.h"

void XdgPageOpener::Open(const std::wstring& url) {
  const plat::DWORD result = plat::OpenWithDefaultApp(plat::ToUtf8(url));
  if (result != plat::ERROR_SUCCESS) MGR_LOG(CLog::kError, L"XdgPageOpener::Open", L"xdg-open failed: %u", result);
}
