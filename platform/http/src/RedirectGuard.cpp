#include "plat/http/RedirectGuard.h"

#include <algorithm>
#include <cstring>

#include "HttpLog.h"
#include "RequestUrl.h"
#include "CredentialPolicy.h"
#include "plat/Text.h"

namespace plat::http {

namespace {

// The name of a header line as curl takes it: "Name: value", "Name:" or "Name;".
std::string_view NameOf(const char* line) { return std::string_view(line, std::strcspn(line, ":;")); }

bool Listed(const std::vector<std::string>& fields, std::string_view name) {
  const std::string lower = ToLowerAscii(name);
  return std::find(fields.begin(), fields.end(), lower) != fields.end();
}

}  // namespace

bool RedirectGuard::Install(CURL* easy, const std::string& url, curl_slist* headers, long maxRedirects,
                            std::string origin) {
  const CredentialPolicy policy = CredentialPolicy::Current();
  easy_ = easy;
  url_ = url;
  origin_ = origin.empty() ? OriginOf(url.c_str()) : std::move(origin);
  trusted_ = policy.trusted;
  overHttps_ = refused_ = false;
  fields_.clear();
  for (curl_slist* line = headers; line != nullptr; line = line->next) {
    const std::string_view name = NameOf(line->data);
    if (name.size() == std::strlen(line->data) || !Listed(policy.fields, name)) continue;
    // "Name: value" withheld is "Name:", which curl leaves out; "Name;" (sent empty) is
    // withheld as "Name:" too.
    char* end = line->data + name.size();
    char* at = *end == ';' ? end : end + 1;
    if (*end == ':' && *at == '\0') continue;
    fields_.push_back({at, *at});
  }
  const bool https = origin_.starts_with("https://");
  bool ok = curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &RedirectGuard::OnPreRequest) == CURLE_OK;
  return ok && curl_easy_setopt(easy, CURLOPT_PREREQDATA, this) == CURLE_OK;
}

void RedirectGuard::Restore() { Withhold(false); }

bool RedirectGuard::Refused(CURLcode result) const {
  if (refused_ && result == CURLE_ABORTED_BY_CALLBACK) return true;
  long redirects = 0;
  return result == CURLE_UNSUPPORTED_PROTOCOL && easy_ != nullptr &&
         curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK && redirects > 0;
}

int RedirectGuard::OnPreRequest(void* self, char*, char*, int, int) {
  try {
    return static_cast<RedirectGuard*>(self)->PreRequest();
  } catch (...) {
    return CURL_PREREQFUNC_ABORT;
  }
}

// Runs before every request of the transfer, the first one and each a redirect leads to.
int RedirectGuard::PreRequest() {
  char* url = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url);
  // The first request goes to the address given, whose origin is known.
  const std::string origin = url != nullptr && url_ == url ? origin_ : OriginOf(url != nullptr ? url : "");
  if (origin.starts_with("https://")) overHttps_ = true;
  if (overHttps_ && !origin.starts_with("https://")) {
    HTTP_LOG(HTTP_LOG_ERROR, "a redirect from https to " + UrlForLog(url != nullptr ? url : "") + " was refused");
    refused_ = true;
    return CURL_PREREQFUNC_ABORT;
  }
  Withhold(origin.empty() || (origin != origin_ && (trusted_ == nullptr || !trusted_(url))));
  return CURL_PREREQFUNC_OK;
}

void RedirectGuard::Withhold(bool withheld) {
  for (const Field& field : fields_) *field.at = !withheld ? field.kept : field.kept == ';' ? ':' : '\0';
}

}  // namespace plat::http
