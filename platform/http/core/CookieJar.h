#pragma once

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace plat::http {

// The process's one cookie store: a curl share handle that every transfer attaches to,
// which also holds the TLS sessions and name lookups every transfer may reuse.
// Its locks are leaves, taken only inside curl.
class CookieJar {
 public:
  CookieJar();
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  CURLSH* Handle() const { return share_; }
  // Attaches easy to the jar and turns its cookie engine on; false when curl refused.
  bool Attach(CURL* easy) const;
  // Stores one line of curl's cookie list (Netscape format), replacing the cookie of the
  // same name, domain and path; false when curl refused it.
  bool Add(const std::string& line) const;
  // The value the jar would send to host for that cookie name; false when there is none.
  bool Find(const std::string& host, const std::string& name, std::string& value) const;

 private:
  static void Lock(CURL* easy, curl_lock_data data, curl_lock_access access, void* self);
  static void Unlock(CURL* easy, curl_lock_data data, void* self);

  CURLSH* share_ = nullptr;
  std::mutex locks_[CURL_LOCK_DATA_LAST];
};

}  // namespace plat::http
