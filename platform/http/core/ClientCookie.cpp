/*
 * Turns a URL, a name and cookie text into one line for curl's cookie list. Parse first fills
 * host, domain and path from the URL, then takes the name and value, then hands each attribute to
 * a Take method that may overwrite those defaults. TakeDomain reads host_ and TakeMaxAge reads
 * now_, so both must be set before the attributes are taken. JarLine only joins the resulting
 * fields.
 */
#include "ClientCookie.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "HeaderList.h"
#include "RequestUrl.h"
#include "plat/Text.h"
#include "plat/http/HttpTypes.h"

namespace plat::http {

namespace {

constexpr std::int64_t kLongPast = 1;
constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();

// The unsigned parameter keeps UTF-8 bytes of 0x80 and up from comparing as negative, and so as
// below 0x20.
bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The text before the first c, and the text after it (empty when there is no c).
std::pair<std::string_view, std::string_view> SplitAt(std::string_view text, char c) {
  const std::size_t at = text.find(c);
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

bool IsIpLiteral(const std::string& host) {
  unsigned char address[16];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The folder of a URL path: up to its last '/', or "/" when that is the first character.
std::string DefaultPath(const std::string& path) {
  const std::size_t last = path.rfind('/');
  // "/shop/cart" gives "/shop", while "/shop" gives "/".
  return last == 0 || last == std::string::npos ? "/" : path.substr(0, last);
}

// curl names an IPv6 host without its brackets.
std::string JarHost(const std::string& host) {
  return host.size() > 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2) : host;
}

}  // namespace

int ClientCookie::Parse(const std::wstring& url, const std::wstring& name, const std::wstring& data,
                        std::int64_t now) {
  *this = ClientCookie();
  now_ = now;
  std::string path;
  if (const int code = UrlHostAndPath(url, host_, path)) return code;
  // The brackets must go before the attributes are read: inet_pton in IsIpLiteral does not accept
  // them either.
  host_ = JarHost(host_);
  domain_ = host_;
  path_ = DefaultPath(path);
  const std::string text = ToUtf8(data);
  // JarLine separates its fields with tabs, so a tab in the text would shift them. The name is
  // checked apart from this, by IsToken in TakePair.
  if (HasControl(text)) return HTTP_FAIL_PARAMETER;
  auto [pair, attributes] = SplitAt(text, ';');
  if (!TakePair(ToUtf8(name), pair)) return HTTP_FAIL_PARAMETER;
  // An empty attribute does not end the loop: "a=1;;Secure" yields "", which matches no known key
  // and is accepted, then "Secure".
  while (!attributes.empty()) {
    const auto [attribute, rest] = SplitAt(attributes, ';');
    if (!TakeAttribute(attribute)) return HTTP_FAIL_PARAMETER;
    attributes = rest;
  }
  return 0;
}

std::string ClientCookie::JarLine() const {
  std::string line = httpOnly_ ? "#HttpOnly_" : "";
  line += tailMatch_ ? "." + domain_ : domain_;
  const std::string fields[] = {tailMatch_ ? "TRUE" : "FALSE", path_, secure_ ? "TRUE" : "FALSE",
                                std::to_string(expires_), name_, value_};
  for (const std::string& field : fields) line += "\t" + field;
  return line;
}

// With a name the pair is the value; without one it is "name=value".
bool ClientCookie::TakePair(std::string_view name, std::string_view pair) {
  if (name.empty()) {
    // Only the first '=' separates, so "a=b=c" gives the name "a" and the value "b=c".
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) return false;
    name = pair.substr(0, equals);
    pair.remove_prefix(equals + 1);
  }
  name_ = Trim(name);
  value_ = Trim(pair);
  return HeaderList::IsToken(name_);
}

bool ClientCookie::TakeAttribute(std::string_view attribute) {
  using Take = bool (ClientCookie::*)(std::string_view);
  // A handler returns false to refuse the whole cookie; of these only TakeDomain ever does.
  static constexpr std::pair<std::string_view, Take> kAttributes[] = {
      {"expires", &ClientCookie::TakeExpires}, {"max-age", &ClientCookie::TakeMaxAge},
      {"domain", &ClientCookie::TakeDomain},   {"path", &ClientCookie::TakePath},
      {"secure", &ClientCookie::TakeSecure},   {"httponly", &ClientCookie::TakeHttpOnly},
  };
  const auto [key, value] = SplitAt(attribute, '=');
  for (const auto& [known, take] : kAttributes) {
    if (EqualsNoCase(Trim(key), known)) return (this->*take)(Trim(value));
  }
  return true;
}

bool ClientCookie::TakeExpires(std::string_view value) {
  const time_t at = curl_getdate(std::string(value).c_str(), nullptr);
  // curl_getdate answers -1 for a date it cannot read. The flag makes Max-Age win when Expires
  // comes after it; in the other order TakeMaxAge simply overwrites expires_.
  if (at != -1 && !maxAgeSet_) expires_ = at > 0 ? at : kLongPast;
  return true;
}

bool ClientCookie::TakeMaxAge(std::string_view value) {
  std::int64_t seconds = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, seconds);
  // The number must fill the whole value: "60s" is ignored, and so is an age too large for 64
  // bits.
  if (value.empty() || error != std::errc() || stop != end) return true;
  maxAgeSet_ = true;
  if (seconds <= 0) {
    expires_ = kLongPast;
  } else {
    // Comparing with the room left avoids overflow in the sum: at now_ = 1000, an age of 60 gives
    // 1060, and one above kLatest - 1000 gives kLatest.
    expires_ = seconds > kLatest - now_ ? kLatest : now_ + seconds;
  }
  return true;
}

bool ClientCookie::TakeDomain(std::string_view value) {
  std::string domain = ToLowerAscii(value);
  if (domain.starts_with('.')) domain.erase(0, 1);
  if (domain.empty()) return true;
  const bool ip = IsIpLiteral(host_);
  if (domain == host_) {
    // Naming the host itself still widens the cookie to its subdomains, except for an IP address,
    // which has none.
    tailMatch_ = !ip;
    return true;
  }
  // The added dot makes the match start at a label: for host "a.b.c", "b.c" is accepted, but for
  // host "ab.c" it is not. "c" alone fails for lack of a dot.
  const bool inside = host_.ends_with("." + domain) && domain.find('.') != std::string::npos;
  if (ip || !inside) return false;
  domain_ = std::move(domain);
  tailMatch_ = true;
  return true;
}

bool ClientCookie::TakePath(std::string_view value) {
  if (value.starts_with('/')) path_ = value;
  return true;
}

bool ClientCookie::TakeSecure(std::string_view) {
  secure_ = true;
  return true;
}

bool ClientCookie::TakeHttpOnly(std::string_view) {
  httpOnly_ = true;
  return true;
}

}  // namespace plat::http
