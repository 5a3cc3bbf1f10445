#pragma once

#include <string>

// Addresses and query texts of the portal client's requests.

// The address with "https://" in front when it names no scheme; an address that names one
// keeps it (a setting that says "http://" selects plain HTTP on purpose).
std::wstring SecureBase(const std::wstring& address);
// The same with "http://" for requests that carry no secret.
std::wstring PlainBase(const std::wstring& address);
// The host part of an address: what follows its first "//" (the whole text without one),
// up to the first '/'.
std::wstring HostOf(const std::wstring& address);

// name (such as "&mobileno=") followed by value percent-encoded once: the UTF-8 bytes,
// every byte but an ASCII letter or digit as %XX.
std::wstring QueryPair(const wchar_t* name, const std::wstring& value);
