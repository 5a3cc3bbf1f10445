/*
 * Supplies the portal code with digests, random tokens, request decoding and XML answers. Digests
 * are computed as raw bytes and turned into hex only at the end, so that one digest can be part of
 * the input of the next. The functions that read request bodies give empty results for input they
 * can't parse, which leaves callers to test for emptiness. No state is kept between calls.
 */
#include "families/PortalTools.h"

#include <algorithm>
#include <cctype>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <pugixml.hpp>

namespace emu::portal {

namespace {

// The result is binary and may hold zero bytes, so it is built from the length: 20 bytes for
// SHA-1, 16 for MD5.
std::string Digest(const EVP_MD* md, std::string_view bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr);
  return std::string(reinterpret_cast<const char*>(out), length);
}

}  // namespace

std::string UpperHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // The unsigned type keeps the index in range: byte 0xAF gives 10 and 15, thus "AF".
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

bool SameText(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count));
  return bytes;
}

}  // namespace

std::string XmlChildText(const std::string& body, const std::string& name) {
  pugi::xml_document doc;
  if (!doc.load_buffer(body.data(), body.size())) return {};
  // The search covers descendants of the root at any depth, but not the root itself, and takes the
  // first match. With no match the null node's text is empty.
  pugi::xml_node node = doc.document_element().find_node(
      [&](pugi::xml_node n) { return n.type() == pugi::node_element && name == n.name(); });
  return node.text().as_string();
}

std::string XmlRootName(const std::string& body) {
  pugi::xml_document doc;
  if (!doc.load_buffer(body.data(), body.size())) return {};
  return doc.document_element().name();
}

std::string PercentDecode(std::string_view text, bool plusIsBlank) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present: "%41" becomes "A", while "%4" and "%zz" are copied through
    // unchanged.
    const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      // Only a literal plus turns into a blank; "%2B" was decoded above and stays a plus.
      out += plusIsBlank && text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

std::string HeaderAsServed(std::string_view text) { return PercentDecode(text, false); }

std::map<std::string, std::string> FormFields(std::string_view body) {
  std::map<std::string, std::string> fields;
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    const std::size_t eq = pair.find('=');
    // Splitting comes before decoding, so "%26" or "%3D" inside a value can't break the pair
    // apart. A pair without "=" is dropped, and the last of several equal names wins.
    if (eq != std::string_view::npos)
      fields[PercentDecode(pair.substr(0, eq), true)] = PercentDecode(pair.substr(eq + 1), true);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
  }
  return fields;
}

std::string Sha1Bytes(std::string_view bytes) { return Digest(EVP_sha1(), bytes); }

std::string Sha1Hex(std::string_view bytes) { return UpperHex(Sha1Bytes(bytes)); }

std::string Md5Hex(std::string_view bytes) { return UpperHex(Digest(EVP_md5(), bytes)); }

// The count is in bytes, so the text is twice as long: 8 gives 16 lowercase hex digits.
std::string RandomHex(std::size_t bytes) {
  std::string hex = UpperHex(RandomBytes(bytes));
  for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return hex;
}

std::string RandomDigits(std::size_t count) {
  std::string digits;
  // One random byte makes one digit, leading zeros included: 137 gives "7".
  for (unsigned char byte : RandomBytes(count)) digits += static_cast<char>('0' + byte % 10);
  return digits;
}

// The single quote is left as it is, so attribute values built with this must stand in double
// quotes.
std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string XmlElement(const char* name, const std::string& text) {
  return std::string("<") + name + ">" + XmlText(text) + "</" + name + ">";
}

// Sets only the content type and body; it is also used for plain text and HTML answers, and the
// document is not checked.
Reply XmlDocument(std::string document, const char* contentType) {
  Reply reply;
  reply.contentType = contentType;
  reply.body = std::move(document);
  return reply;
}

}  // namespace emu::portal
