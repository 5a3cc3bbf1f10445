// The file-manager module's opening of stored and handed-over passwords (direction 0):
// any text opens or empties, and what the main program's password cipher makes of any text
// (upper-case hexadecimal of AES-128-ECB with PKCS#7 padding) opens back to it.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Crypt/Crypt.h"
#include "FuzzHome.h"
#include "Protect/ProtectPassword.h"
#include "plat/Text.h"

namespace {

std::string& KeyText() {
  static std::string key;
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhome::Make("older_password");
  // The pass phrase comes from sdkconfig.ini beside the program: without it nothing opens.
  if (GetPasswordKeyText(KeyText()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::wstring text = plat::FromUtf8(input);
  ProtectPassword(text, 0);

  const std::wstring password = plat::FromUtf8(input.c_str());
  if (password.empty()) return 0;
  std::wstring handed = plat::FromUtf8(AesEcbEncryptHex(plat::ToUtf8(password), KeyText()));
  if (!IsOlderProtectedPassword(handed)) std::abort();
  ProtectPassword(handed, 0);
  if (handed != password) std::abort();
  return 0;
}
