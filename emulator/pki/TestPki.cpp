/*
 * Makes X.509 certificates and keys with OpenSSL and converts them to and from PEM. Issue has Fill
 * set the fields and the role's extensions and signs last, because the signature covers them all.
 * Failures come back as a null pointer or an empty string, so callers must check each result.
 */
#include "TestPki.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <utility>
#include <vector>

namespace testpki {

namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using Extension = std::pair<int, std::string>;

// The order counts: a root is its own issuer, so its authority key identifier is copied from the
// subject key identifier added just before. pathlen:0 lets the intermediate sign end certificates
// but no further CA.
std::vector<Extension> Extensions(const CertSpec& spec) {
  switch (spec.role) {
    case Role::Root:
      return {{NID_basic_constraints, "critical,CA:TRUE"},
              {NID_key_usage, "critical,keyCertSign,cRLSign"},
              {NID_subject_key_identifier, "hash"},
              {NID_authority_key_identifier, "keyid:always"}};
    case Role::Intermediate:
      return {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
              {NID_key_usage, "critical,keyCertSign,cRLSign"},
              {NID_subject_key_identifier, "hash"},
              {NID_authority_key_identifier, "keyid:always"}};
    case Role::Server:
      break;
  }
  return {{NID_basic_constraints, "critical,CA:FALSE"},
          {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
          {NID_ext_key_usage, "serverAuth"},
          {NID_subject_alt_name, spec.altNames},
          {NID_subject_key_identifier, "hash"},
          {NID_authority_key_identifier, "keyid:always"}};
}

bool SetRandomSerial(X509* cert) {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
  // Clears the sign bit so that the serial stays positive and fits 16 bytes: a first byte of 0xC3
  // becomes 0x43.
  bytes[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
  bool ok = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  return ok;
}

bool SetNames(X509* cert, const std::string& commonName, X509* issuer) {
  X509_NAME* subject = X509_get_subject_name(cert);
  auto cn = reinterpret_cast<const unsigned char*>(commonName.c_str());
  if (!X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, cn, -1, -1, 0)) return false;
  // Without an issuer the certificate names itself, which is why the subject is filled in first.
  return X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
}

bool AddExtension(X509* cert, X509* issuer, const Extension& extension) {
  X509V3_CTX ctx;
  // ctx starts uninitialised and X509V3_set_ctx leaves its database pointer alone, so it is
  // cleared here.
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, extension.first, extension.second.c_str());
  // X509_add_ext stores a copy, so ext is freed on success too; freeing null does nothing.
  bool ok = ext && X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  return ok;
}

bool Fill(X509* cert, const CertSpec& spec, EVP_PKEY* key, X509* issuer) {
  // Versions count from zero, so 2 means v3, which extensions require. The public key has to be
  // set before the extensions, as the "hash" identifier is computed from it.
  bool ok = X509_set_version(cert, 2) && SetRandomSerial(cert) &&
            X509_gmtime_adj(X509_getm_notBefore(cert), spec.validFromSeconds) &&
            X509_gmtime_adj(X509_getm_notAfter(cert), spec.validToSeconds) &&
            SetNames(cert, spec.commonName, issuer) && X509_set_pubkey(cert, key);
  for (const Extension& extension : Extensions(spec)) {
    ok = ok && AddExtension(cert, issuer ? issuer : cert, extension);
  }
  return ok;
}

// The data pointer belongs to the BIO, so the text is copied out before the BIO is freed.
std::string BioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

PkeyPtr NewRsaKey(int bits) {
  // The call is variadic and reads the RSA size as a size_t, so a plain int would not do.
  return PkeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits)), EVP_PKEY_free);
}

PkeyPtr NewEcKey() { return PkeyPtr(EVP_EC_gen("P-256"), EVP_PKEY_free); }

// Nothing here compares issuerKey with the issuer's own key: a mismatch still gives a certificate,
// but one that fails verification.
X509Ptr Issue(const CertSpec& spec, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
  X509Ptr cert(X509_new(), X509_free);
  if (!cert || !Fill(cert.get(), spec, key, issuer) || !X509_sign(cert.get(), issuerKey, EVP_sha256())) {
    cert.reset();
  }
  return cert;
}

std::string CertPem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()), BIO_free);
  return bio && PEM_write_bio_X509(bio.get(), cert) ? BioText(bio.get()) : std::string();
}

// Without a cipher the key is written unencrypted, so the caller has to restrict access to it.
std::string KeyPem(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()), BIO_free);
  bool ok = bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  return ok ? BioText(bio.get()) : std::string();
}

// Reads the first certificate only: from a chain file, the leaf at its top. A file that cannot be
// opened gives null.
X509Ptr ReadCert(const std::string& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"), BIO_free);
  return X509Ptr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
}

PkeyPtr ReadKey(const std::string& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"), BIO_free);
  return PkeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
}

std::string NotBeforeText(X509* cert) {
  std::tm tm{};
  if (cert == nullptr || ASN1_TIME_to_tm(X509_get0_notBefore(cert), &tm) != 1) return {};
  // The text takes 15 characters and the terminator, 16 bytes in all.
  char text[20];
  return std::strftime(text, sizeof text, "%Y%m%d%H%M%SZ", &tm) ? std::string(text) : std::string();
}

}  // namespace testpki
