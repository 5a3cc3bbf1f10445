#pragma once

#include <string>
#include <string_view>

// Paths of the calendar server.
namespace davpath {

// The text as one path segment: every UTF-8 octet but the unreserved characters
// (A-Z a-z 0-9 - . _ ~) as %XX.
std::wstring EncodeSegment(std::wstring_view text);

// True when text can name an event resource: no "/", CR or LF.
bool IsResourceName(std::wstring_view text);

// The uid an href names: the text between its last "/" and the first ".ics" after it,
// percent-decoded (UTF-8); empty when the href names no ".ics" resource.
std::wstring UidFromHref(std::wstring_view href);

}  // namespace davpath
