#pragma once

#include <string>

#include "Untils/WebAddress.h"

// Web pages the main program opens in the user's browser: those of the log-in dialog and
// its prompts, and the push pop-up's.
namespace loginpages {

using Untils::IsWebAddress;
// Hands the address to the browser through the process's private hand-over page
// (plat::OpenInBrowser), never on a command line: it may hold the token or a log-in
// ticket. False, with a log line, when it is no web address or could not be handed over.
bool OpenWebPage(const std::wstring& url);

}  // namespace loginpages
