#include "core/ServerIdentity.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "core/AtomicFile.h"

namespace emu {

namespace {

using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using Extension = std::pair<int, const char*>;

constexpr long kValidSeconds = 3650L * 24 * 3600;

const Extension kCaExtensions[] = {
    {NID_basic_constraints, "critical,CA:TRUE"},
    {NID_key_usage, "critical,keyCertSign,cRLSign"},
    {NID_subject_key_identifier, "hash"},
    {NID_authority_key_identifier, "keyid:always"},
};

const Extension kServerExtensions[] = {
    {NID_basic_constraints, "critical,CA:FALSE"},
    {NID_key_usage, "critical,digitalSignature"},
    {NID_ext_key_usage, "serverAuth"},
    {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
    {NID_subject_key_identifier, "hash"},
    {NID_authority_key_identifier, "keyid,issuer"},
};

KeyPtr NewKey() { return KeyPtr(EVP_EC_gen("P-256"), EVP_PKEY_free); }

bool SetRandomSerial(X509* cert) {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
  bytes[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
  bool ok = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  return ok;
}

bool AddExtension(X509* cert, X509* issuer, const Extension& extension) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, extension.first, extension.second);
  bool ok = ext && X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  return ok;
}

bool SetNames(X509* cert, const char* commonName, X509* issuer) {
  X509_NAME* subject = X509_get_subject_name(cert);
  auto cn = reinterpret_cast<const unsigned char*>(commonName);
  if (!X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, cn, -1, -1, 0)) return false;
  return X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
}

// A certificate for key, signed by issuerKey; a null issuer makes it self-signed.
template <std::size_t N>
X509Ptr NewCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                       const Extension (&extensions)[N]) {
  X509Ptr cert(X509_new(), X509_free);
  bool ok = cert && X509_set_version(cert.get(), 2) && SetRandomSerial(cert.get()) &&
            X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) &&
            X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidSeconds) &&
            SetNames(cert.get(), commonName, issuer) && X509_set_pubkey(cert.get(), key);
  for (const Extension& extension : extensions) {
    ok = ok && AddExtension(cert.get(), issuer ? issuer : cert.get(), extension);
  }
  if (!ok || !X509_sign(cert.get(), issuerKey, EVP_sha256())) cert.reset();
  return cert;
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::string CertificatePem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()), BIO_free);
  return bio && PEM_write_bio_X509(bio.get(), cert) ? BioText(bio.get()) : std::string();
}

std::string KeyPem(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()), BIO_free);
  bool ok = bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  return ok ? BioText(bio.get()) : std::string();
}

X509Ptr ReadCertificate(const std::string& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"), BIO_free);
  return X509Ptr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
}

KeyPtr ReadKey(const std::string& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"), BIO_free);
  return KeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
}

// The server certificate must carry the key and be signed by the CA.
bool Fits(X509* ca, X509* cert, EVP_PKEY* key) {
  EVP_PKEY* caKey = X509_get0_pubkey(ca);
  return caKey && X509_check_private_key(cert, key) == 1 && X509_verify(cert, caKey) == 1;
}

int WritePems(const std::string& dir, X509* ca, X509* cert, EVP_PKEY* key) {
  std::string caPem = CertificatePem(ca), certPem = CertificatePem(cert), keyPem = KeyPem(key);
  if (caPem.empty() || certPem.empty() || keyPem.empty()) return EPROTO;
  if (int rc = WriteFileAtomically(dir + "/server.key", keyPem, 0600)) return rc;
  if (int rc = WriteFileAtomically(dir + "/server.pem", certPem)) return rc;
  return WriteFileAtomically(dir + "/ca.pem", caPem);
}

}  // namespace

ServerIdentity::~ServerIdentity() { Reset(); }

void ServerIdentity::Reset() {
  X509_free(cert_);
  EVP_PKEY_free(key_);
  cert_ = nullptr;
  key_ = nullptr;
  caPath_.clear();
}

int ServerIdentity::LoadOrCreate(const std::string& dir) {
  Reset();
  if (Load(dir)) return 0;
  int rc = Create(dir);
  return rc ? rc : (Load(dir) ? 0 : EPROTO);
}

bool ServerIdentity::Load(const std::string& dir) {
  X509Ptr ca = ReadCertificate(dir + "/ca.pem");
  X509Ptr cert = ReadCertificate(dir + "/server.pem");
  KeyPtr key = ReadKey(dir + "/server.key");
  if (!ca || !cert || !key || !Fits(ca.get(), cert.get(), key.get())) return false;
  cert_ = cert.release();
  key_ = key.release();
  caPath_ = dir + "/ca.pem";
  return true;
}

int ServerIdentity::Create(const std::string& dir) {
  KeyPtr caKey = NewKey();
  KeyPtr key = NewKey();
  if (!caKey || !key) return EPROTO;
  X509Ptr ca = NewCertificate("cloud-emulator test CA", caKey.get(), nullptr, caKey.get(), kCaExtensions);
  if (!ca) return EPROTO;
  X509Ptr cert = NewCertificate("localhost", key.get(), ca.get(), caKey.get(), kServerExtensions);
  return cert ? WritePems(dir, ca.get(), cert.get(), key.get()) : EPROTO;
}

}  // namespace emu
