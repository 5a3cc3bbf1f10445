#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/share/NotifyRecords.h"

class CRequestFrame;

// Asks the service to tell people about a public link by SMS or e-mail, posted to base
// address + "/devapp/oxel_message.IMessage"; the service sends, the client only names the
// link and the recipients. All members are static.
//
// Results: 0 success; -2 before Init (nothing sent); -1 an asynchronous request the engine
// refused; a failed synchronous exchange's transport code; -50 a reply without "result" or
// without "resultCode"; otherwise the server's resultCode, with its "desc" in ret.desc.
//
// With a callback the operation is sent once, asynchronously (codes 9003, 9004, filed by the
// caller beforehand), with no user value: userData never reaches the callback, which runs
// on an engine thread with a fresh record. Without one it blocks in the HTTP layer.
class ORVANE_EXPORT CNotify {
 public:
  // Stores the session and builds the header block, without the compression line; the last
  // call wins. Logs the user and the base address, never the token.
  static void Init(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                   const std::wstring& deviceId);

  static int sendNotifySMS(const tagSendNotifySMSReq& req, tagSendNotifySMSRet& ret,
                           RequestCallback<tagSendNotifySMSRet> callback, void* userData);
  static int sendNotifyEmail(const tagSendNotifyEmailReq& req, tagSendNotifyEmailRet& ret,
                             RequestCallback<tagSendNotifyEmailRet> callback, void* userData);

  // Log nothing.
  static int ParseNotifySMS(std::wstring reply, tagSendNotifySMSRet& ret);
  static int ParseNotifyEmail(std::wstring reply, tagSendNotifyEmailRet& ret);

 private:
  CNotify() = default;
  static CRequestFrame& Frame();
};
