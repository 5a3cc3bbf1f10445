#pragma once

#include <string>

// The address bar's locations: a catalogue folder id, a search page (a text that begins
// with a double quote, shown whole) or a category page (the category's name between the
// first and the last asterisk). The last two are special locations.
namespace addrloc {

bool IsSearchPage(const std::wstring& location);
bool IsCategoryPage(const std::wstring& location);
bool IsSpecial(const std::wstring& location);
// The category's name without the asterisks; empty for other locations.
std::wstring CategoryName(const std::wstring& location);
// What the bar shows for a special location: a search page whole, a category's name.
std::wstring SpecialText(const std::wstring& location);

}  // namespace addrloc
