/*
 * Translates between indexes of wide text and UTF-16 positions, and cuts text to a unit limit
 * without splitting a pair. The wide functions add up UnitsOf from the start, so each call takes
 * time in proportion to the text it passes.
 */
#include "plat/Utf16Units.h"

#include <algorithm>
#include <utility>

#include "CodePoint.h"

namespace plat {

namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Units of one wide character as ToUtf16 writes it: a non-scalar becomes one U+FFFD.
std::size_t UnitsOf(wchar_t w) {
  const auto c = static_cast<char32_t>(w);
  return detail::IsScalar(c) && c >= 0x10000 ? 2 : 1;
}

bool PairAt(std::u16string_view text, std::size_t i) {
  return IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]);
}

}  // namespace

std::size_t Utf16Position(std::wstring_view text, std::size_t index) {
  std::size_t units = 0;
  for (wchar_t w : text.substr(0, std::min(index, text.size()))) units += UnitsOf(w);
  return units;
}

// The first character that ends beyond position is the answer. For a, an emoji and b the ends are
// 1, 3 and 4, so positions 1 and 2 both give index 1.
std::size_t WideIndex(std::wstring_view text, std::size_t position) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    units += UnitsOf(text[i]);
    if (units > position) return i;
  }
  return text.size();
}

// The character holding the unit at `units` is the first that does not fit, so its index is the
// length to keep.
std::wstring_view CutToUtf16Units(std::wstring_view text, std::size_t units) {
  return text.substr(0, WideIndex(text, units));
}

std::size_t FitUtf16Units(std::u16string_view text, std::size_t units) {
  if (units >= text.size()) return text.size();
  return units > 0 && PairAt(text, units - 1) ? units - 1 : units;
}

std::size_t DropUnpairedSurrogates(std::u16string& text, std::size_t* position) {
  std::u16string kept;
  kept.reserve(text.size());
  std::size_t caret = position ? std::min(*position, text.size()) : 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (PairAt(text, i)) {
      kept += text.substr(i++, 2);
    } else if (IsHigh(text[i]) || IsLow(text[i])) {
      // i and *position both count in the old text, so *position stays untouched until the loop
      // ends.
      if (position && i < *position) --caret;
    } else {
      kept += text[i];
    }
  }
  const std::size_t removed = text.size() - kept.size();
  text = std::move(kept);
  if (position) *position = caret;
  return removed;
}

}  // namespace plat
