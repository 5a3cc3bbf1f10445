#pragma once

#include <string>
#include <string_view>
#include <vector>

// Header texts of the WinInet engine.

// The request's header text (lines "Name: value" ended by CR LF) as curl header lines. A
// later line of the same name (any case) replaces an earlier one; an empty value still goes
// out ("Name;"); lines without a name, without a colon, or holding a lone CR, LF or NUL are
// dropped. Headers curl would add of its own accord and WinInet does not (Accept,
// Content-Type, Expect) are removed unless the text names them, and "Pragma: no-cache" is
// added unless it names a Pragma.
std::vector<std::string> RequestHeaderLines(const std::wstring& text);

// A header name or a method: one or more token characters of HTTP.
bool IsHttpToken(std::string_view text);
