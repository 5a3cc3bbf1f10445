#pragma once

#include <optional>
#include <string>

// The rules of section "ServerConfigMatchConfig", which maps a server item to the place
// where its value is written.

struct ConfigPlace {
  std::wstring file;  // empty: sdkconfig.ini itself
  std::wstring section;
  std::wstring key;
};

// "[file] [section] key", blanks allowed around each part. Null for an empty text, a missing
// bracket, or an empty section or key.
std::optional<ConfigPlace> ParseConfigPlace(const std::wstring& mapping);

// The value up to the first separator; the whole value when the separator is empty or absent.
std::wstring CutAtSeparator(const std::wstring& value, const std::wstring& separator);

// The scheme an address lacks: empty when it starts with "http://" or "https://" (exact
// case); otherwise, for the text after its first ':', "http://" when httpPorts contains it,
// else "https://" when httpsPorts does, else "http://". No ':' gives "http://". The port
// tests are plain substring tests.
std::wstring SchemeFor(const std::wstring& address, const std::wstring& httpPorts,
                       const std::wstring& httpsPorts);
