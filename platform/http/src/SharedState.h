#pragma once

#include <mutex>
#include <string>

#include "CookieJar.h"

namespace plat::http {

// What all transfers of the process share: curl's global set-up, the cookie jar and the
// CA file. Made on first use and never destroyed (detached library threads may still use
// it while the process exits). Its lock is a leaf.
class SharedState {
 public:
  static SharedState& Get();

  CookieJar& Cookies() { return cookies_; }
  std::string CaFile() const;
  void SetCaFile(const std::string& path);

 private:
  struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  };

  SharedState() = default;

  CurlGlobal global_;  // first: curl is set up before the jar
  CookieJar cookies_;
  mutable std::mutex lock_;
  std::string caFile_;
};

}  // namespace plat::http
