#include "text/TextEscape.h"

#include <optional>
#include <string_view>

#include "text/CodePage.h"
#include "text/HexText.h"

namespace {

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The value of "\uNNNN" at text[at], when the four characters after the u are all digits.
std::optional<char32_t> EscapeAt(std::string_view text, std::size_t at, bool hex) {
  // The length test comes first, so the indexing after it stays in range and DecodeAt may ask for
  // an escape past the end of the text.
  if (at + 6 > text.size() || text[at] != '\\' || (text[at + 1] != 'u' && text[at + 1] != 'U')) {
    return std::nullopt;
  }
  char32_t value = 0;
  for (char c : text.substr(at + 2, 4)) {
    int digit = HexCharValue(c);
    if (digit < 0 || (!hex && digit > 9)) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  return value;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The character of the escape at text[at] and how many characters it took (6 or 12).
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t at, char32_t first, bool hex) {
  if (IsHighSurrogate(first)) {
    std::optional<char32_t> second = EscapeAt(text, at + 6, hex);
    if (second && IsLowSurrogate(*second)) {
      return {0x10000 + ((first - 0xD800) << 10) + (*second - 0xDC00), 12};
    }
  }
  return {first, 6};
}

}  // namespace

std::string UrlEscape(const std::string& ansi) {
  std::string out;
  for (unsigned char c : AnsiToUtf8(ansi)) {
    // Everything but ASCII letters and digits is escaped, '-', '.' and '_' included; a space
    // becomes %20, not '+'.
    if (IsAsciiAlnum(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HexDigitChar(c >> 4);
      out += HexDigitChar(c & 0xF);
    }
  }
  return out;
}

std::wstring UrlEscapeWide(const std::wstring& text) { return AnsiToWide(UrlEscape(WideToAnsi(text))); }

int UrlUnescape(const std::string& escaped, std::string& out) {
  std::string_view in(escaped.c_str());
  std::string collected;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%') {
      if (i + 2 >= in.size() || !IsHexDigitChar(in[i + 1]) || !IsHexDigitChar(in[i + 2])) return -1;
      collected += static_cast<char>(HexCharValue(in[i + 1]) * 16 + HexCharValue(in[i + 2]));
      i += 2;
    } else {
      collected += in[i] == '+' ? ' ' : in[i];
    }
  }
  // Assigned only once the whole input is read: a broken escape such as "%4" returns -1 with out
  // unchanged.
  out = std::move(collected);
  return 0;
}

std::string DecodeUnicodeEscapes(const std::string& text, bool hex) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::optional<char32_t> first = EscapeAt(text, i, hex);
    if (!first) {
      out += text[i++];
      continue;
    }
    auto [c, taken] = DecodeAt(text, i, *first, hex);
    out += WideToAnsi(std::wstring(1, static_cast<wchar_t>(c)));
    i += taken;
  }
  return out;
}
