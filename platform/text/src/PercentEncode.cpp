/*
 * Percent-encodes bytes, keeping ASCII letters, digits and four marks; it works byte by byte, so é
 * in UTF-8 gives %C3%A9.
 */
#include "plat/PercentEncode.h"

namespace plat {
namespace {

std::string Encode(std::string_view bytes, bool blankAsPlus) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      encoded += c;
    } else if (blankAsPlus && byte == ' ') {
      // A real + becomes %2B below, so a + in the output stands only for a blank.
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

}  // namespace

// A % in the input becomes %25, so text encoded twice needs decoding twice.
std::string PercentEncode(std::string_view bytes) { return Encode(bytes, false); }

std::string FormEncode(std::string_view bytes) { return Encode(bytes, true); }

}  // namespace plat
