// Hexadecimal text back to bytes: any text gives (length + 1) / 2 bytes, and the bytes'
// own hexadecimal reads back to them.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/HexText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string bytes = HexToBytes(text);
  if (bytes.size() != (size + 1) / 2) std::abort();
  if (HexToBytes(BytesToHex(bytes)) != bytes) std::abort();
  return 0;
}
