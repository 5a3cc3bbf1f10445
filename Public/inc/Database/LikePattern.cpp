/*
 * Escapes text for LIKE, so that 50%_a becomes 50\%\_a and matches only itself.
 */
#include "Database/LikePattern.h"

namespace likepattern {

std::wstring Escaped(const std::wstring& text) {
  std::wstring pattern;
  pattern.reserve(text.size());
  for (wchar_t ch : text) {
    if (ch == L'%' || ch == L'_' || ch == L'\\') pattern += L'\\';
    pattern += ch;
  }
  return pattern;
}

}  // namespace likepattern
