#pragma once

#include <string>

// The decrypted log-in reply as a log record may show it: the text of every element that
// carries a credential ("token", "imspwd", "svnpwd", "accessToken", "tmpTicket",
// "extSecInfo", "retsecinf") replaced by asterisks, wherever it stands.
std::wstring MaskLoginReply(std::wstring text);
