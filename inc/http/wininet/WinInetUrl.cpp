/*
 * Takes a URL apart with libcurl's URL API. CrackUrl turns the text into UTF-8, refuses some forms
 * before libcurl sees them, lets libcurl parse and encode the rest, and reads the pieces back
 * through Part. The result is filled only after the last test has passed, so a refused URL leaves
 * it at its defaults.
 */
#include "http/wininet/WinInetUrl.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

#include "http/wininet/WinInetDefs.h"
#include "text/CodePage.h"

namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The part as text; empty when the URL has none.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

plat::DWORD SchemeOf(const std::string& scheme) {
  if (scheme == "http") return INTERNET_SCHEME_HTTP;
  if (scheme == "https") return INTERNET_SCHEME_HTTPS;
  return 0;
}

}  // namespace

bool CrackUrl(const std::wstring& url, tagUrlParts& parts) {
  parts = {};
  std::unique_ptr<CURLU, UrlFree> handle(curl_url());
  const std::string text = WideToUtf8(url);
  const std::size_t authority = text.find("://");
  // c_str() ends at the first null, so a text with one inside would be parsed only in part; it is
  // refused here.
  if (!handle || text.find('\0') != std::string::npos || authority == std::string::npos) return false;
  if (text.compare(authority + 3, 1, "/") == 0) return false;  // no host; curl would take the path for one
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_ALLOW_SPACE | CURLU_URLENCODE) != CURLUE_OK) {
    return false;
  }
  const plat::DWORD scheme = SchemeOf(Part(handle.get(), CURLUPART_SCHEME));
  const std::string host = Part(handle.get(), CURLUPART_HOST);
  if (scheme == 0 || host.empty()) return false;
  const std::string query = Part(handle.get(), CURLUPART_QUERY);
  parts.scheme = scheme;
  parts.host = Utf8ToWide(host);
  // A path /a with the query b=1 gives /a?b=1; an empty query adds no question mark.
  parts.path = Utf8ToWide(Part(handle.get(), CURLUPART_PATH) + (query.empty() ? "" : "?" + query));
  parts.port = static_cast<unsigned short>(std::atoi(Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).c_str()));
  parts.canonical = Part(handle.get(), CURLUPART_URL);
  return true;
}
