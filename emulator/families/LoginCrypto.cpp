/*
 * Loads a private key and a certificate chain from PEM files, recovers 16-byte AES keys from
 * hexadecimal RSA-OAEP text, and encrypts or decrypts bodies with such keys. DecryptSessionKey
 * fails until Load has stored a key, whereas the body calls use no stored state and take the
 * recovered key from their caller. The OpenSSL objects sit in unique_ptrs, so an early return
 * still frees them.
 */
#include "families/LoginCrypto.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "core/AtomicFile.h"

namespace emu {

namespace {

constexpr std::size_t kSessionKeySize = 16;

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The BIO reads the text in place without copying it, so the string must outlive the BIO.
BioPtr MemoryBio(const std::string& text) {
  return BioPtr(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free);
}

// PEM_read_bio_X509 stops after the first certificate, which in the chain file is the server's
// own. An unreadable certificate or date gives an empty string, which Load turns into EPROTO.
std::string NotBeforeOf(const std::string& pem) {
  BioPtr bio = MemoryBio(pem);
  std::unique_ptr<X509, decltype(&X509_free)> cert(
      bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
  std::tm tm{};
  char text[20];
  if (!cert || ASN1_TIME_to_tm(X509_get0_notBefore(cert.get()), &tm) != 1) return {};
  return std::strftime(text, sizeof text, "%Y%m%d%H%M%SZ", &tm) ? std::string(text) : std::string();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Each pair of digits makes one byte: "1F" gives 1 * 16 + 15 = 31. A bad digit leaves the bytes
// before it in the vector, so its content counts only when the result is true.
bool FromHex(std::string_view hex, std::vector<unsigned char>* bytes) {
  if (hex.empty() || hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return true;
}

// The padding and digests belong to a decrypt operation, so decrypt_init has to come first. Both
// digests must match those used for encrypting. A failed step, such as a key that is not RSA,
// gives a null context.
CtxPtr OaepDecryption(EVP_PKEY* key) {
  CtxPtr ctx(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
  bool ok = ctx && EVP_PKEY_decrypt_init(ctx.get()) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) == 1 &&
            EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) == 1 &&
            EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) == 1;
  if (!ok) ctx.reset();
  return ctx;
}

bool Cipher(bool encrypt, const std::string& key, const std::string& in, std::string* out) {
  if (key.size() != kSessionKeySize || (!encrypt && (in.empty() || in.size() % 16 != 0))) return false;
  CipherPtr ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  auto k = reinterpret_cast<const unsigned char*>(key.data());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k, nullptr, encrypt) != 1) return false;
  // Block filling adds 1 to 16 bytes when encrypting: 5 bytes become 16, and 16 become 32. One
  // extra block is therefore room enough, and resize cuts the rest afterwards.
  std::string result(in.size() + 16, '\0');
  auto o = reinterpret_cast<unsigned char*>(result.data());
  int done = 0, tail = 0;
  // Final writes behind the bytes Update produced, hence o + done. When decrypting, this is the
  // step that detects wrong filling.
  bool ok = EVP_CipherUpdate(ctx.get(), o, &done, reinterpret_cast<const unsigned char*>(in.data()),
                             static_cast<int>(in.size())) == 1 &&
            EVP_CipherFinal_ex(ctx.get(), o + done, &tail) == 1;
  ERR_clear_error();
  if (!ok) return false;
  result.resize(static_cast<std::size_t>(done + tail));
  *out = std::move(result);
  return true;
}

}  // namespace

int LoginCrypto::Load(const std::string& pkiDir) {
  std::string keyPem, chainPem;
  if (!ReadWholeFile(pkiDir + "/account.key", &keyPem) || !ReadWholeFile(pkiDir + "/chain.pem", &chainPem)) {
    return ENOENT;
  }
  BioPtr bio = MemoryBio(keyPem);
  key_.reset(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  notBefore_ = NotBeforeOf(chainPem);
  // The move has to follow NotBeforeOf, which still needs the text.
  chainPem_ = std::move(chainPem);
  ERR_clear_error();
  return key_ && !notBefore_.empty() ? 0 : EPROTO;
}

bool LoginCrypto::DecryptSessionKey(std::string_view hex, std::string* key) const {
  std::vector<unsigned char> block;
  CtxPtr ctx = key_ ? OaepDecryption(key_.get()) : CtxPtr(nullptr, EVP_PKEY_CTX_free);
  if (!ctx || !FromHex(hex, &block)) return false;
  // The key's size is the upper bound of the plain text. The call takes size as the room available
  // and returns the real length in it.
  std::vector<unsigned char> plain(static_cast<std::size_t>(EVP_PKEY_get_size(key_.get())));
  std::size_t size = plain.size();
  bool ok = EVP_PKEY_decrypt(ctx.get(), plain.data(), &size, block.data(), block.size()) == 1 &&
            size == kSessionKeySize;
  ERR_clear_error();
  if (ok) key->assign(reinterpret_cast<const char*>(plain.data()), size);
  return ok;
}

bool LoginCrypto::EncryptBody(const std::string& key, const std::string& plain, std::string* cipher) {
  return Cipher(true, key, plain, cipher);
}

bool LoginCrypto::DecryptBody(const std::string& key, const std::string& cipher, std::string* plain) {
  return Cipher(false, key, cipher, plain);
}

std::string LoginPkiDir() { return ORVANE_LOGIN_PKI_DIR; }

}  // namespace emu
