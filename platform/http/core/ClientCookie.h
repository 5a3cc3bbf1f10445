#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat::http {

// A cookie the client itself sets for a URL: a name and data "value[; attribute...]", or
// no name and data "name=value[; attribute...]". Expires, Max-Age (which wins), Domain,
// Path, Secure and HttpOnly count; other attributes are ignored, as are an unreadable date
// or age and a Path that does not begin with '/'. Without Domain the cookie belongs to the
// URL's host alone, without Path to the folder of the URL's path.
class ClientCookie {
 public:
  // 0; HTTP_FAIL_URL for anything but an http(s) URL; HTTP_FAIL_PARAMETER when the name is
  // not a token, a text holds a control character (tab included), or Domain is neither the
  // host nor a domain of two labels or more that the host lies in. now: seconds since 1970,
  // what Max-Age counts from.
  int Parse(const std::wstring& url, const std::wstring& name, const std::wstring& data, std::int64_t now);

  // After a successful Parse: the cookie as a line of curl's cookie list (Netscape format).
  // An expiry in the past is written as 1 (long past), never as 0 (a session cookie).
  std::string JarLine() const;

 private:
  bool TakePair(std::string_view name, std::string_view pair);
  bool TakeAttribute(std::string_view attribute);
  bool TakeExpires(std::string_view value);
  bool TakeMaxAge(std::string_view value);
  bool TakeDomain(std::string_view value);
  bool TakePath(std::string_view value);
  bool TakeSecure(std::string_view value);
  bool TakeHttpOnly(std::string_view value);

  std::string host_;
  std::string domain_;
  bool tailMatch_ = false;
  std::string path_;
  bool secure_ = false;
  bool httpOnly_ = false;
  std::int64_t expires_ = 0;  // 0: a session cookie
  std::int64_t now_ = 0;
  bool maxAgeSet_ = false;
  std::string name_;
  std::string value_;
};

}  // namespace plat::http
