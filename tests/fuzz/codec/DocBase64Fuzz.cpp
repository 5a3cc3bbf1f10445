// The file-manager module's Base64 encoder: the text fits the buffer it allocates and
// decodes back to the input (OpenSSL decodes).

#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Protect/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string text(input.c_str());
  std::unique_ptr<char[]> out;
  if (!Base64AllocBuffer(text.c_str(), out)) std::abort();
  Base64Encode(text.c_str(), out.get());
  const std::size_t length = std::strlen(out.get());
  if (length != 4 * ((text.size() + 2) / 3)) std::abort();
  std::string back(3 * (length / 4), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(back.data()),
                                reinterpret_cast<const unsigned char*>(out.get()), static_cast<int>(length));
  if (n < 0 || back.compare(0, text.size(), text) != 0) std::abort();
  return 0;
}
