/*
 * Converts and compares contact texts without any shared state. Malformed input does not raise an
 * error: the conversions keep what they can read. Comparisons are exact, so a caller that wants to
 * ignore case lowers the search text before matching it against a spelling.
 */
#include "Contacts/ContactText.h"

#include <cwctype>

#include "plat/Text.h"

namespace contacts {

namespace {

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

std::wstring TrimBlanks(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

}  // namespace

std::wstring LowerAscii(const std::wstring& text) {
  std::wstring lower = text;
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lower;
}

// Shortens the prefix from its end until it starts some syllable, then goes on behind that place
// with what is left. For "zhs" and " zhang san", "zhs" fails, "zh" fits, and the remaining "s"
// fits "san". A choice is not taken back later. A blank search matches every spelling.
bool MatchPinyin(const std::wstring& spelled, std::wstring search) {
  search = TrimBlanks(search);
  std::wstring rest = spelled;
  if (rest.size() < search.size()) return false;
  std::wstring prefix = search;
  while (!search.empty() && !rest.empty()) {
    const std::size_t at = rest.find(L' ' + prefix);
    if (at == std::wstring::npos) {
      prefix.pop_back();
      if (prefix.empty()) break;
      continue;
    }
    search.erase(0, prefix.size());
    rest = rest.substr(at + 1 + prefix.size());
    prefix = search;
  }
  return search.empty();
}

// The escapes name UTF-16 units, as the service writes a character beyond U+FFFF as the two
// escapes of its surrogate pair: the units are gathered and decoded together.
std::wstring DecodeUnicodeEscapes(const std::wstring& text) {
  std::u16string units;
  units.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const bool escape = text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'u' && text.size() - i > 5;
    if (!escape) {
      units += plat::ToUtf16(text.substr(i++, 1));
      continue;
    }
    std::size_t j = i + 2;
    unsigned value = 0;
    while (j < i + 6 && HexDigit(text[j]) >= 0) value = value * 16 + static_cast<unsigned>(HexDigit(text[j++]));
    // Without a digit, the two characters are put back as text and reading goes on behind them.
    if (j == i + 2) {
      units += u"\\u";
    } else {
      units += static_cast<char16_t>(value);
    }
    i = j;
  }
  return plat::FromUtf16(units);
}

long long DecimalValue(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    // Stops while another digit still fits: the largest value let through, 899999999999999999,
    // becomes at most 8999999999999999999, which is below the 64-bit limit. The digits left over
    // are ignored.
    if (value > (static_cast<long long>(9e18) - 9) / 10) break;
    value = value * 10 + (text[i] - L'0');
  }
  return negative ? -value : value;
}

}  // namespace contacts
