#pragma once

#include <string>

namespace Untils {

// Whether the address starts with "http://" or "https://" (letter case ignored) and holds no
// blanks or control characters: the only addresses the client hands to the browser.
bool IsWebAddress(const std::wstring& url);

}  // namespace Untils
