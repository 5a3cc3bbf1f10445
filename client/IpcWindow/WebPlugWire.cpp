/*
 * Converts integers and texts to and from their wire bytes, independent of the machine's own byte
 * order.
 */
#include "IpcWindow/WebPlugWire.h"

#include <cstdint>

#include "plat/Text.h"

namespace webwire {

std::string IntBytes(int value) {
  auto bits = static_cast<std::uint32_t>(value);
  std::string bytes(4, '\0');
  // Lowest byte first: 100 becomes 64 00 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return bytes;
}

int ReadInt(std::string_view bytes) {
  if (bytes.size() < 4) return 0;
  std::uint32_t bits = 0;
  // The cast to unsigned char keeps a byte of 0x80 or above from being sign-extended over the
  // other bits.
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<int>(bits);
}

std::string TextBytes(std::wstring_view text) { return plat::ToUtf16Le(text); }

std::wstring ReadText(std::string_view bytes) { return plat::FromUtf16Le(bytes.data(), bytes.size()); }

}  // namespace webwire
