// The contacts API's group list reader over any reply: an error code or -50, never more
// groups than the reader's limit.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "plat/Text.h"
#include "server/src/adressop/IAdressOP.h"
#include "server/src/log/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CLog::m_bStop = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring reply = plat::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  tagGroupGetListRet ret;
  const int result = CIAdressOP::ParseGroupGetListRet(reply, ret);
  if (result != ret.nErrorCode || ret.groups.size() > 5000) std::abort();
  return 0;
}
