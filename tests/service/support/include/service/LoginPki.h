#pragma once

#include <string>

#include "TestPki.h"

// The build's test PKI (emulator/pki, made by make-login-pki) as the tests of the encrypted
// log-in's crypto use it: its files, and certificates of the tests' own, good and bad,
// issued under its root and intermediate.
namespace logintest {

std::string PkiFile(const std::string& name);

// The root, the intermediate and their keys, read once from the PKI folder.
struct Pki {
  testpki::X509Ptr root{nullptr, X509_free};
  testpki::PkeyPtr rootKey{nullptr, EVP_PKEY_free};
  testpki::X509Ptr intermediate{nullptr, X509_free};
  testpki::PkeyPtr intermediateKey{nullptr, EVP_PKEY_free};

  bool Load();
};

// A server certificate for a fresh RSA key (returned through key when not null).
testpki::X509Ptr ServerCert(const testpki::CertSpec& spec, X509* issuer, EVP_PKEY* issuerKey,
                            testpki::PkeyPtr* key = nullptr);

// Writes the certificate as PEM to path and returns path.
std::string WritePem(const std::string& path, X509* cert);

// The oracle of the session-key encryption: RSA-OAEP with SHA-256 undone with key;
// "<refused>" when it does not decrypt.
std::string OaepDecryptHex(EVP_PKEY* key, const std::string& hex);

}  // namespace logintest
