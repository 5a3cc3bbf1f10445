#pragma once

#include <string>

#include "plat/Export.h"
#include "plat/XmlCursor.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/share/ShareRecords.h"

class CRequestFrame;

// Shares between users: invitations, cancellations, share lists and details, leaving and
// answering received shares (posted to base address + "/devapp/oxel_share.IShare"), and
// the listing of a shared folder ("/devapp/oxel_nd.ICatalog"). All members are static.
//
// Results: 0 success; -2 before Init (nothing sent, no callback); -1 an asynchronous request
// the engine refused; a failed synchronous exchange's transport code; -50 a reply without
// "result", without "resultCode" or without the operation's response element; otherwise the
// server's resultCode.
//
// With a callback the operation is asynchronous (codes 9201-9207, filed by the caller with
// CServerCallBack::AddCallback beforehand) and returns at once with ret untouched; the
// callback runs on an engine thread with a fresh record, valid only during the call, whose
// userData is the user data, also passed as its third argument. Without one it blocks the
// calling thread in the HTTP layer. Readers append to the record's lists.
class ORVANE_EXPORT CIShare {
 public:
  CIShare() = delete;

  // Stores the session and builds the header block; the last call wins. Hooked into
  // CAas::InitServer. Logs the user and the base address, never the token.
  static void InitIShare(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                         const std::wstring& deviceId, const std::wstring& sessionId);

  static int inviteShare(const tagInviteShareReq& req, tagInviteShareRet& ret,
                         RequestCallbackWithUserData<tagInviteShareRet> callback, void* userData);
  static int cancelShare(const tagCancelShareReq& req, tagCancelShareRet& ret,
                         RequestCallbackWithUserData<tagCancelShareRet> callback, void* userData);
  static int getShareList(const tagGetShareListReq& req, tagGetShareListRsp& ret,
                          RequestCallbackWithUserData<tagGetShareListRsp> callback, void* userData);
  static int getShareInfo(const tagGetShareInfoReq& req, tagGetShareInfoRsp& ret,
                          RequestCallbackWithUserData<tagGetShareInfoRsp> callback, void* userData);
  static int leaveShare(const tagLeaveShareReq& req, tagLeaveShareRsp& ret,
                        RequestCallbackWithUserData<tagLeaveShareRsp> callback, void* userData);
  static int replyShare(const tagReplyShareReq& req, tagReplyShareRsp& ret,
                        RequestCallbackWithUserData<tagReplyShareRsp> callback, void* userData);
  static int getCatalogInfos(const tagGetCatalogInfosReq& req, tagGetCatalogInfosRes& ret,
                             RequestCallbackWithUserData<tagGetCatalogInfosRes> callback, void* userData);

  static int ParseInviteShare(const std::wstring& reply, tagInviteShareRet& ret);
  static int ParseCancelShare(const std::wstring& reply, tagCancelShareRet& ret);
  // Entries with neither a folder nor a file are dropped.
  static int ParseGetShareList(const std::wstring& reply, tagGetShareListRsp& ret);
  static int ParseGetShareInfo(const std::wstring& reply, tagGetShareInfoRsp& ret);
  static int ParseleaveShare(const std::wstring& reply, tagLeaveShareRsp& ret);
  static int ParseReplyShare(const std::wstring& reply, tagReplyShareRsp& ret);
  // The folders stand in "catalogInfoList", or directly in the response element.
  static int ParseGetCatalogInfos(const std::wstring& reply, tagGetCatalogInfosRes& ret);

  // Element readers over a copy of the cursor, whose main position is the element: a share
  // ("shrInfo" or "shareInfo") and the outcome of one invitation ("shareRspInfo").
  static void ParseSHAREINFO(plat::XmlCursor xml, tagShrInfo& info);
  static void ParseSHARERSPINFO(plat::XmlCursor xml, tagShareRspInfo& info);

 private:
  static CRequestFrame& Frame();
};
