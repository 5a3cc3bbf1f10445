#pragma once

#include <string>
#include <string_view>

// The text with the value of every "Authorization", "x-SKey", "Cookie" and "X-WSSE" header
// (name in any case, then optional blanks and ':') replaced by asterisks up to the end of
// its line, and the value of every secret query parameter of a URL (a password digest,
// token, ticket, credential, one-time code, cookie or signature, after '?' or '&') replaced
// by asterisks up to the next '&', blank, quote or bracket.
std::string MaskCredentials(std::string_view text);
// The same, appended to out.
void AppendMasked(std::string& out, std::string_view text);
