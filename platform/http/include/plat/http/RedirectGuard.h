#pragma once

#include <curl/curl.h>

#include <string>
#include <vector>

#include "plat/Export.h"
#include "plat/http/HttpTypes.h"

namespace plat::http {

// The redirect rules of one libcurl easy handle: the library's transfers use it, and so may
// a caller that runs easy handles of its own. Redirects are followed (at most maxRedirects),
// never from https to http (not even after a hop over https), and a request that a redirect
// sends to an origin (scheme, host, port) other than the first request's carries none of the
// credential header fields (HttpConfig::setCredentialFields) unless the redirect check
// (HttpConfig::setRedirectCheck) trusts its address. The other header fields go along, so a service's redirect to a
// content host of its own still works without the credentials.
//
// One transfer at a time: the guard and the header list must outlive the transfer. The
// pre-request function runs on the thread that carries the transfer.
class ORVANE_EXPORT RedirectGuard {
 public:
  RedirectGuard() = default;
  ~RedirectGuard() = default;
  RedirectGuard(const RedirectGuard&) = delete;
  RedirectGuard& operator=(const RedirectGuard&) = delete;

  // Sets the handle's redirect options and its pre-request function, with the policy in
  // force now. url: the first request's address as curl takes it; headers: the handle's
  // CURLOPT_HTTPHEADER list, or null; origin: url's "scheme://host:port" (scheme and host in
  // lower case, the scheme's port when it names none) when the caller has read it already,
  // else empty and read here. false when curl refused an option.
  bool Install(CURL* easy, const std::string& url, curl_slist* headers, long maxRedirects, std::string origin = {});
  // Puts every credential field of the list back as Install found it: for a list that is
  // sent again after the transfer. The list must still live.
  void Restore();
  // Whether the transfer that ended with result ended because a redirect was refused.
  bool Refused(CURLcode result) const;

 private:
  // A credential line of the header list: the byte that ends it early while it is withheld.
  struct Field {
    char* at;
    char kept;
  };

  static int OnPreRequest(void* self, char* remoteIp, char* localIp, int remotePort, int localPort);
  int PreRequest();
  void Withhold(bool withheld);

  CURL* easy_ = nullptr;
  std::string url_;     // of the first request
  std::string origin_;  // of the first request
  RedirectCheck trusted_ = nullptr;
  std::vector<Field> fields_;
  bool overHttps_ = false;  // a request of this transfer went over https
  bool refused_ = false;
};

}  // namespace plat::http
