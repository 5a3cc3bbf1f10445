#pragma once

#include <string>

#include <pugixml.hpp>

#include "core/Request.h"

namespace emu {

// The account server's side of the digests, keys and documents both ends of the account
// requests agree on (docs/account-server.md).

// An XML request body; the children of its top-level element are read by name.
class XmlBody {
 public:
  bool Load(const std::string& text);
  std::string Child(const char* name) const;
  bool Has(const char* name) const;

 private:
  pugi::xml_document doc_;
  pugi::xml_node root_;
};

// <name>text</name> with & < > escaped.
std::string Element(const std::string& name, const std::string& text);

// Upper-case hexadecimal of AES-128-ECB under the key text's first 16 bytes, the plain text
// zero-filled to whole blocks: the form of the HTTPS log-in reply and the plain log-in reply.
std::string EncryptZeroFilledHex(const std::string& keyText, const std::string& plain);
// The address the request reached, as replies hand it back: scheme and Host header when
// that is a plain host and port, else the loopback address with the scheme.
std::string RequestBase(const Request& request);
// Random text of the alphabet's characters.
std::string RandomText(std::size_t length, const char* alphabet = "0123456789ABCDEF");

// The log-in digest of a password (pin types "0" and "9").
std::string LoginDigest(const std::string& password);
// The HTTPS road's reply key text for the credential the request sent.
std::string HttpsReplyKey(const std::string& credential, const std::string& pintype);
// The plain log-in: the password digest's hex, the request's secInfo and the reply key.
std::string PasswordDigestHex(const std::string& password);
std::string PlainSecInfo(const std::string& user, const std::string& password, const std::string& random);
std::string PlainReplyKey(const std::string& password);

}  // namespace emu
