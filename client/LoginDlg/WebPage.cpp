/*
 * Checks an address and passes it to the user's browser, reporting each failure as false.
 */
#include "LoginDlg/WebPage.h"

#include "Log/Log.h"
#include "plat/BrowserHandOver.h"
#include "plat/Text.h"

namespace loginpages {

bool OpenWebPage(const std::wstring& url) {
  if (!IsWebAddress(url)) {
    // The log lines leave the address out, since it may carry a token or ticket.
    MGR_LOG(CLog::kError, L"OpenWebPage", L"not a web address, not opened");
    return false;
  }
  const plat::DWORD result = plat::OpenInBrowser(plat::ToUtf8(url));
  if (result == plat::ERROR_SUCCESS) return true;
  MGR_LOG(CLog::kError, L"OpenWebPage", L"page not handed to the browser: %u", result);
  return false;
}

}  // namespace loginpages
