#pragma once

#include <string>
#include <string_view>

// iCalendar (RFC 5545) content lines as the calendar writer makes them.
namespace ical {

// A TEXT value: backslash, semicolon and comma escaped with a backslash; each line break
// (CR LF, LF or a lone CR) becomes backslash n.
std::wstring EscapeText(std::wstring_view text);

// True when text holds no CR and no LF, so that it fits on one content line.
bool IsSingleLine(std::wstring_view text);

// name + value as one content line ending in CR LF, folded so that no line passes 75
// octets of UTF-8 before its CR LF: a fold is CR LF and one blank, and never falls inside
// a character's UTF-8 sequence.
std::wstring ContentLine(std::wstring_view name, std::wstring_view value);

}  // namespace ical
