#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/share/OutLinkRecords.h"

class CRequestFrame;

// Public links over the user's cloud disk, posted to base address + "/devapp/IOutLink":
// create, delete, list, read what lies behind a link, ask for download addresses, save into
// the own disk, change. All members are static.
//
// Results: 0 success; -2 before Init (nothing sent, no callback); -1 an asynchronous request
// the engine refused; a failed synchronous exchange's transport code; -50 a reply without
// "result", without "resultCode" or without the operation's response element; otherwise the
// server's resultCode.
//
// With a callback the operation is asynchronous (codes 9101-9107, filed by the caller
// beforehand) and returns at once with ret untouched; the callback runs on an engine thread
// with a fresh record valid only during the call. What carries the caller's user data is
// noted per operation. Without a callback it blocks the calling thread in the HTTP layer.
// Reply log records never hold the reply, so no link password reaches the log.
class ORVANE_EXPORT CIOutLink {
 public:
  CIOutLink() = delete;

  // Stores the session and builds the header block; the last call wins. Hooked into
  // CAas::InitServer. Logs the user and the base address, never the token.
  static void InitIOutLink(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                           const std::wstring& deviceId, const std::wstring& sessionId);

  // userData reaches the callback record's userData.
  static int getOutLink(const tagGetOutLinkParam& param, tagGetOutLinkRet& ret,
                        RequestCallback<tagGetOutLinkRet> callback, void* userData);
  // ret.userData reaches the callback record's userData.
  static int delOutLink(const tagDelOutLinkParam& param, tagDelOutLinkRet& ret,
                        RequestCallback<tagDelOutLinkRet> callback);
  // userData is the callback's third argument.
  static int getOutLinkLst(const tagGetOutLinkLstReq& param, tagGetOutLinkLstRes& ret,
                           RequestCallbackWithUserData<tagGetOutLinkLstRes> callback, void* userData);
  // These three carry no user data.
  static int dl2DFromOutLink(const tagDl2DFromOutLinkReq& param, tagDl2DFromOutLinkRes& ret,
                             RequestCallback<tagDl2DFromOutLinkRes> callback);
  static int getOutLinkInfo(const tagGetOutLinkInfoReq& param, tagGetOutLinkInfoRes& ret,
                            RequestCallback<tagGetOutLinkInfoRes> callback);
  static int dlFromOutLink(const tagDlFromOutLinkReq& param, tagDlFromOutLinkRes& ret,
                           RequestCallback<tagDlFromOutLinkRes> callback);
  // ret.userData reaches the callback record's userData.
  static int modOutLink(const tagModOutLinkReq& param, tagModOutLinkRes& ret,
                        RequestCallback<tagModOutLinkRes> callback);

  static int ParseGetOutLink(std::wstring reply, tagGetOutLinkRet& ret);
  static int ParseDelOutLink(std::wstring reply, tagDelOutLinkRet& ret);
  static int ParseGetOutLinkLst(std::wstring reply, tagGetOutLinkLstRes& ret);
  static int ParseGetOutLinkInfo(std::wstring reply, tagGetOutLinkInfoRes& ret);
  static int ParseDlFromOutLink(std::wstring reply, tagDlFromOutLinkRes& ret);
  static int ParseDl2DFromOutLink(std::wstring reply, tagDl2DFromOutLinkRes& ret);
  static int ParseModOutLink(std::wstring reply, tagModOutLinkRes& ret);

 private:
  static CRequestFrame& Frame();
};
