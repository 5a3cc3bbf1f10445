#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/register/RegisterRecords.h"

// Account registration at the subscription proxy ("PCRegisterUrl": an XML body signed with
// a WSSE user token, the portal credential of the first "AppDomains" domain) and account
// creation at the mobile account service ("MobileCreateUrl": a form body, a JSON reply).
// Stateless; synchronous on the calling thread, which blocks in the HTTP layer.
class ORVANE_EXPORT CIRegister {
 public:
  // The transport's code of a failed exchange (ret untouched), -1 when a WSSE value holds
  // a control character (nothing sent), -50 without "manageAccountRet" or "retn", else the
  // value of "retn".
  static int PCRegister(const PCRegisterParam& param, PCRegisterRet& ret);
  // The transport's code of a failed exchange (ret untouched), -50 for a reply that is no
  // JSON or has neither "user_id" nor "error_code", the value of "error_code" when one is
  // given, else 0 with the user id.
  static int MobileCreate(const tagMobileCreateParam& param, tagMobileCreateRet& ret);

  static int ParsePCRegisterRet(const std::wstring& reply, PCRegisterRet& ret);
  static int ParseMobileCreateRet(const std::wstring& reply, tagMobileCreateRet& ret);
};
