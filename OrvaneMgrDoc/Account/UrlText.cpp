#include "Account/UrlText.h"

#include "plat/Text.h"

namespace urltext {

std::wstring PercentEncode(const std::wstring& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::wstring encoded;
  for (const unsigned char byte : plat::ToUtf8(text)) {
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      encoded += static_cast<wchar_t>(byte);
    } else {
      encoded += L'%';
      encoded += static_cast<wchar_t>(kHex[byte >> 4]);
      encoded += static_cast<wchar_t>(kHex[byte & 0x0F]);
    }
  }
  return encoded;
}

std::wstring FillPlaces(const std::wstring& address, const std::wstring& first, const std::wstring& second) {
  std::wstring filled = address;
  std::size_t from = 0;
  for (const std::wstring* value : {&first, &second}) {
    const std::size_t place = filled.find(L"%s", from);
    if (place == std::wstring::npos) break;
    filled.replace(place, 2, *value);
    from = place + value->size();
  }
  return filled;
}

std::wstring HostOf(const std::wstring& address) {
  const std::size_t scheme = address.find(L"://");
  if (scheme == std::wstring::npos) return {};
  const std::size_t start = scheme + 3;
  const std::size_t end = address.find_first_of(L"/?#", start);
  return address.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

}  // namespace urltext
