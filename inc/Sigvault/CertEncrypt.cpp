/*
 * Encrypts a short message with the RSA key of a certificate and writes the result as hexadecimal
 * text. The key comes from the certificate file, a context fixes the OAEP parameters, and the
 * encryption call is made twice, first for the size and then for the bytes.
 */
#include "CertEncrypt.h"

#include <openssl/rsa.h>

#include <vector>

#include "OpenSslTypes.h"
#include "PemFile.h"

namespace sigvault {

namespace {

PkeyCtxPtr OaepContext(EVP_PKEY* key) {
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
  bool ok = ctx && EVP_PKEY_encrypt_init(ctx.get()) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) == 1 &&
            EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) == 1 &&
            EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) == 1;
  if (!ok) ctx.reset();
  return ctx;
}

std::string UpperHex(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

}  // namespace

bool EncryptToCertificate(const std::string& certPath, const std::string& data, std::string* hex) {
  X509Ptr cert = ReadCertificate(certPath);
  // The key still belongs to the certificate, so cert must not be released before the encryption
  // is done.
  EVP_PKEY* key = cert ? X509_get0_pubkey(cert.get()) : nullptr;
  if (key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) return false;
  PkeyCtxPtr ctx = OaepContext(key);
  if (!ctx) return false;
  auto in = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t size = 0;
  // Gives the key's modulus size: 256 bytes for a 2048-bit key, hence 512 hexadecimal digits.
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &size, in, data.size()) != 1) return false;
  std::vector<unsigned char> cipher(size);
  if (EVP_PKEY_encrypt(ctx.get(), cipher.data(), &size, in, data.size()) != 1) return false;
  cipher.resize(size);
  *hex = UpperHex(cipher);
  return true;
}

}  // namespace sigvault
