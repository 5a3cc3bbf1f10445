#pragma once

#include <string>

namespace plat::detail {

// An http or https address (scheme in any case) with no byte below 0x21, no DEL and no NUL.
bool IsBrowserAddress(const std::string& url);

// The page that sends the browser on to url at once: location.replace (the page leaves no
// entry in the history), and a refresh for a browser that runs no scripts. url appears only
// inside attribute values, escaped for them.
std::string HandOverPage(const std::string& url);

}  // namespace plat::detail
