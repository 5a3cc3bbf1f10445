/*
 * Holds the text rules that turn a mapping entry into a write target and pick the scheme for an
 * address. Trimming and bracket parsing work on views into the caller's text; ParseConfigPlace
 * copies the parts into strings only after every check has passed.
 */
#include "server/src/config/ServerConfigMap.h"

#include <string_view>

namespace {

constexpr wchar_t kBlanks[] = L" \t\r\n";

std::wstring_view TrimLeft(std::wstring_view text) {
  std::size_t start = text.find_first_not_of(kBlanks);
  return start == std::wstring_view::npos ? std::wstring_view() : text.substr(start);
}

std::wstring_view Trim(std::wstring_view text) {
  text = TrimLeft(text);
  // For an empty text the search gives npos, and npos + 1 wraps to 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

// The text inside a leading "[...]" and what follows it.
std::optional<std::pair<std::wstring_view, std::wstring_view>> Bracketed(std::wstring_view text) {
  std::size_t close = text.find(L']');
  if (text.empty() || text[0] != L'[' || close == std::wstring_view::npos) return std::nullopt;
  // The inner text may be empty: "[] [Net] port" yields an empty file, which ParseConfigPlace
  // accepts, unlike an empty section.
  return std::pair{text.substr(1, close - 1), text.substr(close + 1)};
}

}  // namespace

std::optional<ConfigPlace> ParseConfigPlace(const std::wstring& mapping) {
  auto file = Bracketed(Trim(mapping));
  if (!file) return std::nullopt;
  auto section = Bracketed(TrimLeft(file->second));
  if (!section) return std::nullopt;
  std::wstring_view key = Trim(section->second);
  if (section->first.empty() || key.empty()) return std::nullopt;
  return ConfigPlace{std::wstring(file->first), std::wstring(section->first), std::wstring(key)};
}

std::wstring CutAtSeparator(const std::wstring& value, const std::wstring& separator) {
  if (separator.empty()) return value;
  return value.substr(0, value.find(separator));
}

std::wstring SchemeFor(const std::wstring& address, const std::wstring& httpPorts,
                       const std::wstring& httpsPorts) {
  std::wstring_view trimmed = Trim(address);
  if (trimmed.starts_with(L"http://") || trimmed.starts_with(L"https://")) return {};
  std::size_t colon = trimmed.find(L':');
  if (colon == std::wstring_view::npos) return L"http://";
  std::wstring_view port = TrimLeft(trimmed.substr(colon + 1));
  if (httpPorts.find(port) != std::wstring::npos) return L"http://";
  return httpsPorts.find(port) != std::wstring::npos ? L"https://" : L"http://";
}
