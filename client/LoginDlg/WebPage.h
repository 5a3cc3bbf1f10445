#pragma once

#include <string>

// Web pages the log-in dialog and its prompts open in the user's browser.
namespace loginpages {

// "http://" or "https://" (letter case ignored) and no blanks or control characters.
bool IsWebAddress(const std::wstring& url);
// Opens the address with xdg-open (no shell); false, with a log line, when it is no web
// address or could not be started.
bool OpenWebPage(const std::wstring& url);

}  // namespace loginpages
