#pragma once

#include <string>

#include "Account/IPageOpener.h"

// The user's browser, through the process's private hand-over page (plat::OpenInBrowser):
// the address, which may hold the token or a log-in ticket, never goes on a command line.
class BrowserPageOpener : public IPageOpener {
 public:
  void Open(const std::wstring& url) override;
};
