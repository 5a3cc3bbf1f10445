#pragma once

#include <string>

namespace texttest {

// What a decoder puts in place of a sequence it cannot read.
inline constexpr wchar_t kBad = 0xFFFD;

// The sign of a comparison: -1, 0 or 1.
inline int Sign(int v) { return (v > 0) - (v < 0); }

// Every scalar value of every plane, surrogates excluded.
inline std::wstring AllScalars() {
  std::wstring all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF) all += static_cast<wchar_t>(c);
  }
  return all;
}

}  // namespace texttest
