#include <cstddef>

#include "CodePoint.h"
#include "plat/Text.h"

namespace plat {

namespace {

constexpr bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int Sign(std::size_t x, std::size_t y) { return static_cast<int>(x > y) - static_cast<int>(x < y); }

// The digit run that starts at text[i]; i moves past it.
std::wstring_view TakeDigits(std::wstring_view text, std::size_t& i) {
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return text.substr(start, i - start);
}

std::wstring_view WithoutLeadingZeros(std::wstring_view digits) {
  const std::size_t first = digits.find_first_not_of(L'0');
  return first == std::wstring_view::npos ? std::wstring_view{} : digits.substr(first);
}

// Compares two digit runs by value without converting them, so no length overflows.
int CompareValues(std::wstring_view x, std::wstring_view y) {
  x = WithoutLeadingZeros(x);
  y = WithoutLeadingZeros(y);
  if (x.size() != y.size()) return Sign(x.size(), y.size());
  const int c = x.compare(y);
  return (c > 0) - (c < 0);
}

}  // namespace

int CompareLogical(std::wstring_view a, std::wstring_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  int tie = 0;  // decided by the first pair of equal values written with different lengths
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::wstring_view x = TakeDigits(a, i);
      const std::wstring_view y = TakeDigits(b, j);
      if (const int c = CompareValues(x, y); c != 0) return c;
      if (tie == 0) tie = Sign(x.size(), y.size());
      continue;
    }
    const char32_t x = detail::FoldCase(static_cast<char32_t>(a[i++]));
    const char32_t y = detail::FoldCase(static_cast<char32_t>(b[j++]));
    if (x != y) return x < y ? -1 : 1;
  }
  const int rest = Sign(a.size() - i, b.size() - j);
  return rest != 0 ? rest : tie;
}

}  // namespace plat
