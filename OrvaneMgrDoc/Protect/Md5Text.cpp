/*
 * Hashes the bytes through OpenSSL and spells out the digest in hexadecimal; a failed digest gives
 * an empty text.
 */
#include "Protect/Md5Text.h"

#include <openssl/evp.h>

std::string Md5Text(const std::string& bytes, bool upper) {
  unsigned char digest[EVP_MAX_MD_SIZE] = {};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: 0x3a becomes "3a".
    text += digits[digest[i] >> 4];
    text += digits[digest[i] & 0x0f];
  }
  return text;
}
