#pragma once

#include <string>

// Texts of the service's web addresses.
namespace urltext {

// The UTF-8 bytes of text with everything but A-Z, a-z, 0-9 and "-._~" as %XX (upper case).
std::wstring PercentEncode(const std::wstring& text);

// The configured address with its first "%s" replaced by first and the next one by second,
// as plain text: no other character of the address or the values has a meaning.
std::wstring FillPlaces(const std::wstring& address, const std::wstring& first, const std::wstring& second);

// The host (with its port) of an address: after "://" up to '/', '?' or '#'; empty without
// "://".
std::wstring HostOf(const std::wstring& address);

}  // namespace urltext
