#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/Reply.h"

// Small helpers of the account-side families (portal, account centre, upgrade, settings,
// registration): request bodies, digests, random values and XML replies.
namespace emu::portal {

// The text of the first element `name` below the root of an XML body (searched in the
// whole document), empty when the body does not parse or has none.
std::string XmlChildText(const std::string& body, const std::string& name);
// The root element's name; empty when the body does not parse.
std::string XmlRootName(const std::string& body);

// Fields of an application/x-www-form-urlencoded body, percent-decoded ('+' is a blank).
std::map<std::string, std::string> FormFields(std::string_view body);
// "%XX" escapes decoded, a broken one kept as it stands; '+' becomes a blank when plusIsBlank.
std::string PercentDecode(std::string_view text, bool plusIsBlank);
// A header value as the HTTP server hands it over when the client sent text: the server
// decodes every header value's "%XX" escapes (not '+'), so names are compared in this form.
std::string HeaderAsServed(std::string_view text);

// Two upper-case hexadecimal digits per byte.
std::string UpperHex(std::string_view bytes);
// Equal when ASCII letters are compared without case.
bool SameText(std::string_view a, std::string_view b);

// Upper-case hexadecimal digests.
std::string Sha1Hex(std::string_view bytes);
std::string Sha1Bytes(std::string_view bytes);
std::string Md5Hex(std::string_view bytes);

// n random bytes as lower-case hexadecimal; n random decimal digits.
std::string RandomHex(std::size_t bytes);
std::string RandomDigits(std::size_t count);

// Escaped for XML text and attribute values.
std::string XmlText(std::string_view text);
// The element `name` holding the escaped text.
std::string XmlElement(const char* name, const std::string& text);

// An XML reply (HTTP 200) of the document with the given content type.
Reply XmlDocument(std::string document, const char* contentType = "text/xml;charset=UTF-8");

}  // namespace emu::portal
