#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/public/PublicRecords.h"

class CRequestFrame;

// The common client configuration of the service for a client version, posted to base
// address + "/devapp/ICommon". All members are static.
//
// getCommConfig is asynchronous with a callback (code 9401, filed by the caller), else
// synchronous: -2 before Init (nothing sent), the transport's code of a failed exchange, -50
// for a reply without "result" or "configInfo", the server's resultCode, or 0 with the record
// filled. Asynchronous replies reach the callback on an engine thread with a fresh record
// whose pUserData is the user data.
class ORVANE_EXPORT CIPublic {
 public:
  // Stores the session and builds the header block; the last call wins. Hooked into
  // CAas::InitServer. Logs the user and the base address, never the token.
  static void InitIPublic(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                          const std::wstring& deviceId, const std::wstring& sessionId);

  static int getCommConfig(const std::wstring& version, tagConfigInfoRet& ret,
                           RequestCallback<tagConfigInfoRet> callback, void* userData);

  // Pairs with an empty key are skipped; a later pair replaces an earlier one of the same
  // key. The version is read only after the pair list.
  static int ParseGetCommConfig(const std::wstring& reply, tagConfigInfoRet& ret);

 private:
  static CRequestFrame& Frame();
};
