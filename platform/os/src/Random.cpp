/*
 * Draws random bytes from the kernel and shapes 16 of them into GUID text; when getrandom fails,
 * both functions return an empty string.
 */
#include "plat/Random.h"

#include <cerrno>
#include <sys/random.h>

namespace plat {

std::string RandomBytes(std::size_t n) {
  std::string out(n, '\0');
  std::size_t filled = 0;
  while (filled < n) {
    ssize_t got = ::getrandom(out.data() + filled, n - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return {};
    filled += static_cast<std::size_t>(got);
  }
  return out;
}

std::string NewGuidString(GuidForm form) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string bytes = RandomBytes(16);
  if (bytes.empty()) return {};
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
  std::string text = form == GuidForm::Braced ? "{" : "";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    // Where char is signed, a byte such as 0xF0 would be negative and index before the table.
    auto b = static_cast<unsigned char>(bytes[i]);
    text += kHex[b >> 4];
    text += kHex[b & 0x0F];
  }
  if (form == GuidForm::Braced) text += '}';
  return text;
}

}  // namespace plat
