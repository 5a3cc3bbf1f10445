#pragma once

#include <string>

namespace plat::http {

// 0 and the URL as curl takes it (bytes outside ASCII percent-encoded), or HTTP_FAIL_URL
// for anything but a well-formed http or https URL without blanks or control characters.
// With forLog, also UrlForLog of the result, from the same parse.
int CheckUrl(const std::wstring& url, std::string& out, std::string* forLog = nullptr);

// CheckUrl, then the URL's host in lower case (an IPv6 address in brackets) and its path
// ("/" at least), as curl takes them.
int UrlHostAndPath(const std::wstring& url, std::string& host, std::string& path);

// scheme://host[:port]/path, without user info, query or fragment (which may carry
// secrets), for log lines.
std::string UrlForLog(const std::string& url);

}  // namespace plat::http
