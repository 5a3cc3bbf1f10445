/*
 * Encrypts byte strings with AES-256-GCM into a marked value and decrypts them again, passing
 * clear values through. A value is marker, version, nonce, ciphertext and tag, in that order; the
 * marker and version are authenticated too, so changing them cannot yield a decrypted result. The
 * text pair wraps the byte pair in Base64 and tells by the decoded shape whether a text is
 * protected. A failed call leaves the output empty.
 */
#include "plat/DataProtection.h"

#include <memory>
#include <openssl/evp.h>
#include <optional>

#include "Base64.h"
#include "ProtectionKey.h"
#include "plat/Random.h"

namespace plat {

namespace {

// The length is given because the marker starts with a NUL, where a plain C string would end.
constexpr std::string_view kMarker("\0PD", 3);
constexpr char kVersion = 0x01;
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
int Size(std::string_view s) { return static_cast<int>(s.size()); }

bool Marked(std::string_view value) { return value.substr(0, kMarker.size()) == kMarker; }

// The shape of a version-1 value; text that decodes to less is a clear value.
bool ShapedAsProtected(std::string_view value) {
  // The least size is 4 + 12 + 16 = 32 bytes, the value of an empty plaintext. Testing it first
  // keeps the version index in range.
  return Marked(value) && value.size() >= kHeaderBytes + kNonceBytes + kTagBytes && value[kMarker.size()] == kVersion;
}

// out holds header and nonce; the ciphertext and tag are appended.
bool Seal(const detail::ProtectionKey& key, std::string_view plain, std::string* out) {
  Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string_view header(out->data(), kHeaderBytes);
  // GCM ciphertext is as long as its plaintext and the tag follows it: 5 bytes give a body of 21.
  std::string body(plain.size() + kTagBytes, '\0');
  int n = 0;
  int last = 0;
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.Bytes(), Bytes(*out) + kHeaderBytes) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &n, Bytes(header), Size(header)) == 1 &&
            EVP_EncryptUpdate(ctx.get(), Bytes(body), &n, Bytes(plain), Size(plain)) == 1 &&
            EVP_EncryptFinal_ex(ctx.get(), Bytes(body) + n, &last) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, Bytes(body) + plain.size()) == 1;
  if (ok) out->append(body);
  return ok;
}

bool Open(const detail::ProtectionKey& key, std::string_view stored, std::string* out) {
  std::string_view header = stored.substr(0, kHeaderBytes);
  std::string_view nonce = stored.substr(kHeaderBytes, kNonceBytes);
  // Needs at least 32 bytes, or the subtraction wraps; UnprotectData checks the shape before it
  // calls.
  std::string_view cipher = stored.substr(kHeaderBytes + kNonceBytes, stored.size() - kHeaderBytes - kNonceBytes - kTagBytes);
  std::string tag(stored.substr(stored.size() - kTagBytes));
  Context ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string plain(cipher.size(), '\0');
  int n = 0;
  int last = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.Bytes(), Bytes(nonce)) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &n, Bytes(header), Size(header)) == 1 &&
            EVP_DecryptUpdate(ctx.get(), Bytes(plain), &n, Bytes(cipher), Size(cipher)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, Bytes(tag)) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), Bytes(plain) + n, &last) == 1;
  // The plaintext is handed over only once EVP_DecryptFinal_ex has matched the tag; before that it
  // is unverified.
  if (ok) *out = std::move(plain);
  return ok;
}

}  // namespace

DWORD ProtectData(std::string_view plain, std::string* out) {
  out->clear();
  detail::ProtectionKey key;
  if (DWORD rc = key.Load(true)) return rc;
  // GCM must not use a nonce twice under one key, so each call draws a new one.
  std::string nonce = RandomBytes(kNonceBytes);
  if (nonce.size() != kNonceBytes) return ERROR_NOT_ENOUGH_MEMORY;
  std::string result = std::string(kMarker) + kVersion + nonce;
  if (!Seal(key, plain, &result)) return ERROR_NOT_ENOUGH_MEMORY;
  *out = std::move(result);
  return ERROR_SUCCESS;
}

DWORD UnprotectData(std::string_view stored, std::string* out) {
  out->clear();
  if (!Marked(stored)) {
    out->assign(stored);
    return ERROR_SUCCESS;
  }
  // A marked value that is too short or of another version is refused, not returned as clear.
  if (!ShapedAsProtected(stored)) return ERROR_INVALID_PARAMETER;
  detail::ProtectionKey key;
  if (DWORD rc = key.Load(false)) return rc;
  return Open(key, stored, out) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

DWORD ProtectText(std::string_view plain, std::string* base64) {
  std::string bytes;
  DWORD rc = ProtectData(plain, &bytes);
  *base64 = rc == ERROR_SUCCESS ? detail::EncodeBase64(bytes) : std::string();
  return rc;
}

DWORD UnprotectText(std::string_view stored, std::string* plain) {
  std::optional<std::string> bytes = detail::DecodeBase64(stored);
  // A clear text may happen to be valid Base64: "abcd" decodes to 3 bytes, lacks the shape and
  // comes back unchanged.
  if (!bytes || !ShapedAsProtected(*bytes)) {
    plain->assign(stored);
    return ERROR_SUCCESS;
  }
  return UnprotectData(*bytes, plain);
}

}  // namespace plat
