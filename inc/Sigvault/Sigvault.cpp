/*
 * Implements the exported C functions as thin wrappers over the sigvault functions. Each body runs
 * inside Boundary, which turns an exception into that export's failure value. Input bytes are
 * copied into strings, worked on there, and handed to the caller's buffer as the last step, so an
 * earlier refusal leaves that buffer alone. Strings that hold keys or clear text sit in Wiped.
 */
#include "SigvaultApi.h"

#include <openssl/crypto.h>
#include <openssl/err.h>

#include <cstring>
#include <string>
#include <vector>

#include "AesEcb.h"
#include "CallerBuffer.h"
#include "CertEncrypt.h"
#include "ChainVerifier.h"
#include "KeyText.h"
#include "NotBefore.h"
#include "TrustAnchor.h"

namespace {

constexpr int kMaxChainFiles = 64;

// Runs an export's body: no exception leaves the library, and no OpenSSL error is left in
// the calling thread's queue for the host's other OpenSSL users to trip over.
template <class Result, class Body>
Result Boundary(Result failure, Body body) noexcept {
  // Starting from failure makes a body that throws, for instance when memory runs out, return the
  // same value as one that refuses.
  Result result = failure;
  try {
    result = body();
  } catch (...) {
  }
  // Reached on both outcomes, and after the body's locals are destroyed, so errors queued while
  // they are released go too.
  ERR_clear_error();
  return result;
}

// Clears a secret held in a string when the export ends.
struct Wiped {
  std::string text;
  ~Wiped() { OPENSSL_cleanse(text.data(), text.size()); }
};

bool ChainList(int count, const char* paths, std::vector<std::string>* list) {
  if (count < 0 || count > kMaxChainFiles || (count > 0 && paths == nullptr)) return false;
  for (int i = 0; i < count; ++i) {
    // Each path ends at its NUL: for "a.pem" the string takes 5 characters and the pointer then
    // moves 6. The caller must supply count terminated strings, as no total length bounds the
    // reading.
    std::string path(paths);
    if (path.empty()) return false;
    paths += path.size() + 1;
    list->push_back(std::move(path));
  }
  return true;
}

bool Aes(bool encrypt, unsigned char* out, int* length, const unsigned char* data, int dataLength,
         const unsigned char* key, int keyLength) {
  // Data and result are wiped alike because the clear text is in one or the other, depending on
  // the direction.
  Wiped in, k, result;
  if (keyLength != 16 || !sigvault::TakeBytes(data, dataLength, &in.text) ||
      !sigvault::TakeBytes(key, keyLength, &k.text)) {
    return false;
  }
  bool ok = encrypt ? sigvault::AesEcbEncrypt(k.text, in.text, &result.text)
                    : sigvault::AesEcbDecrypt(k.text, in.text, &result.text);
  return ok && sigvault::GiveBytes(result.text, out, length);
}

}  // namespace

bool GeneryRandKey(char* key, int* length, int bits) {
  return Boundary(false, [&] {
    Wiped text;
    return sigvault::MakeKeyText(bits, &text.text) && sigvault::GiveText(text.text, key, length);
  });
}

bool EnecyptDataToHexByCertPublicKey(char* hex, int* length, const unsigned char* data, int dataLength,
                                     const char* certPath) {
  return Boundary(false, [&] {
    Wiped in;
    // The encrypted text is no secret, so a plain string will do.
    std::string result;
    return certPath != nullptr && sigvault::TakeBytes(data, dataLength, &in.text) &&
           sigvault::EncryptToCertificate(certPath, in.text, &result) && sigvault::GiveText(result, hex, length);
  });
}

int Verify(const char* certPath, int chainCount, const char* chainPaths, const char* hostName) {
  return Boundary(sigvault::kChainUnusable, [&] {
    std::vector<std::string> chain;
    if (certPath == nullptr || hostName == nullptr || !ChainList(chainCount, chainPaths, &chain)) {
      return sigvault::kChainUnusable;
    }
    // The anchor comes from the program folder on each call, so no argument can choose it.
    return sigvault::VerifyChain(sigvault::TrustAnchorPath(), certPath, chain, hostName);
  });
}

bool GetNotBeforeTm(char* text, int size, const char* regKey, const char* valueName) {
  return Boundary(false, [&] {
    std::string value;
    // size arrives by value, so this local takes the in/out length and the caller does not learn
    // the written count.
    int length = size;
    return regKey != nullptr && valueName != nullptr && sigvault::ReadNotBefore(regKey, valueName, &value) &&
           sigvault::GiveText(value, text, &length);
  });
}

bool AESEncrypECBData(unsigned char* out, int* length, const unsigned char* data, int dataLength,
                      const unsigned char* key, int keyLength) {
  return Boundary(false, [&] { return Aes(true, out, length, data, dataLength, key, keyLength); });
}

bool AESDecryptECBData(unsigned char* out, int* length, const unsigned char* data, int dataLength,
                       const unsigned char* key, int keyLength) {
  return Boundary(false, [&] { return Aes(false, out, length, data, dataLength, key, keyLength); });
}
