/*
 * Sizes and fills Base64 buffers, leaving the encoding to OpenSSL.
 */
#include "Protect/Base64.h"

#include <openssl/evp.h>

#include <cstring>
#include <new>

namespace {

// Four characters per started group of three bytes, plus the terminator: 4 bytes need 4 + 5 = 9.
std::size_t Base64BufferSize(std::size_t length) { return length / 3 * 4 + (length % 3 != 0 ? 5 : 1); }

}  // namespace

bool Base64AllocBuffer(const char* text, std::unique_ptr<char[]>& out) {
  const std::size_t length = text ? std::strlen(text) : 0;
  out.reset(new (std::nothrow) char[Base64BufferSize(length)]());
  return out != nullptr;
}

void Base64Encode(const char* text, char* out) {
  // A buffer from Base64AllocBuffer then still reads as an empty text.
  if (!text || !*text || !out) return;
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out), reinterpret_cast<const unsigned char*>(text),
                  static_cast<int>(std::strlen(text)));
}
