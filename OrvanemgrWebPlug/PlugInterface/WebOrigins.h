#pragma once

#include <string>
#include <vector>

// The web origins whose pages may hand commands to the client: the comma-separated
// setting "WebPlugOrigins" of section "SDK" in the program folder's "sdkconfig.ini". An
// entry is "scheme://host[:port]"; a host "*.name" stands for every host below name (not
// name itself).
namespace weborigins {

std::vector<std::wstring> Configured();
// origin is "scheme://host[:port]" as a browser reports it; letter case is ignored.
bool Allowed(const std::wstring& origin, const std::vector<std::wstring>& entries);

}  // namespace weborigins
