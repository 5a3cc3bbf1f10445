/*
 * Loads the test PKI's root and intermediate with their keys, issues server certificates under a
 * chosen issuer, and decrypts what a client encrypted to such a key. A test can keep the fresh key
 * from ServerCert and later pass it to OaepDecryptHex.
 */
#include "service/LoginPki.h"

#include <openssl/rsa.h>

#include <vector>

#include "support/TempHome.h"

namespace logintest {

namespace {

using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  // Takes two digits per byte and drops an odd last one: 0a1 gives the single byte 10.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

}  // namespace

std::string PkiFile(const std::string& name) { return std::string(ORVANE_LOGIN_PKI_DIR) + "/" + name; }

bool Pki::Load() {
  root = testpki::ReadCert(PkiFile("base.pem"));
  rootKey = testpki::ReadKey(PkiFile("base.key"));
  intermediate = testpki::ReadCert(PkiFile("intermediate.pem"));
  intermediateKey = testpki::ReadKey(PkiFile("intermediate.key"));
  return root && rootKey && intermediate && intermediateKey;
}

testpki::X509Ptr ServerCert(const testpki::CertSpec& spec, X509* issuer, EVP_PKEY* issuerKey, testpki::PkeyPtr* key) {
  testpki::PkeyPtr own = testpki::NewRsaKey();
  // Without an issuer the certificate is signed with its own key, and issuerKey is ignored.
  testpki::X509Ptr cert = testpki::Issue(spec, own.get(), issuer, issuer ? issuerKey : own.get());
  if (key != nullptr) *key = std::move(own);
  return cert;
}

std::string WritePem(const std::string& path, X509* cert) {
  support::WriteFile(path, testpki::CertPem(cert));
  return path;
}

std::string OaepDecryptHex(EVP_PKEY* key, const std::string& hex) {
  CtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
  std::vector<unsigned char> block = FromHex(hex);
  // The key size bounds the plain text, for example 256 bytes for a 2048-bit key; the decryption
  // then sets size to the real length.
  std::vector<unsigned char> plain(static_cast<std::size_t>(EVP_PKEY_get_size(key)));
  std::size_t size = plain.size();
  // The padding mode must be set before the OAEP digests, and SHA-256 must be named because
  // OpenSSL's default is SHA-1. The first failing step skips the rest.
  bool ok = ctx && EVP_PKEY_decrypt_init(ctx.get()) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) == 1 &&
            EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) == 1 &&
            EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) == 1 &&
            EVP_PKEY_decrypt(ctx.get(), plain.data(), &size, block.data(), block.size()) == 1;
  return ok ? std::string(reinterpret_cast<const char*>(plain.data()), size) : "<refused>";
}

}  // namespace logintest
