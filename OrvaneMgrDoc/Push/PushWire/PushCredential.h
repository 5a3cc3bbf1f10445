#pragma once

#include <string>

// The credential both push clients authenticate with: Base64 (standard alphabet, "="
// padding) of the UTF-8 text "pc:" + user + "@" + domain + ":" + token. It holds the
// user's token: it is sent only over TLS (or plain transport where the setting allows it)
// and never logged.
std::wstring BuildCredential(const std::wstring& user, const std::wstring& domain, const std::wstring& token);
