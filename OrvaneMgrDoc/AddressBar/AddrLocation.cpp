/*
 * Sorts locations by their first character alone and extracts the text the address bar shows for
 * the special ones.
 */
#include "AddressBar/AddrLocation.h"

namespace addrloc {

bool IsSearchPage(const std::wstring& location) { return !location.empty() && location.front() == L'"'; }

bool IsCategoryPage(const std::wstring& location) { return !location.empty() && location.front() == L'*'; }

bool IsSpecial(const std::wstring& location) { return IsSearchPage(location) || IsCategoryPage(location); }

std::wstring CategoryName(const std::wstring& location) {
  if (!IsCategoryPage(location)) return {};
  const std::size_t last = location.rfind(L'*');
  // "*abc*" has last = 4 and gives "abc"; with no second asterisk last is 0 and the name is empty.
  return last > 0 ? location.substr(1, last - 1) : std::wstring();
}

std::wstring SpecialText(const std::wstring& location) {
  return IsCategoryPage(location) ? CategoryName(location) : location;
}

}  // namespace addrloc
