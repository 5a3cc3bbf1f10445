// Hexadecimal pairs of the drawing unit read back to bytes: every pair of the text is read
// without reading past its terminator, and the digits of any bytes read back to them.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "mfcctrl/Draw/HexText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    plat::BYTE value = 0xAA;
    HexPairToByte(&value, text.c_str() + i);
  }
  std::string hex;
  BytesToHexString(data, &hex, size);
  if (hex.size() != 2 * size) std::abort();
  for (std::size_t i = 0; i < size; ++i) {
    plat::BYTE back = 0;
    HexPairToByte(&back, hex.c_str() + 2 * i);
    if (back != data[i]) std::abort();
  }
  return 0;
}
