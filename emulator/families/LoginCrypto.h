#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <string_view>

namespace emu {

// The account server's side of the encrypted log-in (docs/login-crypto.md): its key and
// certificate chain from the test PKI, the session key out of an "x-SKey" header, and
// AES-128-ECB of log-in bodies and replies under that key. Read-only once loaded, so any
// number of handler threads may share one object.
class LoginCrypto {
 public:
  LoginCrypto() = default;
  LoginCrypto(const LoginCrypto&) = delete;
  LoginCrypto& operator=(const LoginCrypto&) = delete;

  // Reads account.key and chain.pem of the test PKI folder. 0, ENOENT when a file is
  // missing, EPROTO when it holds no key or certificate.
  int Load(const std::string& pkiDir);

  // The chain getCert.do hands out (server certificate first) and the server certificate's
  // start of validity as "YYYYMMDDHHMMSSZ", which the client sends back as x-CertNotBefore.
  const std::string& ChainPem() const { return chainPem_; }
  const std::string& NotBefore() const { return notBefore_; }

  // The 16-byte session key in an x-SKey value: hexadecimal text (either case) of the key
  // encrypted to the server certificate with RSA-OAEP, SHA-256. False when it does not
  // decrypt to 16 bytes.
  bool DecryptSessionKey(std::string_view hex, std::string* key) const;

  // AES-128-ECB with PKCS#7 block filling under a 16-byte key; false when the key is not
  // 16 bytes or (decrypting) the text is not whole blocks or wrongly filled.
  static bool EncryptBody(const std::string& key, const std::string& plain, std::string* cipher);
  static bool DecryptBody(const std::string& key, const std::string& cipher, std::string* plain);

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, EVP_PKEY_free};
  std::string chainPem_;
  std::string notBefore_;
};

// The test PKI folder the build made (make-login-pki).
std::string LoginPkiDir();

}  // namespace emu
