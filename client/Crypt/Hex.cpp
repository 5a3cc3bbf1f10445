/*
 * Turns bytes into hexadecimal text; Md5HexCase hashes in one OpenSSL call and returns an empty
 * string when that fails.
 */
#include "Crypt/Hex.h"

#include <openssl/evp.h>

std::string ToHex(const unsigned char* bytes, std::size_t size, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // 0xA7 gives 'A' from the shift and '7' from the mask.
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0F]);
  }
  return out;
}

std::string Md5HexCase(const std::string& data, bool upper) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
  return ToHex(digest, size, upper);
}
