#pragma once

#include <string>

#include "plat/Export.h"
#include "plat/WinTypes.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/market/MarketRecords.h"

class CRequestFrame;

// The client of the marketing service ("MARKET_HTTP"): push messages and their clicks
// ("/wvkk/api/IMarketing"), free-space missions ("/wvkk/api/IFreeMission") and adverts with
// their pictures ("/wvkk/api/IAdvert"). All members are static.
//
// Each operation is asynchronous with a callback (codes 9501 to 9505, filed by the caller
// first), else synchronous on the calling thread. Results: -2 before Init (nothing sent),
// -1 an asynchronous request the engine refused (no callback follows), a failed exchange's
// transport code, -50 a reply without "result", else the integer value of the reply's
// "resultCode" element (0 when absent or not a number); the payload is read whatever the
// code says. Callbacks get a fresh record holding the user data, which lives only for the
// call.
//
// Adverts: every advert's picture is downloaded into the request's folder under the file
// name of its URL. Synchronously on the calling thread; asynchronously on the advert worker,
// so that the engine thread that delivered the reply returns at once: the callback then runs
// on the worker once the pictures are done. Each picture is waited for at most
// kPictureWaitMs of the process clock, and all pictures of one reply at most kAdvertJobMs
// (the rest are given up); the session id goes only to configured hosts over HTTPS.
class ORVANE_EXPORT CIMarket {
 public:
  static constexpr plat::DWORD kPictureWaitMs = 60000;
  static constexpr plat::DWORD kAdvertJobMs = 90000;

  // Stores the session and builds the header block; the last call wins. Hooked into
  // CAas::InitServer with "MARKET_HTTP" as the address. Logs the user, never the token.
  static void InitIMarket(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                          const std::wstring& deviceId, const std::wstring& sessionId);

  static int getPushMsg(const std::wstring& account, tagGetPushMsgRet& ret, RequestCallback<tagGetPushMsgRet> callback,
                        void* userData);
  static int rptClickMsg(const tagRptClickMsgReq& req, tagRptClickMsgRet& ret,
                         RequestCallback<tagRptClickMsgRet> callback, void* userData);
  static int getMissonInfo(const std::wstring& account, tagGetMissonInfoRet& ret,
                           RequestCallback<tagGetMissonInfoRet> callback, void* userData);
  static int rptMisson(const tagRptMissonReq& req, tagRptMissonRet& ret, RequestCallback<tagRptMissonRet> callback,
                       void* userData);
  static int getAdvert(const tagAdvertParam& param, tagAdvertRet& ret, RequestCallback<tagAdvertRet> callback,
                       void* userData);

  // Lists the push messages for this client (terminal "0") with an id, a title and an end
  // time later than the process clock's local time, after those ret holds already.
  static int ParseGetPushMsg(const std::wstring& reply, tagGetPushMsgRet& ret);
  static int ParseRptClickMsg(const std::wstring& reply, tagRptClickMsgRet& ret);
  // Lists the missions of terminal "0" or "3" whose maximum times exceed their finish
  // times, both read as integers.
  static int ParseGetMissonInfo(const std::wstring& reply, tagGetMissonInfoRet& ret);
  static int ParseRptMisson(const std::wstring& reply, tagRptMissonRet& ret);
  // Lists every advert and downloads its picture into folder (which stays as it is) on the
  // calling thread; a picture that fails is logged and the next one follows.
  static int ParseGetAdvert(const std::wstring& reply, tagAdvertRet& ret, const std::wstring& folder);
  // Downloads url into folder + the URL's file name, waiting at most kPictureWaitMs; folder
  // then holds that path. False for an empty URL or folder, a name that is no plain file
  // name, a refused or failed download.
  static bool DownLoadFele(const std::wstring& url, std::wstring& folder);

  // Stops the advert worker, waiting up to ms for it: the picture under way is given up and
  // later advert replies reach their callbacks without pictures. Any thread but the worker.
  static void StopAdvertWorker(plat::DWORD ms);

 private:
  static CRequestFrame& Frame();
};
