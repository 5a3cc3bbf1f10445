#pragma once

#include <string>

#include "Untils/WebAddress.h"

// Web pages the log-in dialog and its prompts open in the user's browser.
namespace loginpages {

using Untils::IsWebAddress;
// Opens the address with xdg-open (no shell); false, with a log line, when it is no web
// address or could not be started.
bool OpenWebPage(const std::wstring& url);

}  // namespace loginpages
