/*
 * Turns passwords into their stored form and back. Outgoing text goes through the platform's data
 * protection. Incoming text is sorted by its alphabet: upper-case hexadecimal is decoded,
 * decrypted and stripped of padding here, while other text goes to the platform. The helpers
 * signal failure by an empty string or false, which ProtectPassword turns into an emptied text and
 * OpenOlderProtectedPassword into false.
 */
#include "Protect/ProtectPassword.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "Protect/ProtectKey.h"
#include "plat/DataProtection.h"
#include "plat/Text.h"

namespace {

constexpr std::size_t kAesBlock = 16;
constexpr std::size_t kCipherHexBlock = 2 * kAesBlock;

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

bool IsUpperHex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'); }

int HexValue(wchar_t c) { return c <= L'9' ? c - L'0' : c - L'A' + 10; }

// Expects digits and "A" to "F" only, since HexValue does not check: "4A" becomes 4 * 16 + 10 =
// 74. A last unpaired character would be dropped.
std::string HexBytes(const std::wstring& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1]));
  return bytes;
}

// Raw AES-128-ECB decryption of whole blocks; false on a failure of the cipher.
bool DecryptBlocks(const std::string& cipher, const ProtectKey& key, std::string& plain) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
  // With the library's own padding turned off, the output is as long as the input, so a buffer of
  // cipher.size() is enough and StripPadding can judge the padding itself.
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    return false;
  plain.assign(cipher.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  int written = 0;
  int last = 0;
  if (EVP_DecryptUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(cipher.data()),
                        static_cast<int>(cipher.size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), out + written, &last) != 1)
    return false;
  plain.resize(static_cast<std::size_t>(written + last));
  return true;
}

// Takes PKCS#7 padding off: 1 to 16 bytes, each holding the count. false when it is not.
bool StripPadding(std::string& plain) {
  if (plain.empty()) return false;
  const std::size_t count = static_cast<unsigned char>(plain.back());
  // The bound by plain.size() keeps the iterator arithmetic below inside the string. A last byte
  // of 3 needs the last three bytes to be 3; a count of 16 takes off a whole block.
  if (count == 0 || count > kAesBlock || count > plain.size()) return false;
  const bool uniform = std::all_of(plain.end() - static_cast<std::ptrdiff_t>(count), plain.end(),
                                   [count](char c) { return static_cast<unsigned char>(c) == count; });
  if (!uniform) return false;
  plain.resize(plain.size() - count);
  return true;
}

std::wstring OpenOlderForm(const std::wstring& hex) {
  ProtectKey key;
  std::string plain;
  // 32 characters make one 16-byte block; 48 would be a block and a half and are refused before a
  // key is built.
  if (hex.size() % kCipherHexBlock != 0 || !BuildProtectKey(key)) return {};
  if (!DecryptBlocks(HexBytes(hex), key, plain) || !StripPadding(plain)) return {};
  // Cuts at the first NUL. Without one, find returns npos and min keeps the full size.
  plain.resize(std::min(plain.size(), plain.find('\0')));
  return plat::FromUtf8(plain);
}

std::wstring Protect(const std::wstring& text) {
  std::string stored;
  if (plat::ProtectText(plat::ToUtf8(text), &stored) != plat::ERROR_SUCCESS) return {};
  return plat::FromUtf8(stored);
}

std::wstring Unprotect(const std::wstring& text) {
  if (IsOlderProtectedPassword(text)) return OpenOlderForm(text);
  std::string plain;
  if (plat::UnprotectText(plat::ToUtf8(text), &plain) != plat::ERROR_SUCCESS) return {};
  return plat::FromUtf8(plain);
}

}  // namespace

bool IsOlderProtectedPassword(const std::wstring& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsUpperHex);
}

bool OpenOlderProtectedPassword(const std::wstring& text, std::wstring& password) {
  if (!IsOlderProtectedPassword(text)) return false;
  std::wstring opened = OpenOlderForm(text);
  if (opened.empty()) return false;
  // Assigned only after a successful opening, so password keeps its old value whenever false is
  // returned.
  password = std::move(opened);
  return true;
}

void ProtectPassword(std::wstring& text, int direction) {
  if (text.empty()) return;
  text = direction == 1 ? Protect(text) : Unprotect(text);
}
