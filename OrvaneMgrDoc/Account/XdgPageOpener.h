#pragma once

#include <string>

#include "Account/IPageOpener.h"

// xdg-open with the address as its one argument, no shell.
class XdgPageOpener : public IPageOpener {
 public:
  void Open(const std::wstring& url) override;
};
