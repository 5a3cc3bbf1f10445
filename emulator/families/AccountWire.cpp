/*
 * Reads and builds the pieces of the account requests: XML bodies, escaped elements, digests,
 * reply keys and encrypted replies. The key functions return MD5 hex text, and
 * EncryptZeroFilledHex takes such text as raw characters, not as decoded hex. An XmlBody must be
 * loaded before its children are read.
 */
#include "families/AccountWire.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <regex>

#include "families/PortalTools.h"

namespace emu {

namespace {

// The client's shipped defaults of LoginDigestDomain, AppointCode and PlainLoginKeyText.
constexpr char kDigestDomain[] = "chatra.orvane.example";
constexpr char kAppointCode[] = "Gk7w&tbH!p";
constexpr char kPlainKeyText[] = "mU5b#x2Fe9";

}  // namespace

bool XmlBody::Load(const std::string& text) {
  if (!doc_.load_buffer(text.data(), text.size())) return false;
  root_ = doc_.document_element();
  return static_cast<bool>(root_);
}

// A missing child reads as an empty string, just like an empty element; Has tells the two apart.
std::string XmlBody::Child(const char* name) const { return root_.child(name).text().as_string(); }

bool XmlBody::Has(const char* name) const { return static_cast<bool>(root_.child(name)); }

std::string Element(const std::string& name, const std::string& text) {
  std::string out = "<" + name + ">";
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out + "</" + name + ">";
}

std::string EncryptZeroFilledHex(const std::string& keyText, const std::string& plain) {
  std::string blocks = plain;
  // Rounds up to whole blocks: 20 bytes become 32, 16 stay 16 and none stay none. The length is
  // not recorded, so a reader cannot tell fill from zeros that ended the text.
  blocks.resize((plain.size() + 15) / 16 * 16, '\0');
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string out(blocks.size() + 16, '\0');
  int length = 0;
  const auto* key = reinterpret_cast<const unsigned char*>(keyText.data());
  // The size check must come first, because OpenSSL reads 16 key bytes whatever the string's
  // length. A short key or a failing cipher call gives an empty string.
  if (keyText.size() < 16 || !EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) ||
      !EVP_CIPHER_CTX_set_padding(ctx.get(), 0) ||
      !EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
                         reinterpret_cast<const unsigned char*>(blocks.data()), static_cast<int>(blocks.size())))
    return {};
  return portal::UpperHex(std::string_view(out.data(), static_cast<std::size_t>(length)));
}

std::string RequestBase(const Request& request) {
  static const std::regex kHost(R"([A-Za-z0-9.\-]+(:[0-9]{1,5})?)");
  std::string host = request.Header("Host");
  if (!std::regex_match(host, kHost)) host = "127.0.0.1";
  return request.scheme + "://" + host;
}

std::string RandomText(std::size_t length, const char* alphabet) {
  const std::string chars(alphabet);
  std::string out(length, '0');
  unsigned char bytes[64];
  for (std::size_t i = 0; i < length; ++i) {
    // Draws 64 fresh bytes at a time, so a length of 100 draws twice. The alphabet must not be
    // empty, as its size is the divisor below.
    if (i % sizeof bytes == 0) RAND_bytes(bytes, sizeof bytes);
    out[i] = chars[bytes[i % sizeof bytes] % chars.size()];
  }
  return out;
}

std::string LoginDigest(const std::string& password) {
  return portal::Sha1Hex(std::string(kDigestDomain) + ":" + password);
}

std::string HttpsReplyKey(const std::string& credential, const std::string& pintype) {
  // Pin type "9" hashes the credential as it was sent; the other types use its MD5 hex instead.
  if (pintype == "9") return portal::Md5Hex(credential + kAppointCode);
  return portal::Md5Hex(portal::Md5Hex(credential) + kAppointCode);
}

std::string PasswordDigestHex(const std::string& password) { return portal::Md5Hex(password); }

std::string PlainSecInfo(const std::string& user, const std::string& password, const std::string& random) {
  return portal::Md5Hex(user + PasswordDigestHex(password) + random);
}

std::string PlainReplyKey(const std::string& password) {
  return portal::Md5Hex(PasswordDigestHex(password) + kPlainKeyText);
}

}  // namespace emu
