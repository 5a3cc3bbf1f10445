/*
 * Prepares text for the cache statements: a plain replace-all, the escaping of a LIKE keyword
 * built on it, and the shortening of ids to their stored form.
 */
#include "Cache/Db/CacheDbText.h"

#include <array>

namespace {

constexpr std::size_t kMaxStoredIdChars = 42;

}  // namespace

std::wstring ReplaceAll(std::wstring text, const std::wstring& what, const std::wstring& with) {
  if (what.empty()) return text;
  for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

std::wstring EscapeLikePattern(const std::wstring& keyword) {
  // The slash goes first because the later passes insert slashes that must not be doubled: "a_b/c"
  // becomes "a_b//c", then "a/_b//c".
  static const std::array<const wchar_t*, 8> kSpecial = {L"/", L"[", L"]", L"%", L"&", L"_", L"(", L")"};
  std::wstring escaped = keyword;
  for (const wchar_t* special : kSpecial) escaped = ReplaceAll(std::move(escaped), special, std::wstring(L"/") + special);
  return escaped;
}

bool NormalizeCatalogId(std::wstring& id) {
  if (id.size() <= kMaxStoredIdChars) return true;
  std::size_t separator = id.rfind(L'/');
  if (separator == std::wstring::npos) separator = id.rfind(L'\\');
  if (separator == std::wstring::npos) return false;
  // A 50-character id whose last separator is at index 20 keeps the 29 characters after it.
  id = id.substr(separator + 1, kMaxStoredIdChars);
  return true;
}
