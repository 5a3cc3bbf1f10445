/*
 * Completes configured addresses with a scheme, extracts their host part and builds escaped query
 * pairs.
 */
#include "server/src/login/PortalAddress.h"

#include "text/TextEscape.h"

namespace {

bool HasScheme(const std::wstring& address) { return address.find(L"://") != std::wstring::npos; }

}  // namespace

std::wstring SecureBase(const std::wstring& address) {
  return HasScheme(address) ? address : L"https://" + address;
}

std::wstring PlainBase(const std::wstring& address) {
  return HasScheme(address) ? address : L"http://" + address;
}

std::wstring HostOf(const std::wstring& address) {
  const std::size_t slashes = address.find(L"//");
  const std::size_t start = slashes == std::wstring::npos ? 0 : slashes + 2;
  return address.substr(start, address.find(L'/', start) - start);
}

std::wstring QueryPair(const wchar_t* name, const std::wstring& value) { return name + UrlEscapeWide(value); }
