#include "webplug/WebUrl.h"

#include <strings.h>

#include "plat/Text.h"

namespace weburl {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool IsUtf8(const std::string& text) { return plat::ToUtf8(plat::FromUtf8(text)) == text; }

}  // namespace

bool IsWebUrl(const std::string& text) {
  return text.size() >= sizeof kScheme - 1 && ::strncasecmp(text.c_str(), kScheme, sizeof kScheme - 1) == 0;
}

std::optional<Request> Parse(const std::string& url) {
  if (!IsWebUrl(url)) return std::nullopt;
  std::string query = url.substr(sizeof kScheme - 1);
  const std::size_t mark = query.find('?');
  query = mark == std::string::npos ? query.substr(query.find_first_not_of('/') == std::string::npos
                                                        ? query.size()
                                                        : query.find_first_not_of('/'))
                                    : query.substr(mark + 1);
  Request request;
  bool hasCommand = false;
  for (std::size_t start = 0; start < query.size();) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    start = end + 1;
    const std::size_t eq = pair.find('=');
    const std::string name = pair.substr(0, eq);
    const std::optional<std::string> value = Unescape(eq == std::string::npos ? "" : pair.substr(eq + 1));
    if (!value || !IsUtf8(*value)) return std::nullopt;
    if (name == "login") request.login = plat::FromUtf8(*value);
    if (name == "command") {
      request.command = plat::FromUtf8(*value);
      hasCommand = true;
    }
  }
  if (!hasCommand && request.login) request.command = *request.login;
  return request;
}

}  // namespace weburl
