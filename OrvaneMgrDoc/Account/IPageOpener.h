#pragma once

#include <string>

#include "Untils/WebAddress.h"

// Opens a web address in the user's browser. Fire and forget: nothing is reported.
class IPageOpener {
 public:
  virtual ~IPageOpener() = default;
  virtual void Open(const std::wstring& url) = 0;
};

using Untils::IsWebAddress;
