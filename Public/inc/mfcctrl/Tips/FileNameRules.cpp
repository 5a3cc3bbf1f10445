/*
 * Holds the character sets and checks for new item names, as plain functions without state; a name
 * is trimmed first and then checked.
 */
#include "mfcctrl/Tips/FileNameRules.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kForbidden = L"\"*/:<>?\\|";
constexpr std::wstring_view kSpaces = L" \t\r\n\v\f\u3000";

}  // namespace

bool IsForbiddenNameChar(wchar_t ch) { return kForbidden.find(ch) != std::wstring_view::npos; }

std::size_t CountForbiddenNameChars(std::wstring_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsForbiddenNameChar));
}

std::wstring TrimNameText(std::wstring_view text) {
  const std::size_t first = text.find_first_not_of(kSpaces);
  if (first == std::wstring_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kSpaces);
  // For " a b " first is 1 and last is 3, so three characters remain and the inner space is kept.
  return std::wstring(text.substr(first, last - first + 1));
}

// Reports the first rule broken. It does not trim, so a name of one space would pass.
int CheckNewName(std::wstring_view name) {
  if (name.empty()) return kNewNameEmpty;
  if (name == L"." || name == L"..") return kNewNameDots;
  if (CountForbiddenNameChars(name) != 0) return kNewNameForbidden;
  return kNewNameOk;
}
