#pragma once

#include <string>

#include "plat/WinTypes.h"

// A URL of the WinInet engine taken apart. Only http and https URLs are parsed.
struct tagUrlParts {
  plat::DWORD scheme = 0;     // INTERNET_SCHEME_HTTP or INTERNET_SCHEME_HTTPS
  std::wstring host;          // an IPv6 address keeps its brackets
  std::wstring path;          // the path with its query, "/" at least
  unsigned short port = 0;    // the URL's, or the scheme's default
  std::string canonical;      // the whole URL as it is sent: blanks and non-ASCII bytes percent-encoded
};

// false for anything but an http or https URL with a host, for control characters and for
// a bad port; parts then keeps scheme 0.
bool CrackUrl(const std::wstring& url, tagUrlParts& parts);
