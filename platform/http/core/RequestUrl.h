#pragma once

#include <string>

namespace plat::http {

// 0 and the URL as curl takes it (bytes outside ASCII percent-encoded), or HTTP_FAIL_URL
// for anything but a well-formed http or https URL without blanks or control characters.
// With forLog, also UrlForLog of the result, and with origin its OriginOf, from the same
// parse.
int CheckUrl(const std::wstring& url, std::string& out, std::string* forLog = nullptr, std::string* origin = nullptr);

// "scheme://host:port" of a URL as curl takes it, scheme and host in lower case and the
// scheme's port when it names none; empty when curl cannot read the URL.
std::string OriginOf(const char* url);

// CheckUrl, then the URL's host in lower case (an IPv6 address in brackets) and its path
// ("/" at least), as curl takes them.
int UrlHostAndPath(const std::wstring& url, std::string& host, std::string& path);

// scheme://host[:port]/path, without user info, query or fragment (which may carry
// secrets), for log lines.
std::string UrlForLog(const std::string& url);

}  // namespace plat::http
