/*
 * Checks URLs with curl's URL parser and derives the forms other code needs: the encoded URL, host
 * and path, origin and a log form. CheckUrl and UrlHostAndPath go through ParseChecked, which
 * encodes first and then accepts only http and https. OriginOf and UrlForLog parse their text as
 * it stands, without that encoding or scheme check.
 */
#include "RequestUrl.h"

#include <curl/curl.h>

#include <memory>

#include "plat/Text.h"
#include "plat/http/HttpTypes.h"

namespace plat::http {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

UrlHandle Parse(const std::string& url) {
  UrlHandle handle(curl_url(), &curl_url_cleanup);
  // With flags 0 curl refuses a URL without a scheme instead of guessing one.
  if (handle && curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) handle.reset();
  return handle;
}

std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  // A part the URL does not have also ends here, as an empty string.
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

// Refuses spaces and control characters and escapes only non-ASCII bytes: "é" is C3 A9 in UTF-8
// and becomes "%C3%A9". A '%' passes unchanged, so existing escapes are not encoded twice.
bool Encode(const std::string& url, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return true;
}

// The parse of a well-formed http or https URL, encoded into `encoded`; null otherwise.
UrlHandle ParseChecked(const std::wstring& url, std::string& encoded) {
  UrlHandle parsed = Encode(ToUtf8(url), encoded) ? Parse(encoded) : UrlHandle(nullptr, &curl_url_cleanup);
  const std::string scheme = parsed ? Part(parsed.get(), CURLUPART_SCHEME) : std::string();
  // A failed parse arrives here with an empty scheme and stays null.
  if (scheme != "http" && scheme != "https") parsed.reset();
  return parsed;
}

std::string OriginOfParsed(CURLU* parsed) {
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  std::string origin;
  // The default port is filled in, so an https URL without a port has the same origin as one that
  // spells out 443.
  if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    origin = ToLowerAscii(scheme) + "://" + ToLowerAscii(host) + ":" + port;
  }
  // curl_free accepts null, so this also releases what was fetched before a later part failed.
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  return origin;
}

// User name, password, query and fragment are left out of the log. The port appears only when the
// URL names it.
std::string LogForm(CURLU* parsed) {
  std::string port = Part(parsed, CURLUPART_PORT);
  return Part(parsed, CURLUPART_SCHEME) + "://" + Part(parsed, CURLUPART_HOST) + (port.empty() ? "" : ":" + port) +
         Part(parsed, CURLUPART_PATH);
}

}  // namespace

int CheckUrl(const std::wstring& url, std::string& out, std::string* forLog, std::string* origin) {
  std::string encoded;
  UrlHandle parsed = ParseChecked(url, encoded);
  if (!parsed) return HTTP_FAIL_URL;
  if (forLog != nullptr) *forLog = LogForm(parsed.get());
  if (origin != nullptr) *origin = OriginOfParsed(parsed.get());
  // Moved last, so out keeps its old content when the URL is refused.
  out = std::move(encoded);
  return 0;
}

int UrlHostAndPath(const std::wstring& url, std::string& host, std::string& path) {
  std::string encoded;
  UrlHandle parsed = ParseChecked(url, encoded);
  if (!parsed) return HTTP_FAIL_URL;
  host = ToLowerAscii(Part(parsed.get(), CURLUPART_HOST));
  path = Part(parsed.get(), CURLUPART_PATH);
  if (path.empty()) path = "/";
  return host.empty() ? HTTP_FAIL_URL : 0;
}

std::string OriginOf(const char* url) {
  UrlHandle parsed(curl_url(), &curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return {};
  return OriginOfParsed(parsed.get());
}

std::string UrlForLog(const std::string& url) {
  UrlHandle parsed = Parse(url);
  return parsed ? LogForm(parsed.get()) : "(invalid URL)";
}

}  // namespace plat::http
