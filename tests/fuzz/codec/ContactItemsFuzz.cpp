// The contacts API's contact list reader over any reply: an error code or -50, entries of
// an unexpected shape left out, phone numbers of at most 11 digits, names of at most 100
// characters.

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
  tagItemGetListRet ret;
  const int result = CIAdressOP::ParseItemGetListRet(reply, ret);
  if (result != ret.nErrorCode || ret.items.size() > 5000) std::abort();
  for (const tagItemInfo& item : ret.items) {
    if (item.name.size() > 100) std::abort();
    for (const std::wstring& phone : item.phones) {
      if (phone.size() > 11 || phone.find_first_not_of(L"0123456789") != std::wstring::npos) std::abort();
    }
  }
  return 0;
}
