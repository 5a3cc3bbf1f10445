// The log-in reply cipher of the account class: any reply text is decoded or refused, and
// what OpenSSL's AES-128-ECB makes of any bytes (zero-filled to whole blocks) comes back
// from the hexadecimal reader and the decryption byte for byte.

#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/log/Log.h"

namespace {

const std::string kKey = "0123456789ABCDEF";

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::string OpenSslEncrypt(const std::string& blocks) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string cipher(blocks.size() + 16, '\0');
  int n = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                         reinterpret_cast<const unsigned char*>(kKey.data()), nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &n,
                        reinterpret_cast<const unsigned char*>(blocks.data()), static_cast<int>(blocks.size())) != 1) {
    std::abort();
  }
  cipher.resize(static_cast<std::size_t>(n));
  return cipher;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CLog::m_bStop = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::wstring body = plat::FromUtf8(input);
  CAas::decodeAASLoginBody(body, L"first", L"second", L"9");
  CAas::decodeAASLoginBody(body, L"first", L"second", L"1");

  std::string blocks = input;
  blocks.resize((size + 15) / 16 * 16, '\0');
  std::string bytes;
  std::string plain;
  if (!CAas::BinaryToStr(Hex(OpenSslEncrypt(blocks)), bytes) || !CAas::AesDecryptECB(bytes, plain, kKey) ||
      plain != blocks) {
    std::abort();
  }
  return 0;
}
