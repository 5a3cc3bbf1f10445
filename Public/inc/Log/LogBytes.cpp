/*
 * Byte and number helpers for the log: one disguises text in place, the other parses a leading
 * decimal number without overflow.
 */
#include "Log/LogBytes.h"

#include <limits>

namespace mgrlog {

void SwapNibbles(std::string& bytes) {
  for (char& c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // For 0x4A the shifts give 0x4A0 | 0x04 = 0x4A4, and the cast keeps 0xA4.
    c = static_cast<char>(static_cast<unsigned char>(b << 4 | b >> 4));
  }
}

std::int64_t DecimalValue(const std::wstring& text) {
  std::size_t i = text.find_first_not_of(L" \t\r\n\v\f");
  if (i == std::wstring::npos) return 0;
  const bool negative = text[i] == L'-';
  if (text[i] == L'-' || text[i] == L'+') ++i;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    const int digit = text[i] - L'0';
    // Tested before multiplying, so the product cannot overflow; once at kMax, further digits
    // leave it there.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace mgrlog
