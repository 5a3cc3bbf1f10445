#pragma once

#include <string>

// The Base64 text (RFC 4648, "=" padding, no line break) of a Basic credential such as
// "pc:" + user + ":" + token, taken as its UTF-8 bytes: ASCII text gives the classic form,
// and any other character its UTF-8 encoding.
std::wstring BasicCredential(const std::wstring& text);
