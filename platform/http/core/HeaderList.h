#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace plat::http {

// The request headers as curl takes them: "Name: value", "Name;" for an empty value (curl
// then sends "Name:"), and "Expect:" so that curl never sends its own.
class HeaderList {
 public:
  HeaderList() = default;
  ~HeaderList();
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;

  // 0, HTTP_FAIL_ADD_HEADER for a name that is not a token, a value with CR, LF or NUL or a
  // Content-Length that is not a number, or HTTP_FAIL_NO_MEMORY.
  int Build(const std::map<std::wstring, std::wstring>& headers);

  // RFC 9110 token: what a header name, a method or a cookie name may consist of.
  static bool IsToken(std::string_view text);

  curl_slist* List() const { return list_; }
  bool AsksForGzip() const { return gzip_; }
  std::int64_t ContentLength() const { return contentLength_; }  // -1 when not given

 private:
  int Add(const std::string& name, const std::string& value);
  int Append(const std::string& line);

  curl_slist* list_ = nullptr;
  bool gzip_ = false;
  std::int64_t contentLength_ = -1;
};

}  // namespace plat::http
