/*
 * Recognises the program's own address scheme and splits such an address into log-in and command
 * texts. Parse strips the scheme, finds the query, then decodes one name=value pair at a time; a
 * single bad value rejects the whole address.
 */
#include "webplug/WebUrl.h"

#include <strings.h>

#include "plat/PercentDecode.h"
#include "plat/Text.h"

namespace weburl {

namespace {

// Malformed bytes do not survive the round trip through wide text unchanged.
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
    // After the last pair this is size + 1, which ends the loop.
    start = end + 1;
    const std::size_t eq = pair.find('=');
    const std::string name = pair.substr(0, eq);
    const std::optional<std::string> value = plat::PercentDecode(eq == std::string::npos ? "" : pair.substr(eq + 1));
    if (!value || !IsUtf8(*value)) return std::nullopt;
    // A repeated name overwrites the earlier value.
    if (name == "login") request.login = plat::FromUtf8(*value);
    if (name == "command") {
      request.command = plat::FromUtf8(*value);
      hasCommand = true;
    }
  }
  // hasCommand keeps an explicit empty command from being replaced.
  if (!hasCommand && request.login) request.command = *request.login;
  return request;
}

}  // namespace weburl
