/*
 * Turns a push message's address template into the address to open, and lets the token in only for
 * listed hosts. MakePushAddress fills in source and account, checks a copy without the token mark,
 * and decides from that copy's host whether the token goes in. SplitHostList produces host names
 * in the form the host comparison expects.
 */
#include "PushMsgDlg/PushAddress.h"

#include <algorithm>

#include "plat/Format.h"
#include "plat/Text.h"

namespace {

const wchar_t* const kTokenMark = L"#rcsToken#";

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  // The search resumes behind the inserted text, so a value that itself contains the mark is not
  // replaced again; from must not be empty.
  for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Works on UTF-8 bytes, not characters: é is the bytes C3 A9 and becomes %C3%A9.
std::wstring PercentEncode(const std::wstring& value) {
  std::wstring out;
  for (const unsigned char byte : plat::ToUtf8(value)) {
    const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~';
    out += plain ? std::wstring(1, static_cast<wchar_t>(byte)) : plat::Format(L"%%%02X", static_cast<int>(byte));
  }
  return out;
}

// The text after "http://" or "https://" (any case); npos when neither begins it.
std::size_t AfterWebScheme(const std::wstring& address) {
  const std::wstring lower = plat::ToLower(address.substr(0, 8));
  if (lower.rfind(L"http://", 0) == 0) return 7;
  if (lower.rfind(L"https://", 0) == 0) return 8;
  return std::wstring::npos;
}

bool IsWebAddress(const std::wstring& address) {
  if (AfterWebScheme(address) == std::wstring::npos) return false;
  return std::none_of(address.begin(), address.end(), [](wchar_t c) { return c <= L' ' || c == 0x7f; });
}

bool IsTokenHost(const std::wstring& host, const std::vector<std::wstring>& hosts) {
  return !host.empty() &&
         std::any_of(hosts.begin(), hosts.end(), [&](const std::wstring& h) { return plat::EqualsNoCase(h, host); });
}

}  // namespace

std::wstring WebAddressHost(const std::wstring& address) {
  const std::size_t start = AfterWebScheme(address);
  if (start == std::wstring::npos) return {};
  std::wstring authority = address.substr(start, address.find_first_of(L"/?#\\", start) - start);
  const std::size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  const std::size_t colon = authority.rfind(L':');
  // A colon with a ] behind it is part of an IPv6 address: [::1] stays whole, [::1]:80 loses only
  // :80.
  if (colon != std::wstring::npos && authority.find(L']', colon) == std::wstring::npos) authority.erase(colon);
  return plat::ToLower(authority);
}

std::wstring MakePushAddress(const std::wstring& url, const PushAddressValues& values) {
  std::wstring address = url;
  ReplaceAll(address, L"#source#", L"pc");
  ReplaceAll(address, L"#account#", PercentEncode(values.account));
  // The account's own # is already encoded as %23 here, so an account cannot bring in a token
  // mark.
  std::wstring withoutToken = address;
  ReplaceAll(withoutToken, kTokenMark, L"");
  if (!IsWebAddress(withoutToken)) return {};
  if (!IsTokenHost(WebAddressHost(withoutToken), values.tokenHosts)) return withoutToken;
  ReplaceAll(address, kTokenMark, PercentEncode(values.token));
  return address;
}

std::vector<std::wstring> SplitHostList(const std::wstring& list) {
  std::vector<std::wstring> hosts;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(L',', start);
    if (end == std::wstring::npos) end = list.size();
    std::wstring host = list.substr(start, end - start);
    // For a blank entry npos erases everything, and npos + 1 below wraps to 0, which is valid on
    // the empty string.
    host.erase(0, host.find_first_not_of(L" \t"));
    host.erase(host.find_last_not_of(L" \t") + 1);
    if (!host.empty()) hosts.push_back(host);
    start = end + 1;
  }
  return hosts;
}
