// The account-creation reply reader over any reply: a user id, the error code, or -50.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "plat/Text.h"
#include "server/src/log/Log.h"
#include "server/src/register/IRegister.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CLog::m_bStop = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring reply = plat::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  tagMobileCreateRet ret;
  CIRegister::ParseMobileCreateRet(reply, ret);
  return 0;
}
