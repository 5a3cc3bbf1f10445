#pragma once

#include <string>
#include <vector>

#include "plat/Export.h"
#include "plat/http/HttpTypes.h"

namespace plat::http {

// Process-wide settings of the HTTP client library. The shared instance lives for the
// whole process; every function may be called from any thread.
class ORVANE_EXPORT HttpConfig {
 public:
  static HttpConfig* shareInstance();

  // Kept for callers that hand the library a log folder: the library writes no files,
  // every line goes to the log callback. Returns 0.
  int changeLogDir(const std::wstring& folder);
  // nullptr: the library logs nothing (the default).
  void SetLogCallBack(LogCallBack callback);

  // Ends every transfer of every client that is running now with
  // requestFail(HTTP_FAIL_SEND), asynchronous and synchronous alike (a synchronous one
  // within about a second), and waits at most 5 s for their callbacks to return. Requests
  // sent afterwards run normally. true when all of them finished within the wait.
  bool SetAllInstanceStop();

  // For a process that is ending: ends every transfer of every client as SetAllInstanceStop
  // does and stops the library's transfer thread and callback workers, waiting at most 5 s
  // in all. Asynchronous requests sent afterwards fail with HTTP_FAIL_SEND while a client
  // made before lives. true when the threads ended within the wait (or none ran).
  bool StopEngine();

  // PEM file of the authorities that TLS peers are checked against, for transfers that
  // start from now on; empty: the system's store. Verification is never turned off.
  // 0, or HTTP_FAIL_PARAMETER when the file cannot be read.
  int setCAFile(const std::wstring& path);

  // The request header fields that carry credentials besides Authorization,
  // Proxy-Authorization and Cookie (names in any case; a later call replaces the list), and
  // the check of the addresses a redirect may take them to besides the first request's own
  // origin (null, the default: none). A redirect elsewhere is followed without them
  // (RedirectGuard). Both hold for transfers that start from then on, and set up nothing
  // else of the library, so they may be called while a library loads.
  static void setCredentialFields(std::vector<std::string> fields);
  static void setRedirectCheck(RedirectCheck trusted);

  // The value of the cookie named `name` that the jar would send to `host` (a cookie of
  // the host itself, or of a domain the host lies in). 0 and the value, or -1 when there
  // is none.
  int getCookieValue(const std::wstring& host, const std::wstring& name, std::wstring& value);

  // Stores a cookie for url in the jar, for every later transfer. Given as a name and data
  // "value[; attribute...]", or an empty name and data "name=value[; attribute...]".
  // Expires, Max-Age, Domain, Path, Secure and HttpOnly count, other attributes are
  // ignored; an expiry in the past removes the cookie. Without Domain the cookie goes to
  // url's host alone, without Path to the folder of url's path. 0; HTTP_FAIL_URL for
  // anything but an http(s) URL; HTTP_FAIL_PARAMETER when the name is not a token, a text
  // holds a control character, or Domain is neither url's host nor a domain (of two labels
  // or more) the host lies in; HTTP_FAIL_INTERNAL when curl refused the cookie.
  int setCookie(const std::wstring& url, const std::wstring& name, const std::wstring& data);

  // Attaches the caller's own libcurl easy handle (a CURL*) to the jar, so that its
  // transfers send and store cookies as the library's do. The jar outlives every handle.
  // 0, or HTTP_FAIL_SET_OPTION when curl refused.
  int shareCookies(void* curlEasy);

 private:
  HttpConfig();
  ~HttpConfig() = default;
  HttpConfig(const HttpConfig&) = delete;
  HttpConfig& operator=(const HttpConfig&) = delete;
};

}  // namespace plat::http
