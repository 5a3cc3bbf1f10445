/*
 * Converts between event uids and the paths that name them on the calendar server. EncodeSegment
 * serves outgoing addresses, and UidFromHref reverses it for the hrefs in replies.
 */
#include "CalDav/DavPath.h"

#include <cstddef>
#include <string>

#include "plat/Text.h"

namespace davpath {

namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

// %XX sequences as octets, read as UTF-8; a "%" without two hex digits stays as it is.
std::wstring PercentDecode(std::wstring_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bounds test comes first so that a "%" near the end reads nothing past the text: "%4"
    // stays "%4".
    const int high = text[i] == L'%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low >= 0) {
      // Octets are gathered before decoding because one character may span several sequences:
      // "%C3%A9" is a single "é".
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      bytes += plat::ToUtf8(text.substr(i, 1));
    }
  }
  return plat::FromUtf8(bytes);
}

}  // namespace

std::wstring EncodeSegment(std::wstring_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::wstring out;
  for (const char octet : plat::ToUtf8(text)) {
    // Unsigned, because a negative char would make the shift and table index below wrong.
    const auto c = static_cast<unsigned char>(octet);
    if (Unreserved(c)) {
      out += static_cast<wchar_t>(c);
    } else {
      out += L'%';
      // The high four bits come first: octet 0x20 gives "%20".
      out += static_cast<wchar_t>(kHex[c >> 4]);
      out += static_cast<wchar_t>(kHex[c & 15]);
    }
  }
  return out;
}

bool IsResourceName(std::wstring_view text) { return text.find_first_of(L"/\r\n") == std::wstring_view::npos; }

std::wstring UidFromHref(std::wstring_view href) {
  const std::size_t ics = href.find(L".ics");
  const std::size_t slash = href.rfind(L'/');
  if (ics == std::wstring_view::npos || slash == std::wstring_view::npos || slash > ics) return {};
  // The name is cut out before it is decoded, so an encoded "%2F" in it is not taken for a
  // separator. "/calendar/a%20b.ics" gives "a b".
  return PercentDecode(href.substr(slash + 1, ics - slash - 1));
}

}  // namespace davpath
