#pragma once

#include <string>

// The JSON texts the player windows hand their movie. Every value is escaped for JSON in
// full: the quote, the backslash and every control character below U+0020 (as \b, \f, \n,
// \r, \t or \u00XX), and U+2028 and U+2029, which some readers take for line ends; the
// result is UTF-8.
std::string JsonString(const std::wstring& value);

// The address list and default key of a video: an object per non-empty address, in the
// order standard ("s"), low ("l"), high ("h"), joined by commas; the default key is "s"
// when there is a standard address, else "l".
struct VideoAddresses {
  std::wstring standardUrl;
  std::wstring lowUrl;
  std::wstring highUrl;
};
// {"url":[...],"default":"s","contentid":"..."}
std::string ContentRequest(const VideoAddresses& urls, const std::wstring& contentId);
// {"id":"...","title":"...","url":"..."}
std::string SongRequest(const std::wstring& id, const std::wstring& title, const std::wstring& url);
