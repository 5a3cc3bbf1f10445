/*
 * Turns bytes into padded Base64 and back with OpenSSL's block functions, checking a text before
 * it is decoded and correcting the lengths those functions work with.
 */
#include "Base64.h"

#include <algorithm>
#include <openssl/evp.h>

namespace plat::detail {

namespace {

bool InAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Stops at two, so in "====" the first two characters stay in the part Strict checks and the text
// is refused.
std::size_t PaddingOf(std::string_view text) {
  std::size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  return pad;
}

bool Strict(std::string_view text, std::size_t pad) {
  return text.size() % 4 == 0 && std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(pad), InAlphabet);
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  // The extra byte takes the NUL that EVP_EncodeBlock writes: 4 bytes need 9, and the resize keeps
  // 8.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = ::EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  std::size_t pad = PaddingOf(text);
  if (!Strict(text, pad)) return std::nullopt;
  std::string bytes(3 * (text.size() / 4), '\0');
  int n = ::EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // Padding is decoded as zero bytes and counted in n: "QQ==" gives 3, and less 2 of padding
  // leaves 1.
  bytes.resize(static_cast<std::size_t>(n) - pad);
  return bytes;
}

}  // namespace plat::detail
