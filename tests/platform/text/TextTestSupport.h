#pragma once

#include <string>

namespace texttest {

// Every scalar value of every plane, surrogates excluded.
inline std::wstring AllScalars() {
  std::wstring all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF) all += static_cast<wchar_t>(c);
  }
  return all;
}

}  // namespace texttest
