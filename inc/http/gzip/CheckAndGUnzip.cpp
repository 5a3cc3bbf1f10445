/*
 * Decides from the reply's headers whether a body is compressed and inflates it if so. The header
 * block is cut at line feeds and its lines are tested until one matches; without headers the body
 * goes straight to the inflater.
 */
#include "http/gzip/CheckAndGUnzip.h"

#include <string_view>

#include "http/gzip/GUnZipString.h"
#include "plat/Text.h"
#include "server/src/log/Log.h"

namespace {

std::wstring_view Trim(std::wstring_view text) {
  const auto first = text.find_first_not_of(L" \t\r");
  if (first == std::wstring_view::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r") - first + 1);
}

bool IsCompressedEncoding(std::wstring_view line) {
  const auto colon = line.find(L':');
  if (colon == std::wstring_view::npos || !plat::EqualsNoCase(Trim(line.substr(0, colon)), L"content-encoding")) {
    return false;
  }
  const std::wstring_view value = line.substr(colon + 1);
  return value.find(L"gzip") != std::wstring_view::npos || value.find(L"deflate") != std::wstring_view::npos;
}

bool SaysCompressed(std::wstring_view headers) {
  // The bound includes size, so a start just past a final line feed tests one empty line; end + 1
  // then stops the loop.
  for (std::size_t start = 0; start <= headers.size();) {
    const auto end = std::min(headers.find(L'\n', start), headers.size());
    if (IsCompressedEncoding(headers.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

int CCheckAndGUnzip::GetUnZipString(std::string& out, const std::string& compressed, const wchar_t* headers) {
  if (headers != nullptr && *headers != L'\0' && !SaysCompressed(headers)) {
    QS_LOG(LOG_INFO, "CCheckAndGUnzip::GetUnZipString", L"头域不包含Content-Encoding: gzip,deflate");
    return 0;
  }
  // A separate string keeps a half-inflated body out of the caller's; an empty body inflates to
  // nothing and still returns 1.
  std::string inflated;
  CGUnZipString inflater;
  if (inflater.InflateAll(inflated, reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size()) != 0) {
    return 0;
  }
  out += inflated;
  return 1;
}
