/*
 * Encodes a name byte by byte into a form usable in file names; '%' itself is escaped, so
 * different names cannot meet in one result.
 */
#include "ObjectName.h"

namespace plat::detail {

namespace {

bool Kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

std::string EncodeObjectName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (Kept(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: '/' is 0x2F and becomes "%2F".
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out.size() > kMaxEncodedName ? std::string() : out;
}

}  // namespace plat::detail
