/*
 * Joins user, domain and token into one UTF-8 text and encodes it; the result is empty when the
 * encoding buffer cannot be had.
 */
#include "Push/PushWire/PushCredential.h"

#include <memory>

#include "Protect/Base64.h"
#include "plat/Text.h"

std::wstring BuildCredential(const std::wstring& user, const std::wstring& domain, const std::wstring& token) {
  const std::string text = plat::ToUtf8(L"pc:" + user + L"@" + domain + L":" + token);
  std::unique_ptr<char[]> encoded;
  if (!Base64AllocBuffer(text.c_str(), encoded)) return {};
  Base64Encode(text.c_str(), encoded.get());
  return plat::FromUtf8(encoded.get());
}
