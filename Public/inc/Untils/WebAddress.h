#pragma once

#include <string>

namespace Untils {

// Whether the address starts with "http://" or "https://" (letter case ignored) and holds no
// blanks or control characters: the only addresses the client hands to the browser.
bool IsWebAddress(const std::wstring& url);

// Whether the name a web page gives a download's entry is one name the file manager takes:
// neither "." nor "..", and holding no "/", "\\" or ":". The file manager drops any other
// entry, so the page is told 20003 for it before anything is asked or fetched.
bool IsOneWebName(const std::wstring& name);

}  // namespace Untils
