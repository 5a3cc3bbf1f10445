/*
 * Encodes a credential's UTF-8 bytes as Base64; empty text or a failed buffer allocation gives an
 * empty string.
 */
#include "server/src/frame/BasicCredential.h"

#include <memory>

#include "codec/Base64.h"
#include "text/CodePage.h"

std::wstring BasicCredential(const std::wstring& text) {
  const std::string bytes = WideToUtf8(text);
  std::wstring octets;
  // One wide character per byte: "é" becomes 0xC3, 0xA9. The unsigned type prevents sign
  // extension.
  for (unsigned char byte : bytes) octets.push_back(byte);
  wchar_t* buffer = nullptr;
  if (octets.empty() || !CBase64::AllocEncodeBuffer(octets.c_str(), &buffer)) return {};
  std::unique_ptr<wchar_t, bool (*)(wchar_t*)> owned(buffer, &CBase64::FreeBuffer);
  return CBase64::Encode(octets.c_str(), buffer);
}
