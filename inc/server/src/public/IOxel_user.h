#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/public/PublicRecords.h"

class CRequestFrame;

// The user's service settings (the log-in notification), posted to base address +
// "/devapp/oxel_user.IUser". All members are static.
//
// Both operations are asynchronous with a callback (codes 201 and 202, filed by the
// caller), else synchronous: -1 before Init (nothing sent), the transport's code of a failed
// exchange, -50 for a reply without "result", else the reply's resultCode, with "desc" (and
// for get the setting) stored whatever the code. Asynchronous replies reach the callback on
// an engine thread with a fresh record whose pUserData is the user data.
class ORVANE_EXPORT CIOxel_user {
 public:
  // Stores the session and builds the header block; the last call wins. Hooked into
  // CAas::InitServer. Logs the user and the base address, never the token.
  static void Init(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                   const std::wstring& deviceId, const std::wstring& sessionId);

  static int GetSvcSetting(const tagGetSvcSettingReq& req, tagGetSvcSettingRes& res,
                           RequestCallback<tagGetSvcSettingRes> callback, void* userData);
  static int SetSvcSetting(const tagSetSvcSettingReq& req, tagSetSvcSettingRes& res,
                           RequestCallback<tagSetSvcSettingRes> callback, void* userData);

  static int ParseGetSvcSetting(const std::wstring& reply, tagGetSvcSettingRes& res);
  static int ParseSetSvcSetting(const std::wstring& reply, tagSetSvcSettingRes& res);

 private:
  static CRequestFrame& Frame();
};
