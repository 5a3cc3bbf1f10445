/*
 * Makes iCalendar content lines. Free text goes through EscapeText before ContentLine, which folds
 * but does not escape; a raw line break in a value would end the line early.
 */
#include "CalDav/ICalText.h"

#include <cstddef>
#include <cstdint>

namespace ical {

namespace {

constexpr std::size_t kLineOctets = 75;

std::size_t Utf8Octets(wchar_t c) {
  const auto code = static_cast<std::uint32_t>(c);
  if (code < 0x80) return 1;
  if (code < 0x800) return 2;
  if (code < 0x10000) return 3;
  return 4;
}

}  // namespace

std::wstring EscapeText(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      // Skips the LF of a CR LF pair, so the pair yields one "\n" and not two.
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      out += L"\\n";
    } else {
      if (c == L'\\' || c == L';' || c == L',') out += L'\\';
      out += c;
    }
  }
  return out;
}

bool IsSingleLine(std::wstring_view text) { return text.find_first_of(L"\r\n") == std::wstring_view::npos; }

std::wstring ContentLine(std::wstring_view name, std::wstring_view value) {
  std::wstring line(name);
  line += value;
  std::wstring out;
  // Only a size estimate; a longer result still grows as needed.
  out.reserve(line.size() + line.size() / 70 * 3 + 2);
  std::size_t octets = 0;
  for (const wchar_t c : line) {
    const std::size_t size = Utf8Octets(c);
    // Tested before the character is added: with 74 octets used, a two-octet character moves whole
    // to the next line.
    if (octets + size > kLineOctets) {
      out += L"\r\n ";
      // The blank that opens a continuation line counts towards its 75 octets, leaving 74 for
      // text.
      octets = 1;
    }
    out += c;
    octets += size;
  }
  return out + L"\r\n";
}

}  // namespace ical
