/*
 * Reads and writes integers as decimal or hexadecimal text. All four readers go through
 * ScanNumber, which gathers digits modulo 2^64, and then narrow its result to their own width;
 * both writers share Digits. Bad input raises no error: reading stops at the first character that
 * does not fit.
 */
#include "text/NumberText.h"

#include <string_view>

#include "text/HexText.h"

namespace {

template <class Char>
bool IsBlank(Char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

int DigitValue(char32_t c, unsigned base) {
  // Tested before the cast to char, which would cut U+0130 down to 0x30 and take it for the digit
  // 0.
  if (c >= 0x80) return -1;
  int value = HexCharValue(static_cast<char>(c));
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

template <class Char>
bool HasHexPrefix(std::basic_string_view<Char> s, std::size_t i) {
  return i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
         DigitValue(s[i + 2], 16) >= 0;
}

// Modulo 2^64, as the digits come.
template <class Char>
std::uint64_t ScanNumber(std::basic_string_view<Char> s, unsigned base) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (base == 16 && HasHexPrefix(s, i)) i += 2;
  std::uint64_t value = 0;
  for (; i < s.size(); ++i) {
    int digit = DigitValue(static_cast<char32_t>(s[i]), base);
    if (digit < 0) break;
    value = value * base + static_cast<unsigned>(digit);
  }
  return negative ? 0 - value : value;
}

template <class Char>
int ScanInt(std::basic_string_view<Char> s, bool hex) {
  // Narrowing through 32 bits keeps the sign and wraps: "-5" arrives as 2^64 - 5, whose low half
  // is -5 as an int, and "4294967297" gives 1.
  return static_cast<int>(static_cast<std::uint32_t>(ScanNumber(s, hex ? 16 : 10)));
}

std::string Digits(int value, bool hex) {
  if (!hex) return std::to_string(value);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::uint32_t rest = static_cast<std::uint32_t>(value);
  std::string out;
  // Runs at least once so that 0 gives "0"; the lowest digit comes first, hence the insertion at
  // the front.
  do {
    out.insert(out.begin(), kDigits[rest & 0xF]);
    rest >>= 4;
  } while (rest != 0);
  return out;
}

}  // namespace

std::wstring IntToWString(int value, bool hex) {
  std::string digits = Digits(value, hex);
  return std::wstring(digits.begin(), digits.end());
}

std::string IntToString(int value, bool hex) { return Digits(value, hex); }

int WStringToInt(const std::wstring& text, bool hex) { return ScanInt(std::wstring_view(text), hex); }

int StringToInt(const std::string& text, bool hex) { return ScanInt(std::string_view(text), hex); }

std::int64_t WStringToInt64(const std::wstring& text) {
  return static_cast<std::int64_t>(ScanNumber(std::wstring_view(text), 10));
}

std::int64_t StringToInt64(const std::string& text) {
  return static_cast<std::int64_t>(ScanNumber(std::string_view(text), 10));
}
