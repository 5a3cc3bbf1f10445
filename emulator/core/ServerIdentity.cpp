/*
 * Loads a CA certificate, a server certificate and its key from PEM files, or makes a new set when
 * the stored one does not fit together. Create only writes files; the members are filled by Load
 * alone, so a new set passes the same checks as an old one.
 */
#include "core/ServerIdentity.h"

#include <cerrno>

#include "TestPki.h"
#include "core/AtomicFile.h"

namespace emu {

namespace {

using testpki::CertSpec;
using testpki::Role;

// The server certificate must carry the key and be signed by the CA.
bool Fits(X509* ca, X509* cert, EVP_PKEY* key) {
  EVP_PKEY* caKey = X509_get0_pubkey(ca);
  return caKey && X509_check_private_key(cert, key) == 1 && X509_verify(cert, caKey) == 1;
}

int WritePems(const std::string& dir, X509* ca, X509* cert, EVP_PKEY* key) {
  // All three texts are made before the first write, so a failed conversion leaves the stored
  // files alone.
  std::string caPem = testpki::CertPem(ca), certPem = testpki::CertPem(cert), keyPem = testpki::KeyPem(key);
  if (caPem.empty() || certPem.empty() || keyPem.empty()) return EPROTO;
  // Each file is replaced separately. If writing stops midway, the new key does not match the old
  // certificate, or the new certificate the old CA, so Fits refuses the mix and the next start
  // makes a new set.
  if (int rc = WriteFileAtomically(dir + "/server.key", keyPem, 0600)) return rc;
  if (int rc = WriteFileAtomically(dir + "/server.pem", certPem)) return rc;
  return WriteFileAtomically(dir + "/ca.pem", caPem);
}

}  // namespace

ServerIdentity::~ServerIdentity() { Reset(); }

// Both free functions accept null, and clearing the pointers keeps the destructor from freeing
// them again.
void ServerIdentity::Reset() {
  X509_free(cert_);
  EVP_PKEY_free(key_);
  cert_ = nullptr;
  key_ = nullptr;
  caPath_.clear();
}

int ServerIdentity::LoadOrCreate(const std::string& dir) {
  // Load overwrites the raw pointers without freeing them, so they must be released first.
  Reset();
  if (Load(dir)) return 0;
  int rc = Create(dir);
  return rc ? rc : (Load(dir) ? 0 : EPROTO);
}

bool ServerIdentity::Load(const std::string& dir) {
  testpki::X509Ptr ca = testpki::ReadCert(dir + "/ca.pem");
  testpki::X509Ptr cert = testpki::ReadCert(dir + "/server.pem");
  testpki::PkeyPtr key = testpki::ReadKey(dir + "/server.key");
  if (!ca || !cert || !key || !Fits(ca.get(), cert.get(), key.get())) return false;
  // Ownership passes to the members only after every check, so a failed Load leaves them null.
  cert_ = cert.release();
  key_ = key.release();
  caPath_ = dir + "/ca.pem";
  return true;
}

int ServerIdentity::Create(const std::string& dir) {
  // The CA key lives only in this call, so a later server certificate cannot be signed by the same
  // CA and the set is always replaced whole.
  testpki::PkeyPtr caKey = testpki::NewEcKey();
  testpki::PkeyPtr key = testpki::NewEcKey();
  if (!caKey || !key) return EPROTO;
  // With no issuer and its own key as the signing key, the root signs itself.
  testpki::X509Ptr ca = testpki::Issue(CertSpec{.commonName = "cloud-emulator test CA", .role = Role::Root}, caKey.get(),
                                       nullptr, caKey.get());
  if (!ca) return EPROTO;
  testpki::X509Ptr cert = testpki::Issue(CertSpec{.commonName = "localhost"}, key.get(), ca.get(), caKey.get());
  return cert ? WritePems(dir, ca.get(), cert.get(), key.get()) : EPROTO;
}

}  // namespace emu
