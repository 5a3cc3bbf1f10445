#pragma once

#include "plat/Export.h"
#include "server/src/register/RegisterRecords.h"

// The micro-blog open API's session request ("WeiboOPAPIUrl" + "/auth/getSession.xml"):
// the application key and the community token (the token stored under "IAgoraDomains"),
// signed with the application secret of the settings ("WeiboAppSecret"), which is never sent.
// Stateless; synchronous on the calling thread.
class ORVANE_EXPORT CIAuth {
 public:
  // 0 once the request was answered or failed; the records are neither read nor written.
  static int getSession(const tagGetSessionParam& param, tagGetSessionRet& ret);
  static int ParseGetSessionRet(const std::wstring& reply, tagGetSessionRet& ret);  // -1

  // The signature: MD5 (upper-case hexadecimal) of "api_key=" key "auth_token=" token
  // "v=2.0" secret, over the token as sent (percent-encoded).
  static std::wstring Signature(const std::wstring& key, const std::wstring& sentToken, const std::wstring& secret);
};
