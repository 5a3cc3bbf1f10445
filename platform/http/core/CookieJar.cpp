/*
 * Holds cookies in a curl share handle and guards it with one mutex for each kind of shared data,
 * taken through curl's callbacks. Attach joins a transfer to the share. Add and Find each create a
 * short-lived easy handle to reach the cookie list, and Find parses the listed lines to pick a
 * live cookie by name and host.
 */
#include "CookieJar.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "plat/Clock.h"
#include "plat/Text.h"

namespace plat::http {

namespace {

// One line of curl's cookie list (Netscape format), split at its tabs.
struct CookieLine {
  // Lower case, without the HttpOnly mark or a leading dot, as DomainMatches expects.
  std::string domain;
  bool tailMatch = false;
  // Seconds since 1970; 0 is a session cookie, which Live never counts as expired.
  long long expires = 0;
  std::string name;
  std::string value;
};

bool ParseLine(std::string_view line, CookieLine& out) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t tab = line.find('\t', start);
    // A count of npos takes the rest of the line, so an empty last field still counts as the
    // seventh.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (fields.size() != 7) return false;
  std::string_view domain = fields[0];
  // The mark comes before the dot, so it has to go first: "#HttpOnly_.b.c" becomes "b.c".
  if (domain.starts_with("#HttpOnly_")) domain.remove_prefix(10);
  if (domain.starts_with('.')) domain.remove_prefix(1);
  out.domain = ToLowerAscii(domain);
  out.tailMatch = fields[1] == "TRUE";
  out.expires = std::atoll(std::string(fields[4]).c_str());
  out.name = fields[5];
  out.value = fields[6];
  return true;
}

bool DomainMatches(const CookieLine& cookie, const std::string& host) {
  if (host == cookie.domain) return true;
  return cookie.tailMatch && host.size() > cookie.domain.size() && host.ends_with("." + cookie.domain);
}

bool Live(const CookieLine& cookie) { return cookie.expires == 0 || cookie.expires > ProcessClock().UnixTime(); }

}  // namespace

CookieJar::CookieJar() : share_(curl_share_init()) {
  if (share_ == nullptr) return;
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieJar::Lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieJar::Unlock);
  // curl hands this pointer back to Lock and Unlock, so the jar must stay at its address while the
  // share exists.
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  // A synchronous request has its own handle: it resumes the TLS session and reuses the
  // name lookups of the others instead of a full handshake each time.
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

// curl does not free a share that is still in use, so attached easy handles must be cleaned up
// first.
CookieJar::~CookieJar() { curl_share_cleanup(share_); }

// The access mode is ignored, so readers of the same kind of data exclude each other too.
void CookieJar::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  static_cast<CookieJar*>(self)->locks_[data].lock();
}

void CookieJar::Unlock(CURL*, curl_lock_data data, void* self) { static_cast<CookieJar*>(self)->locks_[data].unlock(); }

bool CookieJar::Attach(CURL* easy) const {
  return curl_easy_setopt(easy, CURLOPT_SHARE, share_) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "") == CURLE_OK;
}

bool CookieJar::Add(const std::string& line) const {
  // This handle performs no transfer; the cookie stays in the share after the handle is gone.
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return false;
  const bool added = Attach(easy) && curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK;
  curl_easy_cleanup(easy);
  return added;
}

bool CookieJar::Find(const std::string& host, const std::string& name, std::string& value) const {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) return false;
  curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  curl_slist* list = nullptr;
  // The list is a copy that the caller frees; if the call fails it stays null and the loop does
  // not run.
  curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list);
  const std::string wantedHost = ToLowerAscii(host);
  bool found = false;
  CookieLine cookie;
  for (curl_slist* item = list; item != nullptr && !found; item = item->next) {
    // The loop stops at the first match, so cookie still holds that line afterwards.
    found = ParseLine(item->data, cookie) && cookie.name == name && Live(cookie) && DomainMatches(cookie, wantedHost);
  }
  if (found) value = cookie.value;
  curl_slist_free_all(list);
  curl_easy_cleanup(easy);
  return found;
}

}  // namespace plat::http
