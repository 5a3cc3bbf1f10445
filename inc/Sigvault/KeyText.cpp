/*
 * Picks key characters by rejection sampling: random bytes below 188, two full runs of the
 * alphabet, are reduced modulo 94, and bytes from 188 up are dropped.
 */
#include "KeyText.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace sigvault {

namespace {

constexpr unsigned char kFirst = '!';
constexpr unsigned kAlphabet = '~' - '!' + 1;
// Bytes from this value up would favour the first characters: drawn again.
constexpr unsigned kUnbiasedLimit = 256 - 256 % kAlphabet;

bool ValidBits(int bits) { return bits == 128 || bits == 192 || bits == 256; }

}  // namespace

bool MakeKeyText(int bits, std::string* key) {
  if (!ValidBits(bits)) return false;
  const std::size_t size = static_cast<std::size_t>(bits / 8);
  key->clear();
  unsigned char draws[64];
  while (key->size() < size) {
    if (RAND_bytes(draws, sizeof draws) != 1) return false;
    for (unsigned char draw : draws) {
      // A draw of 100 gives '!' + 6, character code 39. Dropped draws can leave a batch short,
      // which is why the outer loop draws again.
      if (draw < kUnbiasedLimit && key->size() < size) key->push_back(static_cast<char>(kFirst + draw % kAlphabet));
    }
    OPENSSL_cleanse(draws, sizeof draws);
  }
  return true;
}

}  // namespace sigvault
