/*
 * Builds the JSON requests by joining text, with each value passing through JsonString. Escaping
 * is done on the wide text, before the conversion to UTF-8, so U+2028 and U+2029 can be tested as
 * single characters.
 */
#include "PlayerMovie/MovieJson.h"

#include <cstdio>

#include "plat/Text.h"

namespace {

std::wstring EscapeWide(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size() + 2);
  for (const wchar_t c : value) {
    switch (c) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\b': out += L"\\b"; break;
      case L'\f': out += L"\\f"; break;
      case L'\n': out += L"\\n"; break;
      case L'\r': out += L"\\r"; break;
      case L'\t': out += L"\\t"; break;
      default:
        if (c < 0x20 || c == 0x2028 || c == 0x2029) {
          wchar_t code[8];
          std::swprintf(code, 8, L"\\u%04x", static_cast<unsigned>(c));
          out += code;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Only the value is escaped, so key must be plain text that needs no escaping.
std::string Pair(const char* key, const std::wstring& value) {
  return std::string("\"") + key + "\":" + JsonString(value);
}

}  // namespace

std::string JsonString(const std::wstring& value) { return "\"" + plat::ToUtf8(EscapeWide(value)) + "\""; }

std::string ContentRequest(const VideoAddresses& urls, const std::wstring& contentId) {
  std::string list;
  const std::pair<const char*, const std::wstring*> entries[] = {
      {"s", &urls.standardUrl}, {"l", &urls.lowUrl}, {"h", &urls.highUrl}};
  for (const auto& [key, url] : entries) {
    if (url->empty()) continue;
    if (!list.empty()) list += ",";
    list += "{" + Pair(key, *url) + "}";
  }
  // "l" is chosen even when there is no low address. With only a high one the list holds just "h",
  // and CMovieWindow's ChooseAddress falls back to that first entry.
  const char* defaultKey = urls.standardUrl.empty() ? "l" : "s";
  return "{\"url\":[" + list + "],\"default\":\"" + defaultKey + "\"," + Pair("contentid", contentId) + "}";
}

std::string SongRequest(const std::wstring& id, const std::wstring& title, const std::wstring& url) {
  return "{" + Pair("id", id) + "," + Pair("title", title) + "," + Pair("url", url) + "}";
}
