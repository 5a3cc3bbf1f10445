/*
 * Turns a lock password into a text that can be stored and checks candidates against it. The text
 * has four fields divided by $: scheme, iteration count, salt and digest, the last two in Base64.
 * Make draws a random salt and derives the digest, while Matches parses the text and derives again
 * with the salt and count found there. An empty value or a single space stands for no password and
 * is stored unchanged.
 */
#include "Database/LockPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

#include "plat/Text.h"

namespace {

constexpr char kScheme[] = "PBKDF2-SHA256";
// Goes into each new text, so changing it leaves older texts valid. It has to stay within
// kMaxIterations, or Parse would reject what Make writes.
constexpr int kIterations = 600000;
constexpr int kMaxIterations = 10000000;  // a bound on the work a stored value can ask for
constexpr size_t kSaltBytes = 16;
constexpr size_t kDigestBytes = 32;

struct LockDigest {
  int iterations = 0;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> digest;
};

bool NoPassword(const std::wstring& value) { return value.empty() || value == L" "; }

std::string ToBase64(const std::vector<unsigned char>& bytes) {
  // Base64 gives 4 characters for each started group of 3 bytes: 16 bytes make 24 characters, 32
  // make 44. EVP_EncodeBlock also writes a final NUL, which falls on the string's own terminator.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(n));
  return text;
}

// Exactly `size` bytes from Base64 text, else empty.
std::vector<unsigned char> FromBase64(std::string_view text, size_t size) {
  if (text.size() != 4 * ((size + 2) / 3)) return {};
  std::vector<unsigned char> bytes(text.size() / 4 * 3);
  if (EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 0)
    return {};
  bytes.resize(size);  // EVP_DecodeBlock keeps the padding's zero bytes
  return bytes;
}

// Needs the salt and iterations filled in beforehand.
bool Derive(const std::wstring& password, LockDigest& digest) {
  const std::string utf8 = plat::ToUtf8(password);
  digest.digest.assign(kDigestBytes, 0);
  return PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), digest.salt.data(),
                           static_cast<int>(digest.salt.size()), digest.iterations, EVP_sha256(),
                           static_cast<int>(kDigestBytes), digest.digest.data()) == 1;
}

// The parts are views into text, which has to outlive them. Empty fields are kept, so a$$b gives
// three parts.
std::vector<std::string_view> SplitDollar(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find('$', start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool Parse(const std::wstring& stored, LockDigest& out) {
  const std::string text = plat::ToUtf8(stored);
  const auto parts = SplitDollar(text);
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  const auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), out.iterations);
  // Comparing end with the field's end rejects trailing characters, as in 600000x.
  if (ec != std::errc() || end != parts[1].data() + parts[1].size() || out.iterations < 1 ||
      out.iterations > kMaxIterations)
    return false;
  out.salt = FromBase64(parts[2], kSaltBytes);
  out.digest = FromBase64(parts[3], kDigestBytes);
  return !out.salt.empty() && !out.digest.empty();
}

}  // namespace

namespace lockpsw {

bool Make(const std::wstring& password, std::wstring& stored) {
  if (NoPassword(password)) {
    stored = password;
    return true;
  }
  LockDigest digest;
  digest.iterations = kIterations;
  digest.salt.assign(kSaltBytes, 0);
  if (RAND_bytes(digest.salt.data(), static_cast<int>(kSaltBytes)) != 1 || !Derive(password, digest)) return false;
  stored = plat::FromUtf8(std::string(kScheme) + "$" + std::to_string(digest.iterations) + "$" +
                          ToBase64(digest.salt) + "$" + ToBase64(digest.digest));
  return true;
}

bool IsStoredForm(const std::wstring& value) {
  LockDigest digest;
  return NoPassword(value) || Parse(value, digest);
}

bool ToStoredForm(const std::wstring& value, std::wstring& stored) {
  if (!IsStoredForm(value)) return Make(value, stored);
  stored = value;
  return true;
}

bool Matches(const std::wstring& stored, const std::wstring& candidate) {
  LockDigest expected;
  // A stored empty value or single space does not parse, so no candidate matches it.
  if (!Parse(stored, expected)) return false;
  LockDigest actual{expected.iterations, expected.salt, {}};
  // CRYPTO_memcmp takes the same time wherever the digests differ.
  return Derive(candidate, actual) && CRYPTO_memcmp(actual.digest.data(), expected.digest.data(), kDigestBytes) == 0;
}

}  // namespace lockpsw
