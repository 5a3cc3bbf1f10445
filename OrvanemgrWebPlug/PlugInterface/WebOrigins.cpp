/*
 * Reads the configured web origins and decides whether a page's origin matches one of them.
 * Configured returns trimmed, lower-cased entries; Allowed lower-cases only the origin, so the
 * entries passed to it must already be lower case. Nothing is cached, and an empty list admits no
 * origin.
 */
#include "PlugInterface/WebOrigins.h"

#include <algorithm>
#include <cwctype>

#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace weborigins {

namespace {

constexpr plat::DWORD kMaxSetting = 4096;

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
  return text;
}

std::wstring Trim(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool EntryMatches(const std::wstring& origin, const std::wstring& entry) {
  const std::size_t scheme = entry.find(L"://");
  if (scheme == std::wstring::npos) return false;
  if (entry.compare(scheme + 3, 2, L"*.") != 0) return origin == entry;
  const std::wstring prefix = entry.substr(0, scheme + 3);
  const std::wstring suffix = entry.substr(scheme + 4);  // ".name[:port]"
  if (origin.compare(0, prefix.size(), prefix) != 0 || !EndsWith(origin, suffix)) return false;
  const std::wstring label = origin.substr(prefix.size(), origin.size() - prefix.size() - suffix.size());
  return !label.empty() && std::all_of(label.begin(), label.end(), [](wchar_t c) {
    return std::iswalnum(c) || c == L'-' || c == L'.';
  });
}

}  // namespace

std::vector<std::wstring> Configured() {
  const std::wstring file = plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), "sdkconfig.ini"));
  std::wstring buf(kMaxSetting, L'\0');
  const plat::DWORD n =
      plat::GetPrivateProfileStringW(L"SDK", L"WebPlugOrigins", L"", buf.data(), kMaxSetting, file.c_str());
  buf.resize(n);
  std::vector<std::wstring> entries;
  // The bound includes buf.size() so that text after the last comma is read; an empty setting
  // makes one pass and adds nothing.
  for (std::size_t start = 0; start <= buf.size();) {
    std::size_t comma = buf.find(L',', start);
    if (comma == std::wstring::npos) comma = buf.size();
    const std::wstring entry = Trim(buf.substr(start, comma - start));
    if (!entry.empty()) entries.push_back(Lower(entry));
    start = comma + 1;
  }
  return entries;
}

bool Allowed(const std::wstring& origin, const std::vector<std::wstring>& entries) {
  const std::wstring lower = Lower(origin);
  if (lower.find_first_of(L"/?#@", lower.find(L"://") == std::wstring::npos ? 0 : lower.find(L"://") + 3) !=
      std::wstring::npos)
    return false;
  return std::any_of(entries.begin(), entries.end(), [&](const std::wstring& e) { return EntryMatches(lower, e); });
}

}  // namespace weborigins
