/*
 * Encodes, fills and splits address text by plain string search, without parsing the whole
 * address.
 */
#include "Account/UrlText.h"

#include "plat/PercentEncode.h"
#include "plat/Text.h"

namespace urltext {

std::wstring PercentEncode(const std::wstring& text) { return plat::FromUtf8(plat::PercentEncode(plat::ToUtf8(text))); }

std::wstring FillPlaces(const std::wstring& address, const std::wstring& first, const std::wstring& second) {
  std::wstring filled = address;
  std::size_t from = 0;
  for (const std::wstring* value : {&first, &second}) {
    const std::size_t place = filled.find(L"%s", from);
    if (place == std::wstring::npos) break;
    filled.replace(place, 2, *value);
    // The search goes on behind the inserted value, so a "%s" inside it stays text: "a=%s&b=%s"
    // with "x%s" and "y" gives "a=x%s&b=y".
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
