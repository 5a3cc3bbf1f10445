// The per-user data protection's reading of stored text values: any text opens (a clear
// value comes back as it is) or fails with its code and nothing out; and the protected form
// of any text opens to it.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzHome.h"
#include "plat/DataProtection.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhome::Make("unprotect_text");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  std::string plain = "left";
  if (plat::UnprotectText(stored, &plain) != plat::ERROR_SUCCESS && !plain.empty()) std::abort();

  std::string text;
  std::string back;
  if (plat::ProtectText(stored, &text) != plat::ERROR_SUCCESS) std::abort();
  if (plat::UnprotectText(text, &back) != plat::ERROR_SUCCESS || back != stored) std::abort();
  return 0;
}
