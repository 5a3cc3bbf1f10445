// The per-user data protection's reading of stored byte values: any value opens (a value
// without the marker comes back as it is) or fails with its code and nothing out; and the
// protected form of any bytes opens to them.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzHome.h"
#include "plat/DataProtection.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhome::Make("unprotect_data");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  std::string plain = "left";
  const plat::DWORD rc = plat::UnprotectData(stored, &plain);
  if (rc != plat::ERROR_SUCCESS && !plain.empty()) std::abort();
  if (rc == plat::ERROR_SUCCESS && !stored.starts_with(std::string_view("\0PD", 3)) && plain != stored) std::abort();

  std::string sealed;
  std::string back;
  if (plat::ProtectData(stored, &sealed) != plat::ERROR_SUCCESS) std::abort();
  if (plat::UnprotectData(sealed, &back) != plat::ERROR_SUCCESS || back != stored) std::abort();
  return 0;
}
