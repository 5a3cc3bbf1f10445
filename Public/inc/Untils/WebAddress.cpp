/*
 * Checks addresses and names character by character, without parsing or decoding them.
 */
#include "Untils/WebAddress.h"

#include <cwctype>

namespace {

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only text is lowered, so prefix must be given in lower case.
    if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

namespace Untils {

bool IsWebAddress(const std::wstring& url) {
  if (!StartsWithNoCase(url, L"http://") && !StartsWithNoCase(url, L"https://")) return false;
  for (const wchar_t c : url) {
    // Covers the blank and the control characters below it; 0x7f is the one control character
    // above.
    if (c <= L' ' || c == 0x7f) return false;
  }
  return true;
}

bool IsOneWebName(const std::wstring& name) {
  return name != L"." && name != L".." && name.find_first_of(L"\\/:") == std::wstring::npos;
}

}  // namespace Untils
