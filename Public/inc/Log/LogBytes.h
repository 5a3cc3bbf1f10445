#pragma once

#include <cstdint>
#include <string>

namespace mgrlog {

// Each byte b becomes (b << 4 | b >> 4) within 8 bits: 0x4A becomes 0xA4. Its own inverse.
void SwapNibbles(std::string& bytes);

// The leading decimal number of a text: blanks, a sign, digits; 0 when there is none.
// Saturates instead of wrapping.
std::int64_t DecimalValue(const std::wstring& text);

}  // namespace mgrlog
