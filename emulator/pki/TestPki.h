#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

// Certificates and keys of the log-in's test PKI, made with OpenSSL: the build makes the
// shipped trust anchor and the emulator's account server chain with it, the emulator its
// HTTPS identity, and tests make their own good and bad chains with it. Test material
// only: no key made here protects anything real.
namespace testpki {

using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

enum class Role { Root, Intermediate, Server };

struct CertSpec {
  std::string commonName;
  Role role = Role::Server;
  long validFromSeconds = -3600;                 // relative to now
  long validToSeconds = 3650L * 24 * 3600;       // relative to now
  std::string altNames = "DNS:localhost,IP:127.0.0.1";  // server certificates only
};

PkeyPtr NewRsaKey(int bits = 2048);
PkeyPtr NewEcKey();

// A certificate for key, signed by issuerKey as issuer; a null issuer makes it self-signed
// (issuerKey then is key). Null when OpenSSL refuses.
X509Ptr Issue(const CertSpec& spec, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey);

std::string CertPem(X509* cert);
std::string KeyPem(EVP_PKEY* key);
X509Ptr ReadCert(const std::string& path);
PkeyPtr ReadKey(const std::string& path);

// The certificate's start of validity as "YYYYMMDDHHMMSSZ" (UTC): the text the account
// server hands out with its chain and the client sends back with each log-in.
std::string NotBeforeText(X509* cert);

}  // namespace testpki
