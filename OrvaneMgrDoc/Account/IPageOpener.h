#pragma once

#include <string>

// Opens a web address in the user's browser. Fire and forget: nothing is reported.
class IPageOpener {
 public:
  virtual ~IPageOpener() = default;
  virtual void Open(const std::wstring& url) = 0;
};

// Whether the address starts with "http://" or "https://" (letter case ignored) and holds
// no blanks or control characters: the only addresses the pages open.
bool IsWebAddress(const std::wstring& url);
