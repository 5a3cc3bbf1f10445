#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace emu {

// The emulator's test CA and its server certificate (CN localhost, SAN DNS:localhost and
// IP:127.0.0.1), kept as PEM files in one folder and reused on later starts. Only the CA
// certificate leaves the folder's owner: clients trust it; the CA key is never stored.
class ServerIdentity {
 public:
  ServerIdentity() = default;
  ~ServerIdentity();
  ServerIdentity(const ServerIdentity&) = delete;
  ServerIdentity& operator=(const ServerIdentity&) = delete;

  // Loads ca.pem, server.pem and server.key from dir (which must exist); when one is
  // missing, unreadable or does not fit the others, makes all three anew. 0 or an errno
  // value (EPROTO when OpenSSL fails).
  int LoadOrCreate(const std::string& dir);

  // Owned by this object; valid until it is destroyed or loads again.
  X509* Certificate() const { return cert_; }
  EVP_PKEY* Key() const { return key_; }
  const std::string& CaPath() const { return caPath_; }

 private:
  bool Load(const std::string& dir);
  int Create(const std::string& dir);
  void Reset();

  std::string caPath_;
  X509* cert_ = nullptr;
  EVP_PKEY* key_ = nullptr;
};

}  // namespace emu
