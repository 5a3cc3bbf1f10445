// The emulator's Authorization reader over what a client sends, and its Base64: a decoded
// text re-encodes and decodes to the same bytes, and any bytes' encoding decodes to them.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Auth.h"
#include "core/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto credentials = emu::ParseAuthorization(input)) {
    if (credentials->account.empty()) std::abort();
  }
  if (const auto bytes = emu::Base64Decode(input)) {
    if (bytes->size() > input.size() / 4 * 3) std::abort();
    if (emu::Base64Decode(emu::Base64Encode(*bytes)) != *bytes) std::abort();
  }
  if (emu::Base64Decode(emu::Base64Encode(input)) != std::string(input)) std::abort();
  return 0;
}
