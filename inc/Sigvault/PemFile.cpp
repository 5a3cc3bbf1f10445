/*
 * Reads certificates from PEM files through a BIO that frees itself when the reading function
 * returns; the certificates outlive it and belong to the receiver.
 */
#include "PemFile.h"

#include <openssl/err.h>
#include <openssl/pem.h>

namespace sigvault {

namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

BioPtr OpenFile(const std::string& path) { return BioPtr(BIO_new_file(path.c_str(), "r"), BIO_free); }

X509* ReadNext(BIO* bio) {
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  if (cert == nullptr) ERR_clear_error();  // the end of the file reads as an error
  return cert;
}

}  // namespace

X509Ptr ReadCertificate(const std::string& path) {
  BioPtr bio = OpenFile(path);
  return X509Ptr(bio ? ReadNext(bio.get()) : nullptr, X509_free);
}

bool AppendCertificates(const std::string& path, STACK_OF(X509) * stack) {
  BioPtr bio = OpenFile(path);
  if (!bio) return false;
  int added = 0;
  while (X509* cert = ReadNext(bio.get())) {
    // A successful push hands the certificate to the stack. After a failed one it must be freed
    // here, while those pushed earlier stay in the stack.
    if (!sk_X509_push(stack, cert)) {
      X509_free(cert);
      return false;
    }
    ++added;
  }
  return added > 0;
}

}  // namespace sigvault
