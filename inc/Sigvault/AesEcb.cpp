/*
 * Encrypts and decrypts through one shared routine over OpenSSL's EVP interface; the callers
 * choose the direction, and decryption first checks the input's length. The output string is
 * replaced only on success.
 */
#include "AesEcb.h"

#include <openssl/crypto.h>

#include "OpenSslTypes.h"

namespace sigvault {

namespace {

constexpr std::size_t kBlock = 16;

bool Run(bool encrypt, const std::string& key, const std::string& in, std::string* out) {
  if (key.size() != kBlock) return false;
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  auto k = reinterpret_cast<const unsigned char*>(key.data());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1) return false;
  // Filling adds 1 to 16 bytes: 5 bytes become 16, and 16 become 32, so one extra block is enough.
  std::string result(in.size() + kBlock, '\0');
  auto o = reinterpret_cast<unsigned char*>(result.data());
  int done = 0, tail = 0;
  bool ok = EVP_CipherUpdate(ctx.get(), o, &done, reinterpret_cast<const unsigned char*>(in.data()),
                             static_cast<int>(in.size())) == 1 &&
            EVP_CipherFinal_ex(ctx.get(), o + done, &tail) == 1;
  if (ok) {
    result.resize(static_cast<std::size_t>(done + tail));
    out->swap(result);
  }
  // After the swap this wipes what the output string held before; after a failure it wipes the
  // partial result.
  OPENSSL_cleanse(result.data(), result.size());
  return ok;
}

}  // namespace

bool AesEcbEncrypt(const std::string& key, const std::string& plain, std::string* cipher) {
  return Run(true, key, plain, cipher);
}

bool AesEcbDecrypt(const std::string& key, const std::string& cipher, std::string* plain) {
  if (cipher.empty() || cipher.size() % kBlock != 0) return false;
  return Run(false, key, cipher, plain);
}

}  // namespace sigvault
