#pragma once

#include <optional>
#include <string>

// An "orvanemgr:" address as a page hands it to the desktop:
//   orvanemgr:?login=TEXT&command=TEXT      ("orvanemgr://…?…" as well)
// TEXT is percent-encoded UTF-8 ('+' stays '+'). Without login the address asks for
// nothing; without command the log-in text is the command too.
namespace weburl {

inline constexpr char kScheme[] = "orvanemgr:";

struct Request {
  std::optional<std::wstring> login;
  std::wstring command;
};

bool IsWebUrl(const std::string& text);
// Nothing for an address of another scheme, a bad escape or text that is no UTF-8.
std::optional<Request> Parse(const std::string& url);

}  // namespace weburl
